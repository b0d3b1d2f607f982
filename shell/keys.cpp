#include "shell/keys.h"

namespace quill {

int keys[key_count];

static void set_key(int button, int state)
{
    // Numbers past the table are tracked by no one.
    if (button >= 0 && button < key_count) keys[button] = state;
}

void update_keys(const ButtonEvents &events)
{
    for (int &key : keys)
        if (key == key_pressed) key = key_held;

    // Downs before ups, so a tap inside one frame is never seen.
    for (const ButtonEvent &event : events)
        if (event.down) set_key(event.button, key_pressed);
    for (const ButtonEvent &event : events)
        if (!event.down) set_key(event.button, key_up);
}

PlayerButtons buttons_for_player()
{
    PlayerButtons buttons;
    buttons.left = keys[button_stick_left] != key_up;
    buttons.right = keys[button_stick_right] != key_up;
    buttons.jump = keys[button_a] || keys[button_b] || keys[button_x] || keys[button_y];
    buttons.select = keys[button_select] != key_up;
    return buttons;
}

} // namespace quill

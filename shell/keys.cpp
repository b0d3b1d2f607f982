#include "shell/keys.h"

namespace quill {

Buttons buttons;

void reset_buttons()
{
    for (int &key : buttons.keys) key = key_up;
    buttons.events.clear();
    buttons.replayed.clear();
}

static void set_key(int button, int state)
{
    // Numbers past the table are tracked by no one.
    if (button >= 0 && button < key_count) buttons.keys[button] = state;
}

void update_keys(const ButtonEvents &events)
{
    for (int &key : buttons.keys)
        if (key == key_pressed) key = key_held;

    // Downs before ups, so a tap inside one frame is never seen.
    for (const ButtonEvent &event : events)
        if (event.down) set_key(event.button, key_pressed);
    for (const ButtonEvent &event : events)
        if (!event.down) set_key(event.button, key_up);
}

PlayerButtons buttons_for_player()
{
    const int *keys = buttons.keys;
    PlayerButtons held;
    held.left = keys[button_stick_left] != key_up;
    held.right = keys[button_stick_right] != key_up;
    held.jump = keys[button_a] || keys[button_b] || keys[button_x] || keys[button_y];
    held.select = keys[button_select] != key_up;
    return held;
}

} // namespace quill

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

} // namespace quill

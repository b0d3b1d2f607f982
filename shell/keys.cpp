#include "shell/keys.h"

#include <SDL.h>

namespace quill {

int keys[key_count];

static void set_key(int button, int state)
{
    // The event carries a byte; numbers past the table are tracked by no one.
    if (button >= 0 && button < key_count) keys[button] = state;
}

void update_keys()
{
    for (int &key : keys)
        if (key == key_pressed) key = key_held;

    // Downs before ups, so a tap inside one frame is never seen.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYBUTTONDOWNMASK) > 0)
        set_key(event.jbutton.button, key_pressed);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYBUTTONUPMASK) > 0)
        set_key(event.jbutton.button, key_up);
}

} // namespace quill

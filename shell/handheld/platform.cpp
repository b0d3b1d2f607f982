// The handheld: the full-screen mode, joystick 0 already numbered as the
// console's buttons, the menu program to return to.
#include "shell/platform.h"

#include "render/surface.h"
#include "shell/pacing.h"

#include <unistd.h>

namespace quill {

// The handheld's layer remembers nothing between passes.
void reset_platform() {}

void set_platform_hints() {}

// The console's own sound: 22050 Hz, unsigned 8-bit, mono, a 256-sample buffer.
const AudioFormat audio_format = {22050, AUDIO_U8, 1, 256};

// The console's framebuffer is always there.
const char *missing_display() { return nullptr; }

SDL_Surface *open_screen()
{
    return SDL_SetVideoMode(screen_width, screen_height, 16, SDL_FULLSCREEN);
}

void present_screen() { SDL_Flip(screen); }

void translate_input(ButtonEvents &events)
{
    events.clear();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYBUTTONDOWNMASK | SDL_JOYBUTTONUPMASK) > 0)
        events.push_back({event.jbutton.button, event.type == SDL_JOYBUTTONDOWN});
}

// A board or an emulator that draws far faster than the console would
// otherwise run the game fast.
void pace_frame() { wait_for_frame_floor(); }

void hand_off_to_menu()
{
    const int changed = chdir("/usr/gp2x");
    (void)changed;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char *>(nullptr));
}

} // namespace quill

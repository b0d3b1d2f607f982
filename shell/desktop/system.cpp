// The desktop's window, pacing and exit; its keyboard and pads are in input.cpp.
#include "shell/platform.h"

#include "render/surface.h"
#include "shell/pacing.h"

#include <cstdlib>
#include <unistd.h>

namespace quill {

void set_platform_hints()
{
    // sdl12-compat: a x3 window, crisp pixels, vsync; overwrite flag 0.
    setenv("SDL12COMPAT_WINDOW_SCALING", "3", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Pads then arrive in one known layout, whatever their make.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

SDL_Surface *open_screen()
{
    SDL_WM_SetCaption("Quillomere", "Quillomere");
    return SDL_SetVideoMode(screen_width, screen_height, 16, SDL_SWSURFACE);
}

void pace_frame() { wait_for_frame_floor(); }

void hand_off_to_menu()
{
    // Where there is no menu program (any desktop) both calls fail and the
    // game's main returns 0.
    const int changed = chdir("/usr/gp2x");
    (void)changed;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char *>(nullptr));
}

} // namespace quill

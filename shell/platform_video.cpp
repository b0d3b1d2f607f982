#include "shell/platform.h"

#include "render/surface.h"

#include <cstdlib>

namespace quill {

void set_platform_hints()
{
#ifndef QUILLOMERE_HANDHELD
    // Only where the user has not chosen: overwrite flag 0.
    setenv("SDL12COMPAT_WINDOW_SCALING", "3", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Pads then arrive in one known layout, whatever their make.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
#endif
}

SDL_Surface *open_screen()
{
#ifdef QUILLOMERE_HANDHELD
    return SDL_SetVideoMode(screen_width, screen_height, 16, SDL_FULLSCREEN);
#else
    SDL_WM_SetCaption("Quillomere", "Quillomere");
    return SDL_SetVideoMode(screen_width, screen_height, 16, SDL_SWSURFACE);
#endif
}

} // namespace quill

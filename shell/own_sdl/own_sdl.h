// The few SDL 1.2 calls the game makes, defined here on plain memory for the
// targets that cannot use SDL's own: the browser (whose SDL emulation keeps
// every surface as a 32-bit canvas) and the libretro core (which draws into
// the front end's memory, with no window of its own). The screen is the
// game's 320x240 565 memory; fills and keyed blits move the same 16-bit
// values as SDL does on the desktop; BMP and PNG files load as SDL_image
// loads them. What differs between those targets is behind show_screen.
#pragma once

#include <SDL.h>

namespace quill {

// Shows the 320x240 screen (SDL_Flip of the screen): on the page's canvas,
// or to the front end. The target that builds these calls defines it.
void show_screen(SDL_Surface *surface);

// The 565 screen as RGBA bytes, 4 per pixel, rows top to bottom.
void screen_to_rgba(SDL_Surface *surface, Uint8 *rgba);

// SDL_GetTicks counts from here on.
void restart_ticks();

} // namespace quill

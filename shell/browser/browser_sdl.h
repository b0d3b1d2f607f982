// What the browser's own SDL calls and its platform files share, and the
// few calls the page's front end (web/main.cpp) makes into them.
#pragma once

#include <SDL.h>

namespace quill {

// Shows the 320x240 screen on the page's canvas (SDL_Flip of the screen).
void show_on_page(SDL_Surface *surface);
// The 565 screen as RGBA bytes, 4 per pixel, rows top to bottom.
void screen_to_rgba(SDL_Surface *surface, Uint8 *rgba);

// SDL_GetTicks counts from here on.
void restart_ticks();

// The page has had its gesture: music may sound from now on. In a replay it
// never does.
void allow_sound();

} // namespace quill

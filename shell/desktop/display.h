// The desktop's window and full screen, beyond what every target offers.
#pragma once

#include <SDL.h>

namespace quill {

// Switches between the window and the full screen. Where the full screen
// cannot be had, the game stays in its window.
void toggle_full_screen();

// The window system resized the window to w x h: the picture is shown there
// from the next frame, as large as whole pixels allow.
void window_resized(int w, int h);

// Reads the window factor the player asked for and tells sdl12-compat to
// leave the scaling to us. Before SDL_Init.
void read_window_factor();

// Opens the window; the game's 320x240 screen, or null.
SDL_Surface *open_desktop_screen();

// The window's size, whole times 320x240 (3 unless SDL12COMPAT_WINDOW_SCALING
// says otherwise), and whether the full screen is on.
int window_factor();
bool full_screen_on();

} // namespace quill

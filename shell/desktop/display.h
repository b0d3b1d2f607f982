// The desktop's window and full screen, beyond what every target offers.
#pragma once

#include <SDL.h>

namespace quill {

// What the display remembers while the game runs.
struct DesktopDisplay {
    SDL_Surface *shown = nullptr;     // what SDL shows: the window or the full screen
    SDL_Surface *picture = nullptr;   // the game's 320x240 screen, ours, kept across modes
    int factor = 3;                   // the window's size in whole times 320x240
    bool full = false;                // the full screen is on
    int desktop_w = 0, desktop_h = 0; // the desktop's size before the first mode
    // How a mode is set: SDL_SetVideoMode, unless a test refuses modes.
    SDL_Surface *(*set_video_mode)(int, int, int, Uint32) = SDL_SetVideoMode;
};

extern DesktopDisplay desktop_display;

// As at the start of the process: no window, factor 3, modes set by SDL.
void reset_desktop_display();

// Switches between the window and the full screen. Where the full screen
// cannot be had, the game stays in its window.
void toggle_full_screen();

// The window system resized the window to w x h: the picture is shown there
// from the next frame, as large as whole pixels allow.
void window_resized(int w, int h);

// Reads the window factor the player asked for (SDL12COMPAT_WINDOW_SCALING,
// 3 unless it says otherwise) and tells sdl12-compat to leave the scaling to
// us. Before SDL_Init.
void read_window_factor();

// Opens the window; the game's 320x240 screen, or null.
SDL_Surface *open_desktop_screen();

} // namespace quill

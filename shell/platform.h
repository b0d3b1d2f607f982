// The platform layer: everything that differs between the handheld and a
// desktop. Nothing above it knows which one it runs on; game code sees only
// joystick button numbers and the 320x240 screen.
#pragma once

#include <SDL.h>

namespace quill {

// Desktop defaults for sdl12-compat (x3 window, crisp pixels, vsync), each set
// only when the user has not set it. Before SDL_Init.
void set_platform_hints();

// Handheld: the full-screen 16-bit mode. Desktop: a 320x240 16-bit window
// titled "Quillomere". Null when no mode could be set.
SDL_Surface *open_screen();

// Desktop: turns keyboard events into joystick-0 button events with the
// console's numbers, before the buttons are read; F11 toggles full screen.
// Handheld: nothing.
void translate_keyboard();

// The console button a desktop key stands for, or -1.
int button_for_key(SDLKey key);

// Desktop: keeps every pass at least 5 ms long. Handheld: nothing.
void pace_frame();

// Replaces the process with the console's menu program; returns only when that
// cannot be done.
void hand_off_to_menu();

} // namespace quill

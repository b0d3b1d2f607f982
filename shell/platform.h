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

// Desktop: turns keyboard events and the events of every pad (buttons, d-pad,
// left stick) into button events with the console's numbers, before the
// buttons are read; F11 toggles full screen. A button held by several keys
// and pads goes up when the last of them lets go. Handheld: nothing (joystick
// 0 already speaks in the console's numbers).
void translate_keyboard();

// The console button a desktop key stands for, or -1.
int button_for_key(SDLKey key);

// The joystick index of button events that already carry the console's
// numbers: translate_keyboard pushes its events with it and never reads them
// as a pad's. (No machine has 256 joysticks.)
constexpr Uint8 console_joystick = 255;

// How a desktop pad numbers its controls.
enum class PadLayout {
    none,            // not a pad: its button events pass through untouched
    game_controller, // sdl12-compat's controller mode: A B X Y Back Guide Start,
                     // stick clicks, shoulders, d-pad as buttons 11-14; no hats
    joystick,        // the usual raw pad: A B X Y, shoulders, Back, Start,
                     // Guide, stick clicks; d-pad on hat 0
};

// Desktop: opens every joystick so that each one's events arrive and reads
// them all with the layout this SDL gives them. translate_keyboard calls it
// the first time it finds the joystick subsystem up. Handheld: nothing.
void open_gamepads();

// Desktop: reads joystick `which` as a pad of this layout from now on, after
// letting go of whatever it held. Handheld: nothing.
void set_gamepad_layout(int which, PadLayout layout);

// Desktop: keeps every pass at least 5 ms long. Handheld: nothing.
void pace_frame();

// Replaces the process with the console's menu program; returns only when that
// cannot be done.
void hand_off_to_menu();

} // namespace quill

// The desktop's keyboard and pad layer, beyond what every target offers:
// what the tests and the pad set-up reach directly.
#pragma once

#include "shell/platform.h"

namespace quill {

// The console button a desktop key stands for, or -1.
int button_for_key(SDLKey key);

// How a desktop pad numbers its controls.
enum class PadLayout {
    none,            // not a pad: its button events pass through untouched
    game_controller, // sdl12-compat's controller mode: A B X Y Back Guide Start,
                     // stick clicks, shoulders, d-pad as buttons 11-14; no hats
    joystick,        // the usual raw pad: A B X Y, shoulders, Back, Start,
                     // Guide, stick clicks; d-pad on hat 0
};

// Opens every joystick so that each one's events arrive and reads them all
// with the layout this SDL gives them. translate_input calls it the first
// time it finds the joystick subsystem up.
void open_gamepads();

// Forgets every key, pad and waiting release, as at start: nothing held,
// no pad known, the pads opened again at the next translation.
void reset_desktop_input();

// Reads joystick `which` as a pad of this layout from now on, after letting
// go of whatever it held (those releases come with the next translation).
void set_gamepad_layout(int which, PadLayout layout);

} // namespace quill

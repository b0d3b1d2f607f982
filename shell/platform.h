// The platform layer: everything that differs between targets. Each target
// is one folder under shell/ that implements these functions, and CMake
// builds the folder of the chosen one. Nothing above this layer knows which
// target it runs on; game code sees only the console's button numbers and
// the 320x240 screen.
#pragma once

#include "shell/keys.h"

#include <SDL.h>

namespace quill {

// Forgets what the platform layer remembers (keys and pads held, releases
// held back, the window), as at the start of the process. start_up calls it
// first, so a second start-up in one process begins as the first did.
void reset_platform();

// Environment defaults the target wants before SDL_Init, each set only where
// the user has not set it.
void set_platform_hints();

// Why the game cannot be shown here, or null: a desktop with no window system
// to reach. Asked before SDL_Init, so the answer comes at once and quietly.
const char *missing_display();

// How the mixer is opened: samples a second, SDL sample format, channels,
// and the buffer in samples (sample frames). The track is streamed; at the
// track's own rate (22050 Hz) the mixer converts nothing, where at another it
// would convert piece by piece with a seam at every piece.
struct AudioFormat {
    int rate;
    Uint16 format;
    int channels;
    int buffer;
};
extern const AudioFormat audio_format;

// The 320x240 16-bit screen: the full-screen mode or a window. Null when no
// mode could be set.
SDL_Surface *open_screen();

// Shows the frame just drawn into the screen.
void present_screen();

// Takes this pass's input events off SDL's queue and replaces `events` with
// the console button changes they make, in order. Events of other kinds stay
// in the queue for the end of the pass.
void translate_input(ButtonEvents &events);

// Called after each pass: keeps the frame rate where the game's speed factor
// is meaningful.
void pace_frame();

// Replaces the process with the console's menu program; returns only when that
// cannot be done.
void hand_off_to_menu();

} // namespace quill

// Start-up, one pass of the frame loop, and shutdown. The game's main, the
// replay runner and the tests all drive the game through these three calls.
#pragma once

#include <SDL.h>

namespace quill {

// The loop's clock and its end.
struct Timing {
    Sint32 last_ticks = 0; // clock at the start of the previous pass; 0 before the first
    Sint32 frame_ms = 0;   // milliseconds since the previous pass started
    float fps = 0.0f;      // 1000 / frame_ms; +inf for a 0 ms frame, so that frame's factor is 0
    unsigned char shutdown = 0; // set: the loop ends after this pass
    Uint32 last_pace_end = 0;   // SDL_GetTicks when pace_frame last returned
};

extern Timing timing;

// The clock before the first pass, the loop not ended.
void reset_timing();

// The millisecond clock the loop reads: SDL_GetTicks, unless a tool drives
// the game on a clock of its own.
extern Uint32 (*read_clock)();

// SDL, the screen, joystick 0, the volume, the font and music, the player on
// screen 1 and its boxes. False (after one line on stderr naming SDL's error)
// when no screen could be opened.
bool start_up();

// One frame: clock, events, buttons, player, volume, drawing and flip, drain.
void run_pass();

// Writes the volume, frees the boxes, the track, the painted backdrop, the
// font sheet and the screen, and releases SDL. The hand-off to the menu is the caller's.
void shut_down();

} // namespace quill

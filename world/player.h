// The player's body: a circle of radius 15 drawn as a regular polygon, rolled
// by the stick, pulled by gravity, walked from screen to screen.
#pragma once

#include "world/world.h"

namespace quill {

constexpr float player_radius = 15.0f;

// Puts the body at (160, 120) on screen 1, at rest (part of start-up).
void reset_player();

// The buttons the body answers to in one frame: down (held or just pressed)
// or not.
struct PlayerButtons {
    bool left, right; // the stick's sides; its diagonals count as neither
    bool jump;        // A, B, X or Y
    bool select;
};

// One frame of physics; factor is the frame's length in ticks (60 / fps).
// May change level (and reload the boxes). True when SELECT asks the game to
// end, which is the caller's to do.
bool update_player(float factor, const PlayerButtons &buttons);

} // namespace quill

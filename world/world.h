// The world's state: the body, the screen it is on and that screen's boxes.
// The player's physics and the box table change it; the frame only reads it.
#pragma once

#include "world/box_table.h"

namespace quill {

constexpr int first_level = 1;
constexpr int last_level = 13;

struct World {
    float player_x = 160.0f, player_y = 120.0f; // centre, pixels
    float player_vx = 0.0f, player_vy = 0.0f;   // pixels per tick (1/60 s), y down
    float player_angle = 0.0f;                  // radians
    int player_sides = 4;
    int level = first_level; // current screen, 1..13
    Box *boxes[max_boxes] = {};
    int box_count = 0;
};

extern World world;

// An empty box table and the body at rest at (160, 120) on screen 1: the
// world as start-up finds it, before it loads screen 1's boxes.
void reset_world();

} // namespace quill

// Reach: how high the body's top can get on each screen, played from the
// start with every way a player can work the stick and the jump button.
//
// The search plays the game's own update_player from (160, 120) on screen 1
// in stretches of about 96 ms. In each stretch the stick is held left, not at
// all, or right, and the jump button is not touched, held throughout, or
// tapped at the start, a third or two thirds in and let go in the frame
// after the body takes off (a held button would jump again the moment a
// corner pushes the body up, and throw away the lift the push gave). The
// states at the ends of stretches are kept exactly as the game has them: a
// cell of the grid (cell_xy pixels, cell_v pixels a tick) holds up to
// per_cell different states, so states a hair apart, where corners launch
// the body differently, are played on side by side. Every frame's top
// counts; a stretch that ends with the body still rising is followed on, with
// each stick and no jump, to the top of its rise. The search follows the body
// across the screen edges up to last_screen and ends when no new state turns
// up.
#pragma once

#include "tools/level_checks/screens.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

struct ReachState {
    float x, y, vx, vy;
    int screen;
};

struct ReachOptions {
    int frame_ms = 16;
    int last_screen = 13;
    float cell_xy = 1.0f, cell_v = 0.25f;
    int per_cell = 1;
    int stretch_ms = 96;
    bool follow_rises = true; // the quick form leaves them to the kept states
};

// The inputs of one frame.
struct FrameInput {
    int stick; // 0 left, 1 none, 2 right
    bool jump;
};

struct ScreenReach {
    int top = 1 << 30; // highest (least) top row of the body seen on the screen
    ReachState at{};
    std::vector<FrameInput> route; // the frames from the start that get there
};

struct ReachResult {
    std::vector<ScreenReach> screens; // by screen number; 0 unused
    std::size_t states = 0;           // stretch ends kept and played on
    std::size_t frames = 0;           // frames played
    std::size_t frames_inside = 0;    // frames that left the body's centre inside a box
    ReachState first_inside{};        // the first of them
};

ReachResult search_reach(const ReachOptions &options, ScreenBoxes *screens);

// One frame of the game from s, on the boxes of s.screen (which use_screen
// must have put in place): the body moved to the neighbour as the game moves
// it when it passes an edge, the neighbour's boxes put in place.
ReachState reach_step(ScreenBoxes *screens, const ReachState &s, FrameInput input, float factor);

// The factor the game computes for a frame of ms milliseconds.
float factor_for(int frame_ms);

// A replay script (quillomere-replay, --frame-ms frame_ms) that plays route.
std::string route_script(const std::vector<FrameInput> &route, int frame_ms);

} // namespace quill

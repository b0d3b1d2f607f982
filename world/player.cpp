// The player's physics: stick, gravity and jump, motion, the push out of the
// boxes, the screen limits, and the walk from screen to screen.
//
// Single precision throughout (float literals: f * 0.07 would be computed in
// double), evaluated left to right, except the damping steps, which are done
// in double and stored back as floats. The build forbids fused multiply-add.
#include "world/player.h"

#include "world/box_table.h"
#include "world/collision.h"

namespace quill {

float player_x = 160.0f, player_y = 120.0f;
float player_vx = 0.0f, player_vy = 0.0f;
float player_angle = 0.0f;
int player_sides = 4;
int level = first_level;

static constexpr float min_step = 0.2f, max_step = 3.0f; // ticks per frame
static constexpr float stick_acceleration = 0.125f;
static constexpr float gravity = 0.07f;
static constexpr float jump_velocity = -3.25f;
static constexpr double roll = 0.04;          // radians per pixel, and the rolling damping
static constexpr double fall_damping = 0.005; // per tick

static constexpr float left_limit = 15.0f, right_limit = 305.0f, floor_limit = 225.0f;
static constexpr float leave_left = 18.0f, enter_from_right = 297.0f;
static constexpr float leave_right = 302.0f, enter_from_left = 23.0f;

// The body is a square up to screen 8, then changes shape on each screen.
static constexpr int first_shaped_level = 9;
static constexpr int square_sides = 4;
static const int shaped_sides[] = {3, 5, 7, 8, 20}; // screens 9 to 13

static void set_sides()
{
    if (level < first_shaped_level)
        player_sides = square_sides;
    else if (level <= last_level)
        player_sides = shaped_sides[level - first_shaped_level];
}

void reset_player()
{
    player_x = 160.0f;
    player_y = 120.0f;
    player_vx = player_vy = player_angle = 0.0f;
    level = first_level;
    set_sides();
}

bool update_player(float factor, const PlayerButtons &buttons)
{
    // A frame counts as at most 3 ticks (the game slows down instead of
    // jumping further) and at least 0.2; a NaN factor counts as the least.
    float f = factor;
    if (f > max_step) f = max_step;
    if (!(f >= min_step)) f = min_step;

    const float x0 = player_x, y0 = player_y;
    if (buttons.left) player_vx -= f * stick_acceleration;
    if (buttons.right) player_vx += f * stick_acceleration;
    player_vy = player_vy + f * gravity;

    player_x = x0 + player_vx * f;
    player_y = y0 + player_vy * f;
    collide_circle_boxes(&player_x, &player_y, player_radius);

    // Standing means a box pushed the body up this frame; the bottom edge of
    // the screen (clamped below) does not count.
    const bool pushed_up = y0 + player_vy * f > player_y;
    const bool jump = pushed_up && buttons.jump;

    if (player_x < left_limit) player_x = left_limit;
    if (player_x > right_limit) player_x = right_limit;
    if (player_y > floor_limit) player_y = floor_limit;

    // The velocity is what the body really did, so a wall or a floor takes
    // away the part of it that went into them.
    const float vx = (player_x - x0) / f;
    const float vy = (player_y - y0) / f;
    const double turn = vx * roll * f;
    player_angle = static_cast<float>(player_angle - turn);
    player_vx = static_cast<float>(vx - turn);
    player_vy = jump ? jump_velocity : static_cast<float>(vy - vy * fall_damping * f);

    if (level > first_level && player_x < leave_left) {
        player_x = enter_from_right;
        level--;
        load_level();
    }
    if (level < last_level && player_x > leave_right) {
        player_x = enter_from_left;
        level++;
        load_level();
    }
    set_sides();

    return buttons.select;
}

} // namespace quill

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

static constexpr float min_step = 0.2f, max_step = 3.0f; // ticks per frame
static constexpr float stick_acceleration = 0.125f;
static constexpr float gravity = 0.07f;
static constexpr float jump_velocity = -3.25f;
static constexpr double radians_per_pixel = 0.04; // the turn for each pixel rolled
static constexpr double rolling_damping = 0.04;   // per tick, of the horizontal speed
static constexpr double fall_damping = 0.005;     // per tick

static constexpr float left_limit = 15.0f, right_limit = 305.0f, floor_limit = 225.0f;
static constexpr float leave_left = 18.0f, enter_from_right = 297.0f;
static constexpr float leave_right = 302.0f, enter_from_left = 23.0f;

// The body is a square up to screen 8, then changes shape on each screen.
static constexpr int first_shaped_level = 9;
static constexpr int square_sides = 4;
static const int shaped_sides[] = {3, 5, 7, 8, 20}; // screens 9 to 13

static void set_sides()
{
    if (world.level < first_shaped_level)
        world.player_sides = square_sides;
    else if (world.level <= last_level)
        world.player_sides = shaped_sides[world.level - first_shaped_level];
}

void reset_player()
{
    world.player_x = 160.0f;
    world.player_y = 120.0f;
    world.player_vx = world.player_vy = world.player_angle = 0.0f;
    world.level = first_level;
    set_sides();
}

bool update_player(float factor, const PlayerButtons &buttons)
{
    // A frame counts as at most 3 ticks (the game slows down instead of
    // jumping further) and at least 0.2; a NaN factor counts as the least.
    float f = factor;
    if (f > max_step) f = max_step;
    if (!(f >= min_step)) f = min_step;

    const float x0 = world.player_x, y0 = world.player_y;
    if (buttons.left) world.player_vx -= f * stick_acceleration;
    if (buttons.right) world.player_vx += f * stick_acceleration;
    world.player_vy = world.player_vy + f * gravity;

    world.player_x = x0 + world.player_vx * f;
    world.player_y = y0 + world.player_vy * f;
    collide_circle_boxes(&world.player_x, &world.player_y, player_radius);

    // Standing means a box pushed the body up this frame; the bottom edge of
    // the screen (clamped below) does not count.
    const bool pushed_up = y0 + world.player_vy * f > world.player_y;
    const bool jump = pushed_up && buttons.jump;

    if (world.player_x < left_limit) world.player_x = left_limit;
    if (world.player_x > right_limit) world.player_x = right_limit;
    if (world.player_y > floor_limit) world.player_y = floor_limit;

    // The velocity is what the body really did, so a wall or a floor takes
    // away the part of it that went into them.
    const float vx = (world.player_x - x0) / f;
    const float vy = (world.player_y - y0) / f;
    const double turn = vx * radians_per_pixel * f;
    const double rolling_loss = vx * rolling_damping * f;
    world.player_angle = static_cast<float>(world.player_angle - turn);
    world.player_vx = static_cast<float>(vx - rolling_loss);
    world.player_vy = jump ? jump_velocity : static_cast<float>(vy - vy * fall_damping * f);

    if (world.level > first_level && world.player_x < leave_left) {
        world.player_x = enter_from_right;
        world.level--;
        load_level();
    }
    if (world.level < last_level && world.player_x > leave_right) {
        world.player_x = enter_from_left;
        world.level++;
        load_level();
    }
    set_sides();

    return buttons.select;
}

} // namespace quill

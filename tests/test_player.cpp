// The player's physics, jumps, screen changes and the quit button.
#include "sdl_fixture.h"
#include "temp_dir.h"
#include "shell/frame_loop.h"
#include "shell/keys.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace quill;
using namespace quill_test;

namespace {

struct State {
    float x, y, vx, vy, angle;
    int sides, level;
};

State state()
{
    return {world.player_x,     world.player_y,     world.player_vx, world.player_vy,
            world.player_angle, world.player_sides, world.level};
}

void set_state(float x, float y, float vx, float vy)
{
    world.player_x = x;
    world.player_y = y;
    world.player_vx = vx;
    world.player_vy = vy;
}

void expect_same(const State &a, const State &b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.vx, b.vx);
    EXPECT_EQ(a.vy, b.vy);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.sides, b.sides);
    EXPECT_EQ(a.level, b.level);
}

// A level bitmap of the screen's size with the given solid rectangles.
void write_level(int number, const std::vector<SDL_Rect> &solid)
{
    SDL_Surface *image = make_surface(320, 240, 8);
    for (SDL_Rect r : solid) SDL_FillRect(image, &r, 1);
    const std::string path = "Media/level" + std::to_string(number) + ".bmp";
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);
}

class Player : public ::testing::Test {
  protected:
    void SetUp() override
    {
        open_test_screen();
        reset_buttons();
        reset_timing();
        reset_world();
    }
    void TearDown() override
    {
        reset_buttons();
        reset_timing();
        reset_world();
    }
};

TEST_F(Player, StartsAtRestMidScreenOnScreenOne)
{
    set_state(1, 2, 3, 4);
    world.player_angle = 5;
    world.level = 11;
    reset_player();
    expect_same(state(), State{160, 120, 0, 0, 0, 4, 1});
}

// Four frames of falling through y = 0 with the stick held right at 0.7
// ticks a frame, worked out by hand in single precision with the damping
// steps in double. Near 0 the floats are fine enough to show the low bits:
// gravity computed in double (f * 0.07) already lands elsewhere, and a
// replay would drift apart between builds.
TEST_F(Player, ArithmeticIsExact)
{
    const State expected[] = {
        {0x1.401f5cp+7f, -0x1.0d1b72p-4f, 0x1.5c5b9cp-4f, 0x1.9000c8p-5f, -0x1.411eb8p-9f, 4, 1},
        {0x1.405d34p+7f, 0x1.6c5f4p-9f, 0x1.577f74p-3f, 0x1.8f4d92p-4f, -0x1.dd3332p-8f, 4, 1},
        {0x1.40b8acp+7f, 0x1.af643cp-4f, 0x1.fc0b28p-3f, 0x1.2af418p-3f, -0x1.d8c29p-7f, 4, 1},
        {0x1.4130fp+7f, 0x1.ef35a8p-3f, 0x1.4dfeaep-2f, 0x1.8de86cp-3f, -0x1.8651ecp-6f, 4, 1},
    };
    set_state(160, -0.1f, 0, 0);
    buttons.keys[button_stick_right] = key_held;
    for (const State &e : expected) {
        update_player(0.7f, buttons_for_player());
        expect_same(state(), e);
    }
}

// A frame counts as 0.2 to 3 ticks: a 0 ms frame (factor 0) moves like 0.2,
// a long stall like 3 (the game slows down instead of leaping).
TEST_F(Player, FactorIsClamped)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float factor, same_as;
    } cases[] = {{0.0f, 0.2f}, {-7.0f, 0.2f}, {0.1f, 0.2f}, {-inf, 0.2f},         {3.5f, 3.0f},
                 {6.0f, 3.0f}, {1e30f, 3.0f}, {inf, 3.0f},  {std::nanf(""), 0.2f}};
    add_box(0, 200, 320, 40);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.factor);
        buttons.keys[button_stick_right] = key_held;
        set_state(100, 184, 1.5f, 0.5f);
        update_player(c.factor, buttons_for_player());
        const State got = state();
        set_state(100, 184, 1.5f, 0.5f);
        world.player_angle = 0;
        update_player(c.same_as, buttons_for_player());
        expect_same(got, state());
        world.player_angle = 0;
    }
}

// Holding right along the bottom edge for one second from rest covers the
// same ground whatever the frame rate, to within 3% (about 119 pixels; the
// longer steps at 30 fps come out some 2% ahead, at 120 fps 1% behind).
TEST_F(Player, OneSecondOfRollingDoesNotDependOnTheFrameRate)
{
    const struct {
        float factor;
        int frames;
    } cases[] = {{0.5f, 120}, {1.0f, 60}, {2.0f, 30}};
    std::vector<float> distances;
    for (const auto &c : cases) {
        set_state(40, 225, 0, 0);
        buttons.keys[button_stick_right] = key_held;
        for (int i = 0; i < c.frames; i++) update_player(c.factor, buttons_for_player());
        distances.push_back(world.player_x - 40);
        EXPECT_EQ(world.player_y, 225.0f);
        EXPECT_EQ(world.level, 1);
    }
    const float at_60fps = distances[1];
    EXPECT_GT(at_60fps, 100.0f);
    for (size_t i = 0; i < distances.size(); i++)
        EXPECT_NEAR(distances[i], at_60fps, 0.03f * at_60fps) << "factor " << cases[i].factor;
}

TEST_F(Player, FallsAndLands)
{
    // No boxes: the bottom edge stops the fall.
    for (int i = 0; i < 300; i++) update_player(1, buttons_for_player());
    EXPECT_EQ(world.player_y, 225.0f);
    EXPECT_EQ(world.player_vy, 0.0f);

    // On a floor the body comes to rest a radius above it, not moving.
    reset_player();
    add_box(0, 200, 320, 40);
    float lowest = 0;
    for (int i = 0; i < 300; i++) {
        update_player(1, buttons_for_player());
        lowest = std::max(lowest, world.player_y);
    }
    EXPECT_EQ(lowest, 185.0f);
    EXPECT_EQ(world.player_y, 185.0f);
    EXPECT_EQ(world.player_vy, 0.0f);
    EXPECT_EQ(world.player_x, 160.0f);
}

// The body turns by 0.04 radians per pixel rolled, clockwise to the right;
// a wall stops the roll.
TEST_F(Player, RollsAndHitsWalls)
{
    add_box(0, 200, 320, 40);
    add_box(250, 0, 20, 200);
    set_state(100, 185, 0, 0);
    buttons.keys[button_stick_right] = key_held;
    for (int i = 0; i < 30; i++) update_player(1, buttons_for_player());
    EXPECT_GT(world.player_vx, 0.0f);
    EXPECT_NEAR(world.player_angle, -0.04f * (world.player_x - 100), 1e-3f);
    for (int i = 0; i < 120; i++) update_player(1, buttons_for_player());
    EXPECT_EQ(world.player_x, 235.0f);
    EXPECT_EQ(world.player_vx, 0.0f);
    EXPECT_EQ(world.player_y, 185.0f);

    buttons.keys[button_stick_right] = key_up;
    buttons.keys[button_stick_left] = key_held;
    const float angle = world.player_angle;
    for (int i = 0; i < 30; i++) update_player(1, buttons_for_player());
    EXPECT_LT(world.player_vx, 0.0f);
    EXPECT_NEAR(world.player_angle - angle, 0.04f * (235 - world.player_x), 1e-3f);
}

// Left and right together cancel; the damping goes on as with no stick.
TEST_F(Player, LeftAndRightTogetherCancel)
{
    add_box(0, 200, 320, 40);
    set_state(100, 185, 2, 0);
    buttons.keys[button_stick_left] = key_held;
    buttons.keys[button_stick_right] = key_pressed;
    update_player(1, buttons_for_player());
    const State both = state();
    EXPECT_LT(both.vx, 2.0f);
    set_state(100, 185, 2, 0);
    world.player_angle = 0;
    buttons.keys[button_stick_left] = buttons.keys[button_stick_right] = key_up;
    update_player(1, buttons_for_player());
    expect_same(both, state());
}

// A jump needs a box to have pushed the body up in this very frame.
TEST_F(Player, JumpsOnlyWhenABoxHoldsTheBodyUp)
{
    const struct {
        const char *name;
        bool floor, ceiling;
        float y, vy;
        int button, state;
        bool jumps;
    } cases[] = {
        {"A on a floor", true, false, 185, 0, button_a, key_pressed, true},
        {"B held on a floor", true, false, 185, 0, button_b, key_held, true},
        {"X on a floor", true, false, 185, 0, button_x, key_pressed, true},
        {"Y on a floor", true, false, 185, 0, button_y, key_pressed, true},
        {"landing with A held", true, false, 184, 3, button_a, key_held, true},
        {"R on a floor", true, false, 185, 0, button_r, key_pressed, false},
        {"START on a floor", true, false, 185, 0, button_start, key_pressed, false},
        {"stick up on a floor", true, false, 185, 0, button_stick_up, key_pressed, false},
        {"A on the bottom edge", false, false, 225, 0, button_a, key_pressed, false},
        {"A in the air", true, false, 120, 0, button_a, key_pressed, false},
        {"A rising into a ceiling", false, true, 106, -3, button_a, key_pressed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load_boxes(nullptr);
        if (c.floor) add_box(0, 200, 320, 40);
        if (c.ceiling) add_box(0, 80, 320, 10);
        for (int &k : buttons.keys) k = key_up;
        buttons.keys[c.button] = c.state;
        set_state(160, c.y, 0, c.vy);
        update_player(1, buttons_for_player());
        EXPECT_EQ(world.player_vy == -3.25f, c.jumps) << "vy " << world.player_vy;
    }
}

TEST_F(Player, HoldingJumpJumpsAgainAtEveryLanding)
{
    add_box(0, 200, 320, 40);
    set_state(160, 185, 0, 0);
    buttons.keys[button_a] = key_held;
    int jumps = 0;
    float highest = 185;
    for (int i = 0; i < 600; i++) {
        update_player(1, buttons_for_player());
        if (world.player_vy == -3.25f) jumps++;
        highest = std::min(highest, world.player_y);
    }
    EXPECT_GE(jumps, 5);
    // v^2 / 2g is about 75 pixels; the damping takes a little off.
    EXPECT_LT(highest, 185 - 60.0f);
    EXPECT_GT(highest, 185 - 80.0f);
}

TEST_F(Player, SidesByScreen)
{
    const struct {
        int level, sides;
    } cases[] = {
        {1, 4},  {2, 4},  {3, 4},  {4, 4},   {5, 4}, {6, 4},  {7, 4},   {8, 4},    {9, 3},
        {10, 5}, {11, 7}, {12, 8}, {13, 20}, {0, 4}, {-3, 4}, {14, 99}, {1000, 99}}; // not a
                                                                                     // screen: left
                                                                                     // as it was
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        world.level = c.level;
        world.player_sides = 99;
        set_state(160, 120, 0, 0);
        update_player(1, buttons_for_player());
        EXPECT_EQ(world.player_sides, c.sides);
        EXPECT_EQ(world.level, c.level);
    }
}

TEST_F(Player, SelectQuits)
{
    const struct {
        int button, state;
        bool quits;
    } cases[] = {{button_select, key_pressed, true},
                 {button_select, key_held, true},
                 {button_start, key_pressed, false},
                 {button_l, key_held, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        for (int &k : buttons.keys) k = key_up;
        buttons.keys[c.button] = c.state;
        // The player only asks; ending the game is the shell's.
        EXPECT_EQ(update_player(1, buttons_for_player()), c.quits);
        EXPECT_EQ(timing.shutdown, 0);
    }
}

class Screens : public Player {
  protected:
    TempDir dir;
    void SetUp() override
    {
        Player::SetUp();
        ASSERT_FALSE(dir.path().empty());
        mkdir("Media", 0755);
        write_level(1, {{0, 230, 320, 10}});                     // 1 box
        write_level(2, {{0, 230, 320, 10}, {100, 100, 20, 20}}); // 2 boxes
        write_level(12, {{0, 200, 320, 40}, {0, 0, 10, 10}, {300, 0, 10, 10}});
        // no level13.bmp: that screen has no boxes
    }
};

TEST_F(Screens, ChangeAtTheEdgesBetweenOneAndThirteen)
{
    const struct {
        const char *name;
        int level;
        float x, vx;
        int to_level;
        float to_x;
        int boxes;
    } cases[] = {
        {"off the right edge", 1, 301, 2, 2, 23, 2},
        {"off the left edge", 2, 20, -3, 1, 297, 1},
        {"right onto the last screen", 12, 300, 3, 13, 23, 0},
        {"left from the last screen", 13, 19, -2, 12, 297, 3},
        {"just short of the right edge", 1, 300, 2, 1, 302, -1},
        {"just short of the left edge", 2, 20, -2, 2, 18, -1},
        {"nothing left of screen 1", 1, 16, -3, 1, 15, -1},
        {"nothing right of screen 13", 13, 304, 3, 13, 305, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load_boxes(nullptr);
        for (int i = 0; i < 7; i++) add_box(0, 0, 1, 1); // marks a table not reloaded
        world.level = c.level;
        set_state(c.x, 120, c.vx, 0);
        update_player(1, buttons_for_player());
        EXPECT_EQ(world.level, c.to_level);
        EXPECT_EQ(world.player_x, c.to_x);
        EXPECT_EQ(world.box_count, c.boxes < 0 ? 7 : c.boxes);
        // The speed comes from the move on the old screen, not the jump across.
        if (c.boxes >= 0) {
            EXPECT_LT(std::fabs(world.player_vx), 3.0f);
        }
        EXPECT_EQ(world.player_sides, c.to_level == 13 ? 20 : c.to_level == 12 ? 8 : 4);
    }
}

// Whatever the buttons and frame times, nothing in the player's state stops
// being a finite number.
TEST_F(Screens, StateStaysFinite)
{
    // A busy screen: a checkerboard of one-pixel boxes pushes in all directions.
    std::vector<SDL_Rect> cells;
    for (Sint16 y = 60; y < 240; y += 2)
        for (Sint16 x = 0; x < 320; x += 2) cells.push_back({Sint16(x + (y / 2) % 2), y, 1, 1});
    write_level(3, cells);
    write_level(4, {{0, 0, 320, 240}});

    const float inf = std::numeric_limits<float>::infinity();
    const float factors[] = {0,    1e-30f,        0.2f,  1,    2.5f, 3,     1e30f, inf,
                             -inf, std::nanf(""), -1.0f, 0.5f, 1.7f, 0.25f, 2.0f};
    const int played[] = {button_stick_left, button_stick_right, button_a, button_y};
    std::mt19937 random(7);
    for (int frame = 0; frame < 30000; frame++) {
        for (int b : played)
            if (random() % 16 == 0) buttons.keys[b] = buttons.keys[b] ? key_up : key_pressed;
        update_player(factors[random() % (sizeof factors / sizeof factors[0])],
                      buttons_for_player());
        const State s = state();
        ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.vx) &&
                    std::isfinite(s.vy) && std::isfinite(s.angle))
            << "frame " << frame;
        ASSERT_GE(world.level, 1);
        ASSERT_LE(world.level, 13);
    }
}

} // namespace

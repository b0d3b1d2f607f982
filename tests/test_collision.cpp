// Pushing a circle out of the boxes.
#include "world/box_table.h"
#include "world/collision.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quill;

namespace {

struct Centre {
    float x, y;
};

class Collision : public ::testing::Test {
  protected:
    void SetUp() override { reset_world(); }
    void TearDown() override { reset_world(); }

    static Centre collide(Centre c)
    {
        collide_circle_boxes(&c.x, &c.y, 15.0f);
        return c;
    }
};

// One box from (100, 100) to (150, 120), a circle of radius 15.
TEST_F(Collision, OneBox)
{
    const struct {
        const char *name;
        Centre from, to;
    } cases[] = {
        {"far away", {50, 50}, {50, 50}},
        // Touching is not overlapping: a body resting on top stays put.
        {"resting exactly on top", {125, 85}, {125, 85}},
        {"touching the bottom", {125, 135}, {125, 135}},
        {"touching the left side", {85, 110}, {85, 110}},
        {"touching the right side", {165, 110}, {165, 110}},
        {"sunk into the top", {125, 86}, {125, 85}},
        {"sunk into the bottom", {125, 134}, {125, 135}},
        {"sunk into the left side", {90, 110}, {85, 110}},
        {"sunk into the right side", {160, 110}, {165, 110}},
        // A centre exactly on an edge is not inside: it is pushed out.
        {"centre on the top edge", {125, 100}, {125, 85}},
        {"centre on the bottom edge", {125, 120}, {125, 135}},
        {"centre on the left edge", {100, 110}, {85, 110}},
        {"centre on the right edge", {150, 110}, {165, 110}},
        {"centre inside near the top", {125, 101}, {125, 101}},
        {"centre inside near the left", {101, 110}, {101, 110}},
        // Off a corner: radially out to exactly the radius.
        {"top-left corner", {94, 92}, {91, 88}},
        {"top-right corner", {156, 92}, {159, 88}},
        {"bottom-left corner", {94, 128}, {91, 132}},
        {"bottom-right corner", {156, 128}, {159, 132}},
        {"corner at exactly the radius", {91, 88}, {91, 88}},
        {"corner out of reach", {90, 86}, {90, 86}},
        // On the right edge the left corner is measured (50 away), on the
        // bottom edge the top one (20 away): nothing moves.
        {"right edge, above the box", {150, 92}, {150, 92}},
        {"right edge, below the box", {150, 128}, {150, 128}},
        {"bottom edge, left of the box", {94, 120}, {94, 120}},
        {"bottom edge, right of the box", {156, 120}, {156, 120}},
        {"centre on the corner itself", {100, 100}, {100, 100}},
    };
    add_box(100, 100, 50, 20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Centre got = collide(c.from);
        EXPECT_FLOAT_EQ(got.x, c.to.x);
        EXPECT_FLOAT_EQ(got.y, c.to.y);
    }
}

// Overlap is tested with strict comparisons: a circle a hair outside, whose
// edge rounds onto the box's side, is not snapped onto it.
TEST_F(Collision, TouchingAfterRoundingIsNotOverlapping)
{
    add_box(70, 70, 50, 20);
    const float hair_short = std::nextafter(55.0f, 0.0f); // + 15 rounds to 70
    ASSERT_EQ(hair_short + 15.0f, 70.0f);
    const Centre cases[] = {{95, hair_short}, {hair_short, 80}};
    for (const Centre &c : cases) {
        const Centre got = collide(c);
        EXPECT_EQ(got.x, c.x);
        EXPECT_EQ(got.y, c.y);
    }
}

TEST_F(Collision, CornerPushLandsOnTheCircle)
{
    add_box(100, 100, 50, 20);
    const Centre got = collide({90, 90});
    EXPECT_FLOAT_EQ(got.x, got.y);
    EXPECT_NEAR(std::hypot(got.x - 100.0f, got.y - 100.0f), 15.0, 1e-5);
}

// Boxes are taken in table order, each seeing the centre as the ones before
// left it; a push back into a box already passed is not undone.
TEST_F(Collision, BoxesInTableOrder)
{
    const Box floor(100, 100, 50, 20), ledge(150, 93, 20, 10);
    const struct {
        const char *name;
        std::vector<Box> table;
        Centre to;
    } cases[] = {
        // Out of the floor's top to y 85, which puts the centre off the
        // ledge's corner: out along the corner line.
        {"floor first", {floor, ledge}, {141, 81}},
        // Out of the ledge's side first, then the floor lifts it.
        {"ledge first", {ledge, floor}, {135, 85}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load_boxes(nullptr);
        for (const Box &b : c.table) add_box(b.x, b.y, b.w, b.h);
        const Centre got = collide({144, 98});
        EXPECT_FLOAT_EQ(got.x, c.to.x);
        EXPECT_FLOAT_EQ(got.y, c.to.y);
    }

    // Pushed out of the second box straight back into the first.
    load_boxes(nullptr);
    add_box(100, 100, 50, 20);
    add_box(100, 70, 50, 10);
    const Centre got = collide({125, 95});
    EXPECT_FLOAT_EQ(got.y, 95.0f);
}

TEST_F(Collision, EmptyTableMovesNothing)
{
    const Centre got = collide({-5, 1e6f});
    EXPECT_EQ(got.x, -5.0f);
    EXPECT_EQ(got.y, 1e6f);
}

} // namespace

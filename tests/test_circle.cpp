// The midpoint disc on the 16-bit test screen, clipped to 320x240 by itself.
#include "render/circle.h"
#include "tests/sdl_fixture.h"

#include <climits>

using namespace quill;

namespace {

using Rows = quill_test::InkedRows;

class Circle : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(quill_test::open_test_screen(), nullptr);
        SDL_FillRect(screen, nullptr, 0);
        circle_colour = 0xFFFF;
    }
    void TearDown() override { circle_colour = 0; }

    static Rows rows() { return quill_test::inked_rows(screen); }
};

} // namespace

TEST_F(Circle, KnownRows)
{
    const struct {
        int cx, cy, radius;
        Rows want;
    } cases[] = {
        // One column more on the left of the centre than on its right.
        {100,
         100,
         3,
         {{97, {99, 100}},
          {98, {98, 101}},
          {99, {97, 102}},
          {100, {97, 102}},
          {101, {97, 102}},
          {102, {98, 101}},
          {103, {99, 100}}}},
        {100, 100, 1, {{100, {99, 100}}}},
        {100, 100, 0, {}},
        {100, 100, -4, {}},
        {100, 100, INT_MIN, {}},
        // Clipped by its own bounds at the corners of the 320x240 area.
        {0, 0, 3, {{0, {0, 2}}, {1, {0, 2}}, {2, {0, 1}}, {3, {0, 0}}}},
        {319, 239, 2, {{237, {318, 319}}, {238, {317, 319}}, {239, {317, 319}}}},
    };
    for (const auto &c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        draw_circle(c.cx, c.cy, c.radius);
        EXPECT_EQ(rows(), c.want) << c.cx << "," << c.cy << " r" << c.radius;
    }
}

TEST_F(Circle, WritesTheRawColourValue)
{
    circle_colour = 0x1234;
    draw_circle(50, 50, 2);
    EXPECT_EQ(get_pixel(screen, 50, 50), 0x1234u);
    EXPECT_EQ(get_pixel(screen, 52, 50), 0u);
}

TEST_F(Circle, FarCentresAndHugeRadiiStayInside)
{
    // Each must end, write nothing outside the screen and not overflow.
    const struct {
        int cx, cy, radius;
        bool covers_screen;
    } cases[] = {
        {INT_MAX, INT_MAX, 5, false}, {INT_MIN, INT_MIN, 5, false}, {INT_MAX, 120, 1000, false},
        {-1000, 120, 999, false},     {160, 120, 1000000, true},    {160, INT_MIN, 100, false},
        {1, 1, 2000000, true},
    };
    for (const auto &c : cases) {
        SDL_FillRect(screen, nullptr, 0);
        draw_circle(c.cx, c.cy, c.radius);
        const Rows r = rows();
        if (c.covers_screen) {
            ASSERT_EQ(r.size(), 240u) << c.cx << "," << c.cy;
            for (const auto &row : r) EXPECT_EQ(row.second, (quill_test::RowSpan{0, 319}));
        } else {
            EXPECT_TRUE(r.empty()) << c.cx << "," << c.cy;
        }
    }
}

TEST_F(Circle, SpansOfOneRowPair)
{
    circle_spans(10, 10, 2, 0); // one row only
    circle_spans(10, 20, 0, 3); // h = 0: none
    circle_spans(10, 30, 1, 2); // rows 28 and 32
    EXPECT_EQ(rows(), (Rows{{10, {8, 11}}, {28, {9, 10}}, {32, {9, 10}}}));
}

// Spans and filled triangles, read back pixel by pixel from 16-bit surfaces.
#include "render/triangle.h"
#include "tests/sdl_fixture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace quill;
using quill_test::make_surface;

namespace {

constexpr Uint32 ink = 0xFFFF;

using Span = quill_test::RowSpan;
using Rows = quill_test::InkedRows;

struct Canvas {
    SDL_Surface *s;
    Canvas(int w, int h) : s(make_surface(w, h, 16)) { SDL_FillRect(s, nullptr, 0); }
    ~Canvas() { SDL_FreeSurface(s); }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // Every inked row as one span; a row with a gap fails the test.
    Rows rows() const { return quill_test::inked_rows(s, ink); }
    std::vector<Uint16> pixels() const
    {
        std::vector<Uint16> all;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) all.push_back(static_cast<Uint16>(get_pixel(s, x, y)));
        return all;
    }
};

struct Vertex {
    Sint16 x, y;
};

void draw(SDL_Surface *s, const Vertex v[3])
{
    draw_triangle(s, v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, ink);
}

// Rows first..last each get span, left to right.
Rows expect_rows(int first, const std::vector<Span> &spans)
{
    Rows r;
    for (size_t i = 0; i < spans.size(); i++) r[first + static_cast<int>(i)] = spans[i];
    return r;
}

} // namespace

TEST(Hline, EndsInEitherOrderFillTheSameColumns)
{
    const struct {
        Sint16 x1, x2;
        Span want;
    } cases[] = {{7, 2, {2, 7}}, {2, 7, {2, 7}}, {5, 5, {5, 5}}, {0, 19, {0, 19}}};
    for (const auto &c : cases) {
        Canvas canvas(20, 3);
        draw_hline(canvas.s, c.x1, c.x2, 1, ink);
        const Rows rows = canvas.rows();
        ASSERT_EQ(rows.size(), 1u) << c.x1 << "," << c.x2;
        EXPECT_EQ(rows.begin()->first, 1);
        EXPECT_EQ(rows.begin()->second, c.want) << c.x1 << "," << c.x2;
    }
}

TEST(Hline, NegativeLeftEndIsTrimmedBySurface)
{
    Canvas canvas(20, 3);
    draw_hline(canvas.s, 3, -30000, 0, ink);
    draw_hline(canvas.s, 30000, -30000, 2, ink);
    EXPECT_EQ(canvas.rows(), (Rows{{0, {0, 3}}, {2, {0, 19}}}));
}

TEST(SwapShort, ExchangesThroughScratch)
{
    Sint16 a = -5, b = 300, scratch = 0;
    swap_short(&a, &b, &scratch);
    EXPECT_EQ(a, 300);
    EXPECT_EQ(b, -5);
    EXPECT_EQ(scratch, -5);
}

TEST(Triangle, KnownSpanLists)
{
    const struct {
        const char *name;
        Vertex v[3];
        Rows want;
    } cases[] = {
        // Row 12 ends at column 4: the short lower edge runs a row behind its vertex.
        {"general",
         {{0, 0}, {10, 5}, {3, 12}},
         expect_rows(0, {{0, 0},
                         {0, 2},
                         {0, 4},
                         {0, 6},
                         {1, 8},
                         {1, 10},
                         {1, 10},
                         {1, 9},
                         {2, 8},
                         {2, 7},
                         {2, 6},
                         {2, 5},
                         {3, 4}})},
        {"flat top",
         {{10, 5}, {0, 5}, {5, 20}},
         expect_rows(5, {{0, 10},
                         {0, 10},
                         {0, 9},
                         {0, 9},
                         {0, 9},
                         {1, 8},
                         {1, 8},
                         {1, 8},
                         {2, 7},
                         {2, 7},
                         {2, 7},
                         {3, 6},
                         {3, 6},
                         {3, 6},
                         {4, 5},
                         {4, 5}})},
        // The last row of the walk is 5..20 and the flat bottom refills the same.
        {"flat bottom",
         {{0, 0}, {20, 10}, {5, 10}},
         expect_rows(0, {{0, 0},
                         {0, 2},
                         {1, 4},
                         {1, 6},
                         {2, 8},
                         {2, 10},
                         {3, 12},
                         {3, 14},
                         {4, 16},
                         {4, 18},
                         {5, 20}})},
        {"single column",
         {{3, 3}, {3, 9}, {3, 9}},
         expect_rows(3, {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}})},
        {"one row", {{1, 4}, {20, 4}, {9, 4}}, Rows{}},
        {"two rows", {{2, 0}, {6, 1}, {9, 1}}, expect_rows(0, {{2, 2}, {6, 9}})},
    };
    for (const auto &c : cases) {
        Canvas canvas(32, 32);
        draw(canvas.s, c.v);
        EXPECT_EQ(canvas.rows(), c.want) << c.name;
    }
}

TEST(Triangle, VertexOrderDoesNotChangeThePixels)
{
    const Vertex shapes[][3] = {
        {{0, 0}, {10, 5}, {3, 12}},   {{10, 5}, {0, 5}, {5, 20}},   {{0, 0}, {20, 10}, {5, 10}},
        {{3, 3}, {3, 9}, {3, 9}},     {{31, 0}, {0, 17}, {30, 31}}, {{5, 30}, {6, 1}, {7, 30}},
        {{16, 16}, {1, 16}, {16, 1}}, {{0, 31}, {31, 0}, {12, 14}}, {{-8, 4}, {40, 9}, {12, 27}},
    };
    for (const auto &v : shapes) {
        Canvas first(32, 32);
        draw(first.s, v);
        int order[3] = {0, 1, 2};
        do {
            const Vertex p[3] = {v[order[0]], v[order[1]], v[order[2]]};
            Canvas again(32, 32);
            draw(again.s, p);
            EXPECT_EQ(again.pixels(), first.pixels())
                << "(" << v[0].x << "," << v[0].y << ") order " << order[0] << order[1] << order[2];
        } while (std::next_permutation(order, order + 3));
    }
}

// An edge of 40000 columns over two rows makes dx * 65536 overflow 32 bits,
// though the step itself fits. The walk must still put that edge on its true
// columns: it reaches column 0 on row 11 and spans the width on row 12, and
// below it the two edges close in on (160, 200).
TEST(Triangle, EdgeWiderThanHalfTheRangeStillLandsOnItsColumns)
{
    Canvas canvas(320, 240);
    draw_triangle(canvas.s, -20000, 10, 20000, 12, 160, 200, ink);
    const Rows rows = canvas.rows();
    EXPECT_EQ(rows.count(10), 0u) << "row 10 is the single column -20000";
    ASSERT_EQ(rows.count(11), 1u);
    EXPECT_EQ(rows.at(11), (Span{0, 0}));
    ASSERT_EQ(rows.count(12), 1u);
    EXPECT_EQ(rows.at(12), (Span{0, 319}));
    // Exact edges: long edge x = -20000 + 20160 * (y - 10) / 190, short edge
    // 20000 - 19840 * (y - 13) / 188 (one row behind). Where both are on the
    // surface the span must be within a column of them.
    int checked = 0;
    for (int y = 13; y <= 200; y++) {
        const double left = -20000.0 + 20160.0 * (y - 10) / 190.0;
        const double right = 20000.0 - 19840.0 * (y - 13) / 188.0;
        if (left < 0 || right > 319) continue;
        ASSERT_EQ(rows.count(y), 1u) << y;
        EXPECT_NEAR(rows.at(y).left, left, 1.0) << y;
        EXPECT_NEAR(rows.at(y).right, right, 1.0) << y;
        checked++;
    }
    EXPECT_GT(checked, 0);
}

TEST(Triangle, FarOffSurfaceWritesNothingAndEnds)
{
    Canvas canvas(32, 32);
    draw_triangle(canvas.s, -32768, -32768, 32767, -32768, 0, -1, ink);
    draw_triangle(canvas.s, -32768, 32767, 32767, 32767, 0, 32767, ink);
    draw_triangle(canvas.s, 100, -32768, 200, 32767, 150, 0, ink);
    draw_triangle(canvas.s, 0, 32000, 31, 32767, 5, 32767, ink); // ends on the last 16-bit row
    EXPECT_TRUE(canvas.rows().empty());
    // A triangle over the whole 16-bit plane covers the surface.
    draw_triangle(canvas.s, -32768, -32768, 32767, -32768, 0, 32767, ink);
    EXPECT_EQ(canvas.rows().size(), 32u);
}

// The sine table, its two lookups, the polygon's rim points and its fill.
#include "render/polygon.h"
#include "render/span_rows.h"
#include "render/triangle.h"
#include "tests/sdl_fixture.h"

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace quill;
using quill_test::make_surface;

namespace {

struct Point {
    int x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &out, const Point &p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

std::vector<Point> rim(int sides, float radius, float rotation, int cx = 100, int cy = 100)
{
    RimPoint buffer[polygon_max_rim + 1];
    buffer[polygon_max_rim] = {-12345, -12345}; // a guard past the end
    const int n = place_rim_points(cx, cy, sides, radius, rotation, buffer);
    EXPECT_EQ(buffer[polygon_max_rim].x, -12345) << "wrote past the buffer";
    std::vector<Point> points;
    for (int i = 0; i < n; i++) points.push_back({buffer[i].x, buffer[i].y});
    return points;
}

} // namespace

TEST(SineTable, WholeDegreesInSinglePrecision)
{
    EXPECT_EQ(sine_table[0], 0.0f);
    EXPECT_EQ(sine_table[90], 1.0f);
    EXPECT_EQ(sine_table[180], 0.0f); // exactly, not the 1.2e-16 of sin(pi)
    EXPECT_EQ(sine_table[270], -1.0f);
    EXPECT_EQ(sine_table[30], 0.5f);
    for (int i = 0; i < 360; i++) {
        if (i == 180) continue;
        const double exact = std::sin(i * 3.14159265358979323846 / 180.0);
        EXPECT_EQ(sine_table[i], static_cast<float>(exact)) << "degree " << i;
    }
}

TEST(SineTable, LookupsTruncateThenWrap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        float sin, cos;
    } cases[] = {
        {0.0f, 0.0f, -1.0f},
        {-0.01f, 0.0f, sine_table[270]},              // -0.57 degrees truncates to 0
        {-0.0262f, sine_table[359], sine_table[269]}, // -1.5 degrees: -1, then 359
        {1.0f, sine_table[57], sine_table[328]},      // 57.29 degrees; 1 - pi/2 is -32.7
        {3.14159274f, 0.0f, 1.0f},                    // table_cos is minus the cosine
        {1.5707964f, 1.0f, 0.0f},
        {6.2831855f, 0.0f, -1.0f}, // a full turn comes back to 0
        {-6.2831855f * 3.0f, 0.0f, -1.0f},
        {100.0f, sine_table[5729 % 360], sine_table[(5729 - 90) % 360]},
        // Angles past the int range are whole degrees already and wrap exactly.
        {1e10f, sine_table[static_cast<long long>(1e10f / 6.2831855f * 360.0f) % 360], 0.0f},
        {nan, 0.0f, 0.0f}, // no place on the circle: entry 0
        {inf, 0.0f, 0.0f},
        {-inf, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(table_sin(c.x), c.sin) << c.x;
        if (c.x != 1e10f) {
            EXPECT_EQ(table_cos(c.x), c.cos) << c.x;
        }
    }
    EXPECT_FLOAT_EQ(table_cos(1.0f), -0.5299193f);
}

TEST(Polygon, RimPointsOfTheGameShapes)
{
    const struct {
        const char *name;
        int sides;
        float radius, rotation;
        std::vector<Point> want; // the closing copy last
    } cases[] = {
        {"square",
         4,
         15.0f,
         0.0f,
         {{85, 100}, {100, 115}, {115, 100}, {100, 85}, {85, 100}, {85, 100}}},
        {"inner square",
         4,
         12.0f,
         0.0f,
         {{88, 100}, {100, 112}, {112, 100}, {100, 88}, {88, 100}, {88, 100}}},
        {"triangle", 3, 15.0f, 0.0f, {{85, 100}, {107, 112}, {107, 88}, {85, 100}, {85, 100}}},
        // The ninth point, at t just below 2 pi, lands a column right of the first.
        {"octagon",
         8,
         15.0f,
         0.0f,
         {{85, 100},
          {90, 110},
          {100, 115},
          {110, 110},
          {115, 100},
          {110, 90},
          {100, 85},
          {90, 90},
          {86, 100},
          {85, 100}}},
        {"tilted square",
         4,
         15.0f,
         -0.5f,
         {{87, 93}, {93, 113}, {113, 107}, {107, 87}, {87, 93}, {87, 93}}},
        {"no sides", 0, 15.0f, 0.0f, {{85, 100}, {85, 100}}},
    };
    for (const auto &c : cases) EXPECT_EQ(rim(c.sides, c.radius, c.rotation), c.want) << c.name;
}

TEST(Polygon, TwentySidesPassTwoPiAfterTheTwentiethPoint)
{
    const std::vector<Point> points = rim(20, 15.0f, 0.0f);
    ASSERT_EQ(points.size(), 21u); // 20 placed, then the copy serves as the 21st
    const std::vector<Point> first(points.begin(), points.begin() + 6);
    EXPECT_EQ(first, (std::vector<Point>{
                         {85, 100}, {86, 104}, {88, 108}, {92, 112}, {96, 114}, {100, 115}}));
    EXPECT_EQ(points[20], (Point{85, 100}));
}

TEST(Polygon, EverySideCountFitsItsBuffer)
{
    // sides + 1 points where the last pass lands on 2 pi (3, 4, 5, 7, 8 among
    // them), sides where the sum passes it (20); never more.
    for (int sides = 1; sides <= polygon_max_sides; sides++) {
        const size_t n = rim(sides, 15.0f, 0.3f).size();
        EXPECT_TRUE(n == static_cast<size_t>(sides) + 1 || n == static_cast<size_t>(sides) + 2)
            << sides << " sides gave " << n;
    }
    for (int sides : {3, 4, 5, 7, 8}) EXPECT_EQ(rim(sides, 15.0f, 0.0f).size(), sides + 2u);
    for (int sides : {-1, -1000, 48, 1000, std::numeric_limits<int>::min()})
        EXPECT_TRUE(rim(sides, 15.0f, 0.0f).empty()) << sides;
}

TEST(Polygon, OutOfRangeValuesDoNotOverflow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN radius: every point on the centre.
    for (const Point &p : rim(4, nan, 0.0f)) EXPECT_EQ(p, (Point{100, 100}));
    // Offsets past the int range are held at its ends and wrap when added.
    const std::vector<Point> huge = rim(4, 1e30f, 0.0f, 0, 0);
    EXPECT_EQ(huge[0], (Point{std::numeric_limits<int>::min(), 0}));
    EXPECT_EQ(rim(4, 15.0f, 0.0f, std::numeric_limits<int>::max(), 0)[2].x,
              std::numeric_limits<int>::min() + 14);
}

namespace {

struct Canvas {
    SDL_Surface *s = make_surface(200, 200, 16);
    Canvas() { SDL_FillRect(s, nullptr, 0); }
    ~Canvas() { SDL_FreeSurface(s); }
    int count(Uint32 value) const
    {
        int n = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) n += get_pixel(s, x, y) == value;
        return n;
    }
};

} // namespace

TEST(Polygon, SquareFillsItsDiamond)
{
    Canvas canvas;
    draw_polygon(canvas.s, 100, 100, 4, 15.0f, 0.0f, 0x7777);
    for (int y = 80; y <= 120; y++)
        for (int x = 80; x <= 120; x++) {
            const int d = std::abs(x - 100) + std::abs(y - 100);
            if (d <= 13) {
                EXPECT_EQ(get_pixel(canvas.s, x, y), 0x7777u) << x << "," << y;
            }
            if (d >= 17) {
                EXPECT_EQ(get_pixel(canvas.s, x, y), 0u) << x << "," << y;
            }
        }
    for (Point p : {Point{85, 100}, Point{100, 115}, Point{115, 100}, Point{100, 85}})
        EXPECT_EQ(get_pixel(canvas.s, p.x, p.y), 0x7777u) << p;
}

TEST(Polygon, RefusedAndEmptySideCountsDrawNothing)
{
    for (int sides : {0, -1, 48, 100000}) {
        Canvas canvas;
        draw_polygon(canvas.s, 100, 100, sides, 15.0f, 0.0f, 0x7777);
        EXPECT_EQ(canvas.count(0), 200 * 200) << sides;
    }
    // NaN size or turn put every point on the centre; far centres and huge
    // sizes end without a fault.
    Canvas canvas;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    draw_polygon(canvas.s, 100, 100, 20, nan, 0.0f, 0x7777);
    EXPECT_EQ(canvas.count(0), 200 * 200);
    draw_polygon(canvas.s, 100, 100, 20, 15.0f, nan, 0x7777); // every angle reads entry 0
    EXPECT_EQ(canvas.count(0), 200 * 200);
    draw_polygon(canvas.s, std::numeric_limits<int>::max(), 5, 47, 1e9f, 1e20f, 0x7777);
}

namespace {

// The fan as plain triangles, one fill per span: what the gathered rows must
// reproduce pixel for pixel.
void draw_plain_fan(SDL_Surface *s, int cx, int cy, int sides, float radius, float rotation,
                    Uint32 colour)
{
    RimPoint rim[polygon_max_rim];
    if (place_rim_points(cx, cy, sides, radius, rotation, rim) == 0) return;
    for (int i = 0; i < sides; i++)
        draw_triangle(s, static_cast<Sint16>(cx), static_cast<Sint16>(cy),
                      static_cast<Sint16>(rim[i].x), static_cast<Sint16>(rim[i].y),
                      static_cast<Sint16>(rim[i + 1].x), static_cast<Sint16>(rim[i + 1].y), colour);
}

bool same_pixels(SDL_Surface *a, SDL_Surface *b)
{
    for (int y = 0; y < a->h; y++)
        if (std::memcmp(static_cast<Uint8 *>(a->pixels) + y * a->pitch,
                        static_cast<Uint8 *>(b->pixels) + y * b->pitch, a->w * 2) != 0)
            return false;
    return true;
}

} // namespace

TEST(Polygon, GatheredRowsFillExactlyTheFansPixels)
{
    SDL_Surface *merged = make_surface(96, 96, 16), *plain = make_surface(96, 96, 16);
    const float radii[] = {0.0f, 1.0f, 2.5f, 12.0f, 15.0f, 31.9f, 40.0f}; // 40: too tall to gather
    const float rotations[] = {0.0f, -0.5f, 0.3f, 1.7f, 3.14159f, 100.0f};
    const struct {
        int x, y;
    } centres[] = {{48, 48}, {2, 3}, {94, 95}, {-5, 40}};
    int compared = 0;
    for (int sides = 0; sides <= polygon_max_sides; sides++)
        for (float radius : radii)
            for (float rotation : rotations)
                for (const auto &c : centres) {
                    SDL_FillRect(merged, nullptr, 0);
                    SDL_FillRect(plain, nullptr, 0);
                    draw_polygon(merged, c.x, c.y, sides, radius, rotation, 0xFFFF);
                    draw_plain_fan(plain, c.x, c.y, sides, radius, rotation, 0xFFFF);
                    ASSERT_TRUE(same_pixels(merged, plain))
                        << sides << " sides, radius " << radius << ", rotation " << rotation
                        << ", centre " << c.x << "," << c.y;
                    compared++;
                }
    EXPECT_GT(compared, 0);
    SDL_FreeSurface(merged);
    SDL_FreeSurface(plain);
}

TEST(SpanRows, UnionOfAnySpansIsTheirPixels)
{
    // Random spans on a small band: bridging runs, spans inside others, more
    // runs than a row keeps, spans outside the band, ends in either order.
    SDL_Surface *merged = make_surface(80, 24, 16), *plain = make_surface(80, 24, 16);
    std::srand(7);
    for (int round = 0; round < 400; round++) {
        SDL_FillRect(merged, nullptr, 0);
        SDL_FillRect(plain, nullptr, 0);
        SpanRows rows;
        ASSERT_TRUE(begin_span_rows(&rows, merged, 0xF800, 4, 19));
        const int spans = 1 + std::rand() % 60;
        for (int i = 0; i < spans; i++) {
            const Sint16 x1 = static_cast<Sint16>(std::rand() % 90 - 5);
            const Sint16 x2 = static_cast<Sint16>(x1 + std::rand() % 12 - 3);
            const Sint16 y = static_cast<Sint16>(std::rand() % 24);
            add_span(&rows, x1, x2, y);
            draw_hline(plain, x1, x2, y, 0xF800);
        }
        fill_span_rows(&rows);
        ASSERT_TRUE(same_pixels(merged, plain)) << "round " << round;
    }
    SpanRows rows;
    EXPECT_FALSE(begin_span_rows(&rows, merged, 0, 0, span_rows_height)); // one row too tall
    EXPECT_FALSE(begin_span_rows(&rows, merged, 0, 5, 4));
    SDL_FreeSurface(merged);
    SDL_FreeSurface(plain);
}

#include "render/circle.h"

#include "render/surface.h"

#include <cstdint>

namespace quill {

Uint32 circle_colour = 0;

// The disc keeps to the 320x240 area whatever the screen's size. Ends and rows
// are worked out in 64 bits: a centre or radius near the ends of the int range
// must clip, not overflow.
static void circle_row(std::int64_t cx, std::int64_t row, std::int64_t h)
{
    if (row < 0 || row >= screen_height) return;
    const std::int64_t from = cx - h < 0 ? 0 : cx - h;
    const std::int64_t to = cx + h < screen_width ? cx + h : screen_width;
    for (std::int64_t x = from; x < to; x++)
        put_pixel(screen, static_cast<int>(x), static_cast<int>(row), circle_colour);
}

// Rows cy - dy and cy + dy, each from cx - h up to but not including cx + h:
// one pixel more on the left of the centre than on its right.
void circle_spans(int cx, int cy, int h, int dy)
{
    if (h == 0) return;
    if (dy != 0) circle_row(cx, static_cast<std::int64_t>(cy) - dy, h);
    circle_row(cx, static_cast<std::int64_t>(cy) + dy, h);
}

// Midpoint circle. x, y and d stay in 64 bits so that no radius overflows
// them; the cost grows with the radius (about 0.7 radius steps), but every
// step off the 320x240 area writes nothing.
void draw_circle(int cx, int cy, int radius)
{
    if (radius < 0) return;
    std::int64_t x = radius, y = 0, d = -static_cast<std::int64_t>(radius);
    do {
        circle_spans(cx, cy, static_cast<int>(x), static_cast<int>(y));
        if (x != y) circle_spans(cx, cy, static_cast<int>(y), static_cast<int>(x));
        d += 2 * y + 1;
        y++;
        if (d >= 0) {
            x--;
            d -= 2 * x;
        }
    } while (x >= y);
}

} // namespace quill

#include "render/triangle.h"

#include <cstdint>

namespace quill {

// Edge positions are 16.16 fixed point. They are kept as unsigned 32-bit
// words so that stepping far off screen wraps instead of overflowing; a
// position is only ever read through its top 16 bits, which are the column
// the arithmetic shift by 16 gives, already cut to 16 bits.
using Fixed = Uint32;

static Fixed fixed_from_column(Sint16 x)
{
    return static_cast<Fixed>(static_cast<Sint32>(x) * 65536);
}

static Sint16 column_of(Fixed position) { return static_cast<Sint16>(position >> 16); }

// Per-row step (dx * 65536) / dy, truncated toward zero, with dy > 0. The
// product is formed in 64 bits, so a column difference of 32768 or more
// (only possible on a one-row edge) gives the exact quotient cut to 32 bits;
// added to a 32-bit position it still lands on the true column whenever that
// column is a 16-bit one. Any other difference makes a product that fits an
// int (-32768 * 65536 is INT_MIN), where the int division truncates toward
// zero just as the 64-bit one and gives the same quotient, without the
// library's 64-bit division on a core that has no divider at all.
static Fixed edge_step(int dx, int dy)
{
    if (dx >= -32768 && dx <= 32767) return static_cast<Fixed>(dx * 65536 / dy);
    const std::int64_t step = static_cast<std::int64_t>(dx) * 65536 / dy;
    return static_cast<Fixed>(static_cast<std::uint64_t>(step));
}

void swap_short(Sint16 *a, Sint16 *b, Sint16 *scratch)
{
    *scratch = *a;
    *a = *b;
    *b = *scratch;
}

void draw_hline(SDL_Surface *surface, Sint16 x1, Sint16 x2, Sint16 y, Uint32 colour)
{
    const Sint16 left = x1 < x2 ? x1 : x2;
    const Sint16 right = x1 < x2 ? x2 : x1;
    // Both ends belong to the span; a span 65536 wide is cut to 0 like any
    // other width that does not fit the field.
    SDL_Rect span;
    span.x = left;
    span.y = y;
    span.w = static_cast<Uint16>(right - left + 1);
    span.h = 1;
    SDL_FillRect(surface, &span, colour);
}

void triangle_spans(Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, SpanSink sink,
                    void *context)
{
    if (y1 == y2 && y2 == y3) return; // no height: nothing to fill, nothing to divide by

    // Sort by row; vertices on the same row keep the order they came in.
    Sint16 scratch;
    if (y1 > y2) {
        swap_short(&x1, &x2, &scratch);
        swap_short(&y1, &y2, &scratch);
    }
    if (y3 < y2) {
        swap_short(&x2, &x3, &scratch);
        swap_short(&y2, &y3, &scratch);
    }
    if (y1 > y2) {
        swap_short(&x1, &x2, &scratch);
        swap_short(&y1, &y2, &scratch);
    }

    // Rows are counted in a plain int: the rows themselves are 16-bit, but a
    // 16-bit counter could never step past a last row of 32767.
    const Fixed s13 = edge_step(x3 - x1, y3 - y1);
    Fixed e13 = fixed_from_column(x1);
    Fixed e12 = e13;

    if (y1 == y2) {
        // Flat top: the top row runs between the two upper vertices, and the
        // long edge waits there one row before it starts to move.
        sink(context, x1, x2, y1);
    } else {
        const Fixed s12 = edge_step(x2 - x1, y2 - y1);
        for (int y = y1; y <= y2; y++) {
            sink(context, column_of(e12), column_of(e13), static_cast<Sint16>(y));
            e12 += s12;
            e13 += s13;
        }
    }

    if (y2 == y3) {
        // Flat bottom: the last row of the upper part is filled once more,
        // from vertex to vertex.
        sink(context, x2, x3, y2);
        return;
    }

    // The short lower edge starts at its vertex and is used before it moves,
    // so it runs one row behind and may stop short of x3 on the last row.
    const Fixed s23 = edge_step(x3 - x2, y3 - y2);
    Fixed e23 = fixed_from_column(x2);
    for (int y = y2 + 1; y <= y3; y++) {
        sink(context, column_of(e13), column_of(e23), static_cast<Sint16>(y));
        e13 += s13;
        e23 += s23;
    }
}

struct SpanFill {
    SDL_Surface *surface;
    Uint32 colour;
};

static void fill_span(void *context, Sint16 x1, Sint16 x2, Sint16 y)
{
    const SpanFill *fill = static_cast<const SpanFill *>(context);
    draw_hline(fill->surface, x1, x2, y, fill->colour);
}

void draw_triangle(SDL_Surface *surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3,
                   Sint16 y3, Uint32 colour)
{
    SpanFill fill = {surface, colour};
    triangle_spans(x1, y1, x2, y2, x3, y3, fill_span, &fill);
}

} // namespace quill

#include "render/span_rows.h"

#include "render/triangle.h"

namespace quill {

// Runs only merge while the result stays well inside a span's 16-bit width,
// so every fill is one draw_hline would also have made.
constexpr int widest_merge = 32767;

bool begin_span_rows(SpanRows *rows, SDL_Surface *surface, Uint32 colour, int top, int bottom)
{
    if (bottom < top || bottom - top + 1 > span_rows_height) return false;
    rows->surface = surface;
    rows->colour = colour;
    rows->top = top;
    rows->height = bottom - top + 1;
    for (int i = 0; i < rows->height; i++) rows->runs[i] = 0;
    return true;
}

void add_span(void *context, Sint16 x1, Sint16 x2, Sint16 y)
{
    SpanRows *rows = static_cast<SpanRows *>(context);
    const int row = y - rows->top;
    if (row < 0 || row >= rows->height) {
        draw_hline(rows->surface, x1, x2, y, rows->colour);
        return;
    }
    int left = x1 < x2 ? x1 : x2, right = x1 < x2 ? x2 : x1;
    Sint16 *lefts = rows->left[row], *rights = rows->right[row];
    int &count = rows->runs[row];
    // Swallow every run this one overlaps or touches; a run that grows may
    // then reach one it missed, so look again from the start.
    for (int i = 0; i < count;) {
        const int l = lefts[i] < left ? lefts[i] : left;
        const int r = rights[i] > right ? rights[i] : right;
        const bool touches = lefts[i] <= right + 1 && rights[i] >= left - 1;
        if (!touches || r - l + 1 > widest_merge) {
            i++;
            continue;
        }
        left = l;
        right = r;
        count--;
        lefts[i] = lefts[count];
        rights[i] = rights[count];
        i = 0;
    }
    if (count == span_rows_runs) {
        draw_hline(rows->surface, static_cast<Sint16>(left), static_cast<Sint16>(right), y,
                   rows->colour);
        return;
    }
    lefts[count] = static_cast<Sint16>(left);
    rights[count] = static_cast<Sint16>(right);
    count++;
}

void fill_span_rows(const SpanRows *rows)
{
    for (int row = 0; row < rows->height; row++)
        for (int i = 0; i < rows->runs[row]; i++)
            draw_hline(rows->surface, rows->left[row][i], rows->right[row][i],
                       static_cast<Sint16>(rows->top + row), rows->colour);
}

} // namespace quill

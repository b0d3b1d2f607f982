// Filled spans and triangles: integer edge walk in 16.16 fixed point, one
// SDL_FillRect per row.
#pragma once

#include <SDL.h>

namespace quill {

void swap_short(Sint16 *a, Sint16 *b, Sint16 *scratch);
void draw_hline(SDL_Surface *surface, Sint16 x1, Sint16 x2, Sint16 y, Uint32 colour);
// Receives each span of a triangle: its two ends (in either order) and its
// row, exactly as draw_hline would be given them.
using SpanSink = void (*)(void *context, Sint16 x1, Sint16 x2, Sint16 y);

// The spans of a triangle, in the order draw_triangle fills them (the doubled
// row of a flat bottom included); draw_triangle is this with draw_hline.
void triangle_spans(Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3, Sint16 y3, SpanSink sink,
                    void *context);

void draw_triangle(SDL_Surface *surface, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Sint16 x3,
                   Sint16 y3, Uint32 colour);

} // namespace quill

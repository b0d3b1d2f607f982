// Spans of one colour gathered row by row, so that shapes drawn as several
// triangles (the polygon's fan) fill each row's union once: the same pixels as
// filling every span on its own, with a fraction of the fills.
#pragma once

#include <SDL.h>

namespace quill {

constexpr int span_rows_height = 64; // rows in the band; taller shapes fill span by span
constexpr int span_rows_runs = 8;    // separate runs kept per row

struct SpanRows {
    SDL_Surface *surface;
    Uint32 colour;
    int top; // the band's first row
    int height;
    int runs[span_rows_height];
    Sint16 left[span_rows_height][span_rows_runs];
    Sint16 right[span_rows_height][span_rows_runs];
};

// Starts a band for rows top..bottom; false when it is taller than the band.
bool begin_span_rows(SpanRows *rows, SDL_Surface *surface, Uint32 colour, int top, int bottom);

// A SpanSink (render/triangle.h): the span joins the runs of its row. A span
// that fits nowhere (outside the band, no room left) is filled at once.
void add_span(void *rows, Sint16 x1, Sint16 x2, Sint16 y);

// Fills every run gathered, one draw_hline each.
void fill_span_rows(const SpanRows *rows);

} // namespace quill

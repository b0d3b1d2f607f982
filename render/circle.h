// A filled disc by the midpoint method, plotted pixel by pixel on screen and
// clipped to 320x240 by itself. The game does not draw one.
#pragma once

#include <SDL.h>

namespace quill {

extern Uint32 circle_colour;

void draw_circle(int cx, int cy, int radius);
void circle_spans(int cx, int cy, int h, int dy);

} // namespace quill

// The player's filled regular polygon, placed with a table of sines at whole
// degrees and filled as a fan of triangles from the centre.
#pragma once

#include <SDL.h>

namespace quill {

extern const float sine_table[360];

float table_sin(float x);
float table_cos(float x); // the sine a quarter turn back: -cos x at whole degrees

// Side counts below 0 or above 47 draw nothing.
void draw_polygon(SDL_Surface *surface, int cx, int cy, int sides, float radius, float rotation,
                  Uint32 colour);

} // namespace quill

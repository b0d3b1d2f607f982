// The player's filled regular polygon, placed with a table of sines at whole
// degrees and filled as a fan of triangles from the centre.
#pragma once

#include <SDL.h>

namespace quill {

extern const float sine_table[360];

float table_sin(float x);
float table_cos(float x); // the sine a quarter turn back: -cos x at whole degrees

constexpr int polygon_max_sides = 47;
// Rim points of the largest polygon: sides + 1 placed points and the closing copy.
constexpr int polygon_max_rim = polygon_max_sides + 2;

struct RimPoint {
    int x, y;
};

// Places the rim points of the polygon into rim (room for polygon_max_rim
// points): the points met going round from t = 0 while t <= 2 pi, then a copy
// of the first. Returns how many were written, the copy included; 0 for a side
// count below 0 or above polygon_max_sides. draw_polygon fills its fan from these.
int place_rim_points(int cx, int cy, int sides, float radius, float rotation, RimPoint *rim);

// Where a polygon may have filled: the columns and rows of its centre and rim
// points as the triangles are walked (16-bit), every filled pixel inside.
// Empty (right < left) when nothing was drawn.
struct Extent {
    int left, top, right, bottom;
};

// Side counts below 0 or above 47 draw nothing. Every span of a triangle
// lies between its vertices' columns and rows (an edge is walked from one
// end toward the other in steps truncated toward zero), so the fan lies
// inside the extent returned.
Extent draw_polygon(SDL_Surface *surface, int cx, int cy, int sides, float radius, float rotation,
                    Uint32 colour);

} // namespace quill

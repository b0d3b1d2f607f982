// What stays the same in every frame of a screen: the white, the two fixed
// lines, the story and the boxes. Painted once per screen into a surface of
// the screen's own format and copied whole into each frame, which gives the
// same pixels as painting it anew (a copy between surfaces of one format
// moves the raw values) for a fraction of the work on the console; the boxes
// go back over the body only where the body was drawn.
#pragma once

#include "render/polygon.h"
#include "world/box_table.h"

#include <SDL.h>

namespace quill {

struct Backdrop {
    SDL_Surface *surface = nullptr; // null until the first frame, or when it cannot be made
    // What its pixels were painted for; any change paints it again.
    int level = 0;
    const SDL_Surface *font = nullptr;
    Uint8 bits = 0;
    Uint32 red = 0, green = 0, blue = 0, alpha = 0;
    int box_count = 0;
    SDL_Rect boxes[max_boxes] = {}; // the boxes' rectangles on the screen
};

extern Backdrop backdrop;

// Frees the painted backdrop; the next frame paints it again.
void reset_backdrop();

// A box's rectangle on the screen: its floats truncated toward zero into the
// 16-bit fields, held at a field's ends rather than wrapped.
SDL_Rect box_rect(const Box &box);

// White, the credit line, the exit hint, the screen's story and the boxes in
// black (the raw value 0), painted straight into target.
void paint_backdrop(SDL_Surface *target);

// The backdrop of the current screen into the whole screen: copied when it
// is painted already for this screen, font, pixel format and boxes, painted
// first when not, and painted straight onto the screen when no surface can
// be made.
void show_backdrop();

// The boxes again, over whatever was drawn inside the extent since
// show_backdrop: boxes lie over everything.
void cover_with_boxes(const Extent &drawn);

} // namespace quill

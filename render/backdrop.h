// What stays the same in every frame of a screen: the white, the two fixed
// lines and the story. Painted once per screen into a surface of the
// screen's own format and copied whole into each frame, which gives the same
// pixels as painting it anew (a copy between surfaces of one format moves
// the raw values) for an eighth of the work on the console.
#pragma once

#include <SDL.h>

namespace quill {

struct Backdrop {
    SDL_Surface *surface = nullptr; // null until the first frame, or when it cannot be made
    // What its pixels were painted for; any change paints it again.
    int level = 0;
    const SDL_Surface *font = nullptr;
    Uint8 bits = 0;
    Uint32 red = 0, green = 0, blue = 0, alpha = 0;
};

extern Backdrop backdrop;

// Frees the painted backdrop; the next frame paints it again.
void reset_backdrop();

// White, the credit line, the exit hint and the screen's story, painted
// straight into target.
void paint_backdrop(SDL_Surface *target);

// The backdrop of the current screen into the whole screen: copied when it
// is painted already for this screen, font and pixel format, painted first
// when not, and painted straight onto the screen when no surface can be made.
void show_backdrop();

} // namespace quill

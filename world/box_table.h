// The solid geometry of the current screen: axis-aligned boxes built from the
// screen's bitmap, read by the collision and by the frame drawing.
#pragma once

#include <SDL.h>

namespace quill {

struct Box {
    float x, y, w, h;
    Box(float x, float y, float w, float h);
};

constexpr int max_boxes = 5000;
// load_level stops making boxes once the table has passed this many.
constexpr int level_box_limit = 4989;

void add_box(float x, float y, float w, float h); // nothing when the table is full
void remove_box(int index);                       // later entries move down by one

// Replaces the table with the boxes of Media/level<level>.bmp. A bitmap that
// cannot be loaded leaves the table empty (one warning line on stderr).
void load_level();

// Replaces the table with the boxes of an already loaded bitmap (null: empty
// table). The image is read, not freed. load_level and the fuzzer share it.
void load_boxes(SDL_Surface *image);

} // namespace quill

// The thirteen screens' boxes, loaded once with the game's own load_level and
// put back into the world's table by pointer, so a search can move the body
// from screen to screen inside a stretch of frames without reading bitmaps.
#pragma once

#include "world/box_table.h"

#include <vector>

namespace quill {

struct ScreenBoxes {
    std::vector<std::vector<Box>> boxes; // by screen number; 0 unused
    int current = 0;                     // the screen whose boxes the world points to
};

// Reads every screen's bitmap through load_level and leaves the world's table
// empty (nothing of it is the game's to free).
void load_all_screens(ScreenBoxes *screens);

// Points the world's table at screen n's boxes (a no-op when it already does).
void use_screen(ScreenBoxes *screens, int n);

// Empties the world's table without freeing: the boxes are the search's.
void let_go_of_screens(ScreenBoxes *screens);

} // namespace quill

/*
 * Copies each screen's boxes once through the game's load_level, then points the world's box table
 * at one screen's copies. current records which screen is in place, so use_screen skips repeat
 * calls and the other two functions set it back to 0.
 */
#include "tools/level_checks/screens.h"

#include "world/world.h"

namespace quill {

void load_all_screens(ScreenBoxes *screens)
{
    screens->boxes.assign(last_level + 1, {});
    for (int n = first_level; n <= last_level; n++) {
        world.level = n;
        load_level();
        for (int i = 0; i < world.box_count; i++)
            screens->boxes[static_cast<size_t>(n)].push_back(*world.boxes[i]);
    }
    while (world.box_count) remove_box(world.box_count - 1);
    screens->current = 0;
}

void use_screen(ScreenBoxes *screens, int n)
{
    if (screens->current == n) return;
    std::vector<Box> &list = screens->boxes[static_cast<size_t>(n)];
    world.box_count = static_cast<int>(list.size());
    // The table holds pointers into this vector, so it must not be resized while in use.
    for (int i = 0; i < world.box_count; i++) world.boxes[i] = &list[static_cast<size_t>(i)];
    screens->current = n;
}

void let_go_of_screens(ScreenBoxes *screens)
{
    world.box_count = 0;
    screens->current = 0;
}

} // namespace quill

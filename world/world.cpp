/*
 * Defines the one shared world and resets it to start-up state.
 */
#include "world/world.h"

#include "world/player.h"

namespace quill {

World world;

void reset_world()
{
    // Null image: empty box table.
    load_boxes(nullptr);
    reset_player();
}

} // namespace quill

#include "render/frame.h"

#include "render/backdrop.h"
#include "render/convert.h"
#include "render/polygon.h"
#include "render/surface.h"
#include "world/box_table.h"
#include "world/player.h"

#include <algorithm>
#include <climits>

namespace quill {

// The black rim is the body's own outline; the grey inside leaves 3 pixels of it.
static constexpr float inner_radius = 12.0f;

// Back to front, the whole screen: white, the two fixed lines, the story and
// the boxes (the backdrop, painted once a screen and copied), the player
// (black, then the smaller grey polygon on it), and the boxes again wherever
// the player was drawn, so they lie over everything. Colours are mapped for
// the screen of the day; boxes take the raw value 0.
void draw_frame()
{
    show_backdrop();

    // The centre is truncated toward zero, not rounded: 100.99 is column 100.
    const int cx = static_cast<int>(truncate_clamped(world.player_x, INT_MIN, INT_MAX));
    const int cy = static_cast<int>(truncate_clamped(world.player_y, INT_MIN, INT_MAX));
    const Extent rim = draw_polygon(screen, cx, cy, world.player_sides, player_radius,
                                    world.player_angle, SDL_MapRGB(screen->format, 0, 0, 0));
    const Extent inside =
        draw_polygon(screen, cx, cy, world.player_sides, inner_radius, world.player_angle,
                     SDL_MapRGB(screen->format, 175, 175, 175));
    cover_with_boxes(Extent{std::min(inside.left, rim.left), std::min(inside.top, rim.top),
                            std::max(inside.right, rim.right),
                            std::max(inside.bottom, rim.bottom)});
}

} // namespace quill

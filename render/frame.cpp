#include "render/frame.h"

#include "render/backdrop.h"
#include "render/convert.h"
#include "render/polygon.h"
#include "render/surface.h"
#include "world/box_table.h"
#include "world/player.h"

#include <climits>

namespace quill {

// The black rim is the body's own outline; the grey inside leaves 3 pixels of it.
static constexpr float inner_radius = 12.0f;

// A box's floats go into the rectangle's 16-bit fields truncated toward
// zero. A value past a field's range is held at that range's end rather than
// wrapped, so a stray box can never reappear somewhere on the screen.
static SDL_Rect box_rect(const Box &box)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(truncate_clamped(box.x, -32768, 32767));
    r.y = static_cast<Sint16>(truncate_clamped(box.y, -32768, 32767));
    r.w = static_cast<Uint16>(truncate_clamped(box.w, 0, 65535));
    r.h = static_cast<Uint16>(truncate_clamped(box.h, 0, 65535));
    return r;
}

// Back to front, the whole screen: white, the two fixed lines and the story
// (the backdrop, painted once a screen and copied), the player (black, then
// the smaller grey polygon on it), and the boxes over everything. Colours
// are mapped for the screen of the day; boxes take the raw value 0.
void draw_frame()
{
    show_backdrop();

    // The centre is truncated toward zero, not rounded: 100.99 is column 100.
    const int cx = static_cast<int>(truncate_clamped(world.player_x, INT_MIN, INT_MAX));
    const int cy = static_cast<int>(truncate_clamped(world.player_y, INT_MIN, INT_MAX));
    draw_polygon(screen, cx, cy, world.player_sides, player_radius, world.player_angle,
                 SDL_MapRGB(screen->format, 0, 0, 0));
    draw_polygon(screen, cx, cy, world.player_sides, inner_radius, world.player_angle,
                 SDL_MapRGB(screen->format, 175, 175, 175));

    for (int i = 0; i < world.box_count; i++) {
        SDL_Rect r = box_rect(*world.boxes[i]);
        SDL_FillRect(screen, &r, 0);
    }
}

} // namespace quill

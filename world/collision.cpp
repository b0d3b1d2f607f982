// Pushing the player's circle out of the boxes: one pass over the table in
// order, each box seeing the centre as the boxes before it left it.
#include "world/collision.h"

#include "world/box_table.h"
#include "world/world.h"

#include <cmath>

namespace quill {

void collide_circle_boxes(float *x, float *y, float r)
{
    for (int i = 0; i < world.box_count; i++) {
        const Box &box = *world.boxes[i];
        const float px = *x, py = *y;
        const float right = box.x + box.w, bottom = box.y + box.h;
        // Strict: a circle resting exactly on a box top does not touch it.
        if (!(px + r > box.x && px - r < right && py + r > box.y && py - r < bottom)) continue;

        const bool between_sides = box.x < px && px < right;
        const bool between_top_bottom = box.y < py && py < bottom;
        if (between_sides && between_top_bottom) continue; // got inside: not pushed out
        if (between_sides) {
            // Over or under the box: out through the nearer of top and bottom.
            *y = py >= box.y + (bottom - box.y) * 0.5f ? bottom + r : box.y - r;
        } else if (between_top_bottom) {
            *x = px >= box.x + (right - box.x) * 0.5f ? right + r : box.x - r;
        } else {
            // Off a corner. A centre exactly on the right edge is measured
            // against the left corner (and on the bottom edge against the
            // top one), which is usually out of reach.
            const float cx = px <= right ? box.x : right;
            const float cy = py > bottom ? bottom : box.y;
            const float dx = px - cx, dy = py - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // On the corner itself there is no direction to push along.
            if (d >= r || d == 0.0f) continue;
            *x = cx + dx / d * r;
            *y = cy + dy / d * r;
        }
    }
}

} // namespace quill

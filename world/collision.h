#pragma once

namespace quill {

// Pushes the circle's centre out of every box it overlaps, box by box in table
// order, one pass. Positional only: the caller derives velocities.
void collide_circle_boxes(float *x, float *y, float r);

} // namespace quill

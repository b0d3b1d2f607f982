#pragma once

namespace quill {

// Paints one whole frame into screen, back to front: white, the two fixed
// lines, the story, the player (black rim, grey inside), the boxes. No flip.
void draw_frame();

} // namespace quill

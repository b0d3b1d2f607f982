// The shortest pass a target that paces itself allows.
#pragma once

#include <SDL.h>

namespace quill {

// Above 300 frames a second the speed factor would sit on its lower clamp and
// the game would run fast; 5 ms a frame also leaves the core to others.
constexpr Uint32 shortest_frame_ms = 5;

// Sleeps until at least shortest_frame_ms have passed since the last return.
void wait_for_frame_floor();

} // namespace quill

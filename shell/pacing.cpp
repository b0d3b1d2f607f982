/*
 * Sleeps out whatever remains of shortest_frame_ms since the last pace ended, then records this
 * pace's end.
 */
#include "shell/pacing.h"

#include "shell/frame_loop.h"

namespace quill {

void wait_for_frame_floor()
{
    const Uint32 elapsed = SDL_GetTicks() - timing.last_pace_end;
    if (elapsed < shortest_frame_ms) SDL_Delay(shortest_frame_ms - elapsed);
    timing.last_pace_end = SDL_GetTicks();
}

} // namespace quill

#include "shell/pacing.h"

namespace quill {

void wait_for_frame_floor()
{
    static Uint32 last_frame_end = 0;
    const Uint32 elapsed = SDL_GetTicks() - last_frame_end;
    if (elapsed < shortest_frame_ms) SDL_Delay(shortest_frame_ms - elapsed);
    last_frame_end = SDL_GetTicks();
}

} // namespace quill

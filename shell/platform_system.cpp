#include "shell/platform.h"

#include <unistd.h>

namespace quill {

void pace_frame()
{
#ifndef QUILLOMERE_HANDHELD
    // Above 300 frames a second the factor would sit on its lower clamp and the
    // game would run fast; 5 ms a frame also leaves the desktop's core alone.
    constexpr Uint32 shortest_frame_ms = 5;
    static Uint32 last_frame_end = 0;
    const Uint32 elapsed = SDL_GetTicks() - last_frame_end;
    if (elapsed < shortest_frame_ms) SDL_Delay(shortest_frame_ms - elapsed);
    last_frame_end = SDL_GetTicks();
#endif
}

void hand_off_to_menu()
{
    // Where there is no menu program (any desktop) both calls fail and the
    // game's main returns 0.
    const int changed = chdir("/usr/gp2x");
    (void)changed;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char *>(nullptr));
}

} // namespace quill

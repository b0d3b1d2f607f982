// The libretro core's platform layer: the front end shows the frames, plays
// the sound, reads the pads and paces the passes; the core hands each pass's
// picture over and reads the RetroPad (pad.cpp). There is no menu program to
// return to: the front end's own menu is there.
#include "shell/platform.h"

#include "render/surface.h"
#include "shell/libretro/core.h"
#include "shell/own_sdl/own_sdl.h"

#include <cstring>

namespace quill {

LibretroCore core;

// The track and the trace let go, and the rest as before any game: pass 0,
// nothing held, the mixer closed.
void reset_platform()
{
    close_track();
    if (core.trace) std::fclose(core.trace);
    core = LibretroCore{};
}

void set_platform_hints() {}

// The front end asks for stereo 16-bit; the rate is the track's own, and a
// pass's samples fill the buffer.
const AudioFormat audio_format = {sample_rate, AUDIO_S16SYS, 2, max_pass_samples};

// The front end always has somewhere to show the picture.
const char *missing_display() { return nullptr; }

SDL_Surface *open_screen() { return SDL_SetVideoMode(screen_width, screen_height, 16, 0); }

void present_screen() { SDL_Flip(screen); }

// The 565 screen as it is: the front end was told the format at load.
void show_screen(SDL_Surface *surface)
{
    if (!front_end.video || surface->w != screen_width || surface->h != screen_height) return;
    constexpr size_t row_bytes = screen_width * sizeof front_end.picture[0];
    for (int y = 0; y < screen_height; y++)
        std::memcpy(&front_end.picture[y * screen_width],
                    static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch, row_bytes);
    front_end.video(front_end.picture, screen_width, screen_height, row_bytes);
}

// The front end calls retro_run once a frame; nothing waits here.
void pace_frame() {}

void hand_off_to_menu() {}

} // namespace quill

#include "shell/frame_loop.h"

#include "render/backdrop.h"
#include "render/font.h"
#include "render/frame.h"
#include "files/warn.h"
#include "render/surface.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume.h"
#include "world/box_table.h"
#include "world/player.h"
#include "world/world.h"

#include <SDL_mixer.h>
#include <cstdio>
#include <limits>

namespace quill {

Timing timing;
Uint32 (*read_clock)() = SDL_GetTicks;

void reset_timing() { timing = Timing{}; }

static void load_resources()
{
    load_font();
    start_music();
    reset_player();
}

// The state of a fresh process, so that a second start-up (a test's) begins
// where the first did.
static void reset_state()
{
    reset_timing();
    reset_buttons();
    reset_audio();
    reset_world();
    reset_warnings();
    reset_platform();
    reset_backdrop();
}

bool start_up()
{
    reset_state();
    if (const char *why = missing_display()) {
        std::fprintf(stderr, "quillomere: %s\n", why);
        return false;
    }
    set_platform_hints();
    SDL_Init(SDL_INIT_EVERYTHING);
    screen = open_screen();
    if (!screen) {
        std::fprintf(stderr, "quillomere: cannot open the screen: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_JoystickOpen(0);
    SDL_ShowCursor(0);
    load_settings();
    load_resources();
    load_level();
    return true;
}

// A quit event anywhere in the queue ends the game after this pass; every
// other event left over is dropped.
static void drain_events()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
        if (event.type == SDL_QUIT) timing.shutdown = 1;
}

void run_pass()
{
    const Sint32 now = static_cast<Sint32>(read_clock());
    timing.frame_ms = now - timing.last_ticks;
    timing.last_ticks = now;
    // A frame's length in ticks is 60 / fps. A 0 ms frame has fps +inf and
    // length 0, set as such rather than divided out.
    float factor = 0.0f;
    if (timing.frame_ms == 0) {
        timing.fps = std::numeric_limits<float>::infinity();
    } else {
        timing.fps = 1000.0f / static_cast<float>(timing.frame_ms);
        factor = 60.0f / timing.fps;
    }

    SDL_PumpEvents();
    translate_input(buttons.events);
    update_keys(buttons.events);
    if (update_player(factor, buttons_for_player())) timing.shutdown = 1;
    update_volume(factor);
    draw_frame();
    present_screen();
    drain_events();
}

void shut_down()
{
    save_settings();
    SDL_FreeSurface(screen);
    screen = nullptr;
    Mix_CloseAudio();
    SDL_Quit();
}

} // namespace quill

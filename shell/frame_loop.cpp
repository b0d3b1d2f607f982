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
#include <string>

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

// Every subsystem; an empty string, or SDL's reason when that failed. The
// game plays on without a sound device or pads, which the failure may be
// about (the missing sound is named when the mixer cannot open), so the
// rest is brought up without them; whether the picture came up shows when
// the screen is opened.
static std::string start_sdl()
{
    if (SDL_Init(SDL_INIT_EVERYTHING) == 0) return "";
    const std::string why = SDL_GetError();
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    return why.empty() ? "SDL_Init failed" : why;
}

bool start_up()
{
    reset_state();
    if (const char *why = missing_display()) {
        std::fprintf(stderr, "quillomere: %s\n", why);
        return false;
    }
    set_platform_hints();
    const std::string sdl_failed = start_sdl();
    screen = open_screen();
    if (!screen) {
        if (sdl_failed.empty())
            std::fprintf(stderr, "quillomere: cannot open the screen: %s\n", SDL_GetError());
        else
            std::fprintf(stderr, "quillomere: cannot start SDL: %s\n", sdl_failed.c_str());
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
    const Uint32 now = read_clock();
    // Subtracted as the unsigned clock it is: the difference stays right
    // where the signed value wraps, after 24.8 days of uptime.
    timing.frame_ms = static_cast<Sint32>(now - static_cast<Uint32>(timing.last_ticks));
    timing.last_ticks = static_cast<Sint32>(now);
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
    buttons.events.insert(buttons.events.begin(), buttons.replayed.begin(), buttons.replayed.end());
    buttons.replayed.clear();
    update_keys(buttons.events);
    if (update_player(factor, buttons_for_player())) timing.shutdown = 1;
    update_volume(factor);
    draw_frame();
    present_screen();
    drain_events();
}

// Frees what start_up made, in the opposite order, so that a second
// start-up in one process leaves nothing of the first behind.
void shut_down()
{
    save_settings();
    load_boxes(nullptr);
    stop_music();
    reset_backdrop();
    free_font();
    SDL_FreeSurface(screen);
    screen = nullptr;
    Mix_CloseAudio();
    SDL_Quit();
}

} // namespace quill

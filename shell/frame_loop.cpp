#include "shell/frame_loop.h"

#include "render/font.h"
#include "render/frame.h"
#include "render/surface.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume.h"
#include "world/box_table.h"
#include "world/player.h"

#include <SDL_mixer.h>
#include <cstdio>

namespace quill {

Sint32 last_ticks = 0;
Sint32 frame_ms = 0;
float fps = 0.0f;
unsigned char shutdown = 0;
Uint32 (*read_clock)() = SDL_GetTicks;

// This pass's button changes; kept between passes only for its storage.
static ButtonEvents button_events;

static void load_resources()
{
    load_font();
    start_music();
    reset_player();
}

bool start_up()
{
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
        if (event.type == SDL_QUIT) shutdown = 1;
}

void run_pass()
{
    const Sint32 now = static_cast<Sint32>(read_clock());
    frame_ms = now - last_ticks;
    last_ticks = now;
    fps = 1000.0f / static_cast<float>(frame_ms);

    SDL_PumpEvents();
    translate_input(button_events);
    update_keys(button_events);
    if (update_player(60.0f / fps, buttons_for_player())) shutdown = 1;
    update_volume(60.0f / fps);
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

// draw_screens: one picture of each screen as the game draws it, the body
// resting where a player walking in from the left would first stop (on
// screen 1, where it starts), for looking at the screens and for the
// contact sheet in docs/.
//
//   draw_screens OUT_DIR     (run where Media/ is; writes OUT_DIR/screenN.bmp;
//                             SDL_VIDEODRIVER=dummy runs it headless)
#include "render/font.h"
#include "render/frame.h"
#include "render/surface.h"
#include "world/box_table.h"
#include "world/player.h"

#include <SDL.h>

#include <cstdio>
#include <string>

using namespace quill;

namespace {

// The body on screen n: entered at the left edge's entry point (or at the
// start on screen 1) and left to settle for two seconds of 60 Hz passes.
void settle(int n)
{
    reset_world();
    world.level = n;
    load_level();
    world.player_x = n == first_level ? 160.0f : 23.0f;
    world.player_y = n == first_level ? 120.0f : 150.0f;
    for (int pass = 0; pass < 120 && world.level == n; pass++)
        update_player(1.0f, PlayerButtons{false, false, false, false});
    world.level = n;
    load_level();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: draw_screens OUT_DIR\n");
        return 2;
    }
    SDL_Init(SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(screen_width, screen_height, 16, SDL_SWSURFACE);
    if (!screen) {
        std::fprintf(stderr, "draw_screens: no 16-bit screen: %s\n", SDL_GetError());
        return 1;
    }
    load_font();
    int failures = 0;
    for (int n = first_level; n <= last_level; n++) {
        settle(n);
        draw_frame();
        const std::string out = std::string(argv[1]) + "/screen" + std::to_string(n) + ".bmp";
        if (SDL_SaveBMP(screen, out.c_str()) != 0) {
            std::fprintf(stderr, "draw_screens: cannot write %s\n", out.c_str());
            failures++;
        }
    }
    SDL_Quit();
    return failures ? 1 : 0;
}

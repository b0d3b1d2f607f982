// What one frame of the player's physics costs, against the collision it
// cannot do without.
//
//   bench_player [Google Benchmark options]
//   bench_player --frames N room|busy   N updates and N baseline collisions in
//                                       that room and nothing else, for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*player_frame*'
//            build-perf/bench_player --frames 10000 room
//   (likewise '*collide_frame*'); Ir of the function / N is the cost of one frame.
//
// The body rolls in a closed room drawn here (a floor, two walls, three
// platforms), so it never reaches a screen edge and no level is loaded: the
// stick changes side every 90 frames and A is pressed every 40, so the
// frames mix rolling, falling, landing and jumping. The busy room adds a
// field of 1200 one-pixel bricks in the top rows, out of the body's reach,
// to show what every extra box costs. The baseline is collide_circle_boxes on
// the same table from the same positions, the one call update_player makes
// that any physics would have to make.
#include "shell/keys.h"
#include "world/box_table.h"
#include "world/collision.h"
#include "world/player.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace quill;

namespace {

constexpr int room = 0, busy_room = 1;

void fill(SDL_Surface *s, int x, int y, int w, int h)
{
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &r, 1);
}

void build_room(int kind)
{
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 8, 0, 0, 0, 0);
    fill(s, 0, 215, 320, 25); // the floor
    fill(s, 0, 0, 30, 240);   // walls well inside the screen edges
    fill(s, 290, 0, 30, 240);
    fill(s, 70, 170, 60, 8); // platforms to land on and hit from below
    fill(s, 160, 140, 50, 8);
    fill(s, 230, 180, 40, 35); // a step
    if (kind == busy_room)
        for (int i = 0; i < 1200; i++) fill(s, 40 + (i % 120) * 2, 2 + (i / 120) * 2, 1, 1);
    load_boxes(s);
    SDL_FreeSurface(s);
}

// The buttons of frame n, as update_keys would leave them.
void press_for(long n)
{
    const bool right = (n / 90) % 2 == 0;
    buttons.keys[button_stick_right] = right ? (n % 90 == 0 ? key_pressed : key_held) : key_up;
    buttons.keys[button_stick_left] = right ? key_up : (n % 90 == 0 ? key_pressed : key_held);
    buttons.keys[button_a] = n % 40 < 3 ? (n % 40 == 0 ? key_pressed : key_held) : key_up;
}

void start(int kind)
{
    build_room(kind);
    reset_player();
    std::memset(buttons.keys, 0, sizeof buttons.keys);
}

__attribute__((noinline)) void player_frame(long n)
{
    press_for(n);
    update_player(1.0f, buttons_for_player());
}

// The collision of one frame, from where the body would have gone.
__attribute__((noinline)) float collide_frame(float x, float y)
{
    collide_circle_boxes(&x, &y, player_radius);
    return x + y;
}

// Where the collision of each of the player's frames starts: the body moved
// by its velocity after the stick and gravity of one tick.
std::vector<float> path_of(int kind, long frames)
{
    start(kind);
    std::vector<float> path;
    for (long n = 0; n < frames; n++) {
        press_for(n);
        float vx = world.player_vx;
        if (buttons.keys[button_stick_left]) vx -= 0.125f;
        if (buttons.keys[button_stick_right]) vx += 0.125f;
        path.push_back(world.player_x + vx);
        path.push_back(world.player_y + (world.player_vy + 0.07f));
        update_player(1.0f,
                      buttons_for_player()); // not player_frame: only the measured frames count
    }
    start(kind);
    return path;
}

void BM_UpdatePlayer(benchmark::State &state)
{
    start(static_cast<int>(state.range(0)));
    long n = 0;
    for (auto _ : state) {
        player_frame(n++);
        benchmark::DoNotOptimize(world.player_x);
    }
    state.counters["boxes"] = world.box_count;
    if (world.level != first_level) state.SkipWithError("the body left the room");
}

void BM_CollideBaseline(benchmark::State &state)
{
    const std::vector<float> path = path_of(static_cast<int>(state.range(0)), 3600);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collide_frame(path[i], path[i + 1]));
        i = (i + 2) % path.size();
    }
    state.counters["boxes"] = world.box_count;
}

BENCHMARK(BM_UpdatePlayer)->Arg(room)->Arg(busy_room);
BENCHMARK(BM_CollideBaseline)->Arg(room)->Arg(busy_room);

int run_frames(long frames, int kind)
{
    const std::vector<float> path = path_of(kind, frames);
    for (long n = 0; n < frames; n++) player_frame(n);
    float sum = 0;
    for (long n = 0; n < frames; n++) sum += collide_frame(path[2 * n], path[2 * n + 1]);
    std::printf("%ld player frames and %ld collisions over %d boxes (%g)\n", frames, frames,
                world.box_count, static_cast<double>(sum));
    return world.level == first_level ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--frames") == 0)
        return run_frames(std::strtol(argv[2], nullptr, 10),
                          std::strcmp(argv[3], "busy") == 0 ? busy_room : room);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

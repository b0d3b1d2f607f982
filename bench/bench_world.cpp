// What a screen change and the per-frame collision cost.
//
//   bench_world [Google Benchmark options]
//   bench_world --once   (for callgrind: each operation a fixed number of times)
//
// Level loading is measured against the least any loader must do: IMG_Load of
// the same bitmap plus one loop reading each of its pixels once. The bitmaps
// are drawn here (floors, steps, platforms, a slope, a wall) and written to a
// scratch directory, 24-bit as the level bitmaps are saved and 8-bit
// palettized. Under callgrind,
//   valgrind --tool=callgrind --callgrind-out-file=OUT build/bench_world --once
//   callgrind_annotate --inclusive=yes OUT | grep '_of<\|_over<'
// gives the instructions of each operation per bitmap; divide by the counts
// it prints.
#include "render/surface.h"
#include "world/box_table.h"
#include "world/collision.h"
#include "world/player.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <sys/stat.h>

using namespace quill;

namespace {

constexpr int level_24 = 1, level_8 = 2, level_full = 3;
constexpr int load_repeats = 20, collide_repeats = 2000;

void fill(SDL_Surface *s, int x, int y, int w, int h)
{
    SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, 40, 40, 40));
}

// A screen as a level is drawn: a floor with a pit, steps up to a ledge,
// floating platforms, a slope drawn pixel by pixel, a wall with a doorway,
// and a few loose bricks.
void draw_level(SDL_Surface *s)
{
    fill(s, 0, 225, 140, 15);
    fill(s, 170, 225, 150, 15);
    for (int i = 0; i < 6; i++) fill(s, 10 + 12 * i, 213 - 12 * i, 130 - 12 * i, 12);
    fill(s, 90, 140, 60, 6);
    for (int i = 0; i < 4; i++) fill(s, 150 + 40 * i, 180 - 25 * i, 30, 5);
    for (int i = 0; i < 60; i++) fill(s, 200 + i, 224 - i / 2, 2, 1 + i / 2);
    fill(s, 300, 0, 20, 150);
    fill(s, 300, 190, 20, 35);
    for (int i = 0; i < 12; i++) fill(s, 20 + 23 * i, 30 + (i % 3) * 9, 7 + i % 4, 4);
}

// Isolated pixels, each its own box: the most a table can hold.
void draw_full(SDL_Surface *s)
{
    for (int y = 0; y < 240; y += 2)
        for (int x = (y / 2) % 2; x < 320; x += 2) fill(s, x, y, 1, 1);
}

bool write_bitmap(int number, int bits, void (*draw)(SDL_Surface *))
{
    SDL_Surface *s = bits == 8 ? SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 8, 0, 0, 0, 0)
                               : SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0xFF0000,
                                                      0x00FF00, 0x0000FF, 0);
    if (!s) return false;
    if (bits == 8) {
        SDL_Color colours[2] = {{0, 0, 0, 0}, {40, 40, 40, 0}}; // index 0 empty, 1 solid
        SDL_SetColors(s, colours, 0, 2);
    }
    SDL_FillRect(s, nullptr, 0);
    draw(s);
    const std::string path = "Media/level" + std::to_string(number) + ".bmp";
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

std::string path_of(int number) { return "Media/level" + std::to_string(number) + ".bmp"; }

// The baseline: load the bitmap and look at each pixel once, with the read
// inlined for the image's depth as load_level does it.
template <int Bytes> long count_solid(const SDL_Surface *s)
{
    long solid = 0;
    for (int y = 0; y < s->h; y++) {
        const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x++, p += Bytes) {
            Uint32 v = p[0];
            if (Bytes > 1) v |= p[1];
            if (Bytes > 2) v |= p[2];
            if (Bytes > 3) v |= p[3];
            solid += v != 0;
        }
    }
    return solid;
}

__attribute__((noinline)) long once_baseline(const char *path)
{
    SDL_Surface *s = IMG_Load(path);
    if (!s) return -1;
    long solid = 0;
    switch (s->format->BytesPerPixel) {
    case 1: solid = count_solid<1>(s); break;
    case 2: solid = count_solid<2>(s); break;
    case 3: solid = count_solid<3>(s); break;
    default: solid = count_solid<4>(s); break;
    }
    SDL_FreeSurface(s);
    return solid;
}

__attribute__((noinline)) void once_load_level(int number)
{
    world.level = number;
    load_level();
}

// The body swept along a path over the screen, so that all three cases and
// the broad test's misses come up in their usual mix.
struct Sweep {
    float x = 15, y = 20;
    void next()
    {
        x += 7.3f;
        if (x > 305) x -= 290, y += 11.1f;
        if (y > 225) y -= 205;
    }
};

__attribute__((noinline)) float once_collide(Sweep &sweep)
{
    float x = sweep.x, y = sweep.y;
    collide_circle_boxes(&x, &y, player_radius);
    sweep.next();
    return x + y;
}

void BM_ReadBaseline(benchmark::State &state)
{
    const std::string path = path_of(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(once_baseline(path.c_str()));
}

void BM_LoadLevel(benchmark::State &state)
{
    for (auto _ : state) once_load_level(static_cast<int>(state.range(0)));
    state.counters["boxes"] = world.box_count;
}

void BM_Collide(benchmark::State &state)
{
    once_load_level(static_cast<int>(state.range(0)));
    Sweep sweep;
    for (auto _ : state) benchmark::DoNotOptimize(once_collide(sweep));
    state.counters["boxes"] = world.box_count;
}

BENCHMARK(BM_ReadBaseline)->Arg(level_24)->Arg(level_8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLevel)->Arg(level_24)->Arg(level_8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Collide)->Arg(level_24)->Arg(level_full);

// Separate functions per bitmap (noipa: not folded into one), so that
// callgrind counts each on its own.
template <int Number> __attribute__((noipa)) long once_baseline_of()
{
    return once_baseline(path_of(Number).c_str());
}
template <int Number> __attribute__((noipa)) void once_load_level_of() { once_load_level(Number); }
template <int Number> __attribute__((noipa)) float once_collide_over(Sweep &sweep)
{
    return once_collide(sweep);
}

template <int Number> long once_level()
{
    long sink = 0;
    for (int i = 0; i < load_repeats; i++) sink += once_baseline_of<Number>();
    for (int i = 0; i < load_repeats; i++) once_load_level_of<Number>();
    std::printf("level %d: %d boxes, %d loads and %d baseline reads\n", Number, world.box_count,
                load_repeats, load_repeats);
    Sweep sweep;
    float sum = 0;
    for (int i = 0; i < collide_repeats; i++) sum += once_collide_over<Number>(sweep);
    std::printf("level %d: %d collisions over %d boxes\n", Number, collide_repeats,
                world.box_count);
    return sink + static_cast<long>(sum);
}

void run_once()
{
    const long sink = once_level<level_24>() + once_level<level_8>() + once_level<level_full>();
    std::printf("(%ld)\n", sink);
}

} // namespace

int main(int argc, char **argv)
{
    char dir[] = "/tmp/quillomere-bench-XXXXXX";
    char here[4096];
    if (!mkdtemp(dir) || !getcwd(here, sizeof here) || chdir(dir) != 0) return 1;
    mkdir("Media", 0755);
    int status = 1;
    if (write_bitmap(level_24, 24, draw_level) && write_bitmap(level_8, 8, draw_level) &&
        write_bitmap(level_full, 8, draw_full)) {
        if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
            run_once();
        } else {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        status = 0;
    }
    for (int number : {level_24, level_8, level_full}) std::remove(path_of(number).c_str());
    rmdir("Media");
    if (chdir(here) == 0) rmdir(dir);
    return status;
}

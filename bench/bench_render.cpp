// The renderer's cost: triangles, the polygon, text, and a whole frame of
// screen 4 (the most text) against a baseline that makes only the calls that
// frame cannot do without: one full-screen fill, the same 6x10 colour-keyed
// glyph blits, the polygons' spans and one fill per box. SDL_Flip is the
// display layer's cost and is measured on its own.
//
//   bench_render [benchmark options]      Google Benchmark timings
//   bench_render --frames N frame|base|floor|flip   N frames (baselines with the
//                             fan's spans or one span per polygon row, flips)
//                             and nothing else, for instruction counts:
//   valgrind --tool=callgrind --toggle-collect=quill_bench_frames
//            bench_render --frames 200 frame        (likewise with "base")
//   then Ir of quill_bench_frames / N is the cost of one frame.
#include "render/font.h"
#include "render/frame.h"
#include "render/polygon.h"
#include "render/story.h"
#include "render/surface.h"
#include "render/triangle.h"
#include "world/box_table.h"
#include "world/player.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quill;

namespace {

struct Blit {
    SDL_Rect source;
    Sint16 x, y;
};

struct Fill {
    SDL_Rect rect;
    Uint32 colour;
};

// Everything the baseline needs, worked out once from the real frame.
struct Baseline {
    std::vector<Blit> glyph_blits;
    std::vector<Fill> polygon_spans; // the fan's: one per row of each triangle
    std::vector<Fill> polygon_rows;  // the least: one per row of each polygon
    std::vector<SDL_Rect> box_fills;
} baseline;

void open_screen_4()
{
    static bool opened = false;
    if (opened) return;
    opened = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(SOURCE_DIR) != 0) std::perror(SOURCE_DIR);
    SDL_Init(SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    load_font();
    world.level = 4;
    load_level();
    // In the air below the text, clear of the boxes, tilted.
    world.player_x = 60.0f;
    world.player_y = 95.0f;
    world.player_angle = 0.4f;
    world.player_sides = 4;
}

void add_text(int x, int y, const char *text)
{
    for (int i = 0; text[i]; i++)
        baseline.glyph_blits.push_back({glyphs[static_cast<unsigned char>(text[i])],
                                        static_cast<Sint16>(x + 6 * i), static_cast<Sint16>(y)});
}

// The rows of whatever was drawn on the scratch surface, one span per row (a
// convex shape has no gaps): read back, so the baseline holds no copy of the
// rasteriser.
void add_spans(SDL_Surface *scratch, std::vector<Fill> &spans, Uint32 colour)
{
    for (int y = 0; y < scratch->h; y++) {
        int left = -1, right = -1;
        for (int x = 0; x < scratch->w; x++)
            if (get_pixel(scratch, x, y)) {
                if (left < 0) left = x;
                right = x;
            }
        if (left >= 0)
            spans.push_back({{static_cast<Sint16>(left), static_cast<Sint16>(y),
                              static_cast<Uint16>(right - left + 1), 1},
                             colour});
    }
}

void prepare_baseline()
{
    open_screen_4();
    if (!baseline.glyph_blits.empty()) return;
    add_text(5, 5, credit_line);
    add_text(5, 15, exit_hint);
    const StoryScreen &page = story_lines[4];
    for (int k = 0; k < page.line_count; k++) add_text(20, 35 + 10 * k, page.lines[k]);

    SDL_Surface *scratch =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    const int cx = static_cast<int>(world.player_x), cy = static_cast<int>(world.player_y);
    const float radii[2] = {15.0f, 12.0f};
    const Uint32 colours[2] = {SDL_MapRGB(screen->format, 0, 0, 0),
                               SDL_MapRGB(screen->format, 175, 175, 175)};
    for (int p = 0; p < 2; p++) {
        RimPoint rim[polygon_max_rim];
        place_rim_points(cx, cy, world.player_sides, radii[p], world.player_angle, rim);
        // The fan: one span per row of each triangle (the doubled row of a
        // flat bottom is left out, in the baseline's favour).
        for (int i = 0; i < world.player_sides; i++) {
            SDL_FillRect(scratch, nullptr, 0);
            draw_triangle(scratch, static_cast<Sint16>(cx), static_cast<Sint16>(cy),
                          static_cast<Sint16>(rim[i].x), static_cast<Sint16>(rim[i].y),
                          static_cast<Sint16>(rim[i + 1].x), static_cast<Sint16>(rim[i + 1].y), 1);
            add_spans(scratch, baseline.polygon_spans, colours[p]);
        }
        SDL_FillRect(scratch, nullptr, 0);
        draw_polygon(scratch, cx, cy, world.player_sides, radii[p], world.player_angle, 1);
        add_spans(scratch, baseline.polygon_rows, colours[p]);
    }
    SDL_FreeSurface(scratch);

    for (int i = 0; i < world.box_count; i++)
        baseline.box_fills.push_back(
            {static_cast<Sint16>(world.boxes[i]->x), static_cast<Sint16>(world.boxes[i]->y),
             static_cast<Uint16>(world.boxes[i]->w), static_cast<Uint16>(world.boxes[i]->h)});
}

void draw_baseline(const std::vector<Fill> &polygon_spans)
{
    SDL_Rect whole = {0, 0, 320, 240};
    SDL_FillRect(screen, &whole, 0xFFFF);
    for (Blit &b : baseline.glyph_blits) {
        SDL_Rect at = {b.x, b.y, 0, 0};
        SDL_UpperBlit(font_image, &b.source, screen, &at);
    }
    for (const Fill &f : polygon_spans) {
        SDL_Rect r = f.rect;
        SDL_FillRect(screen, &r, f.colour);
    }
    for (SDL_Rect &r : baseline.box_fills) SDL_FillRect(screen, &r, 0);
}

} // namespace

// Named plainly so that callgrind's --toggle-collect can find them.
enum Measured { baseline_frame, floor_frame, whole_frame, flip };

extern "C" __attribute__((noinline)) void quill_bench_frames(int n, int what)
{
    for (int i = 0; i < n; i++) {
        if (what == whole_frame)
            draw_frame();
        else if (what == baseline_frame)
            draw_baseline(baseline.polygon_spans);
        else if (what == floor_frame)
            draw_baseline(baseline.polygon_rows);
        else
            SDL_Flip(screen);
    }
}

static void BM_Triangle(benchmark::State &state)
{
    open_screen_4();
    // One quarter of the player's square, and one over most of the screen.
    const bool big = state.range(0) != 0;
    for (auto _ : state) {
        if (big)
            draw_triangle(screen, 10, 5, 310, 120, 40, 235, 0);
        else
            draw_triangle(screen, 100, 100, 85, 100, 100, 115, 0);
    }
    state.SetLabel(big ? "230 rows" : "16 rows");
}
BENCHMARK(BM_Triangle)->Arg(0)->Arg(1);

static void BM_Polygon(benchmark::State &state)
{
    open_screen_4();
    const int sides = static_cast<int>(state.range(0));
    float angle = 0.0f;
    for (auto _ : state) {
        draw_polygon(screen, 160, 120, sides, 15.0f, angle, 0);
        angle += 0.01f;
    }
}
BENCHMARK(BM_Polygon)->Arg(4)->Arg(20);

static void BM_Text(benchmark::State &state)
{
    open_screen_4();
    const char *line = story_lines[6].lines[1]; // 46 characters, the longest
    for (auto _ : state) draw_text(20, 45, line, align_left);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(line)));
}
BENCHMARK(BM_Text);

static void BM_FrameScreen4(benchmark::State &state)
{
    prepare_baseline();
    for (auto _ : state) quill_bench_frames(1, whole_frame);
}
BENCHMARK(BM_FrameScreen4);

// Arg 0: the fan's spans; arg 1: one span per polygon row, the least any
// polygon fill could make.
static void BM_BaselineScreen4(benchmark::State &state)
{
    prepare_baseline();
    const bool rows = state.range(0) != 0;
    for (auto _ : state) quill_bench_frames(1, rows ? floor_frame : baseline_frame);
    const size_t spans = (rows ? baseline.polygon_rows : baseline.polygon_spans).size();
    state.SetLabel(std::to_string(baseline.glyph_blits.size()) + " blits, " +
                   std::to_string(spans) + " spans, " + std::to_string(baseline.box_fills.size()) +
                   " boxes");
}
BENCHMARK(BM_BaselineScreen4)->Arg(0)->Arg(1);

static void BM_Flip(benchmark::State &state)
{
    open_screen_4();
    draw_frame();
    for (auto _ : state) SDL_Flip(screen);
    state.SetLabel("dummy video driver");
}
BENCHMARK(BM_Flip);

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--frames") == 0) {
        prepare_baseline();
        const int what = std::strcmp(argv[3], "frame") == 0   ? whole_frame
                         : std::strcmp(argv[3], "flip") == 0  ? flip
                         : std::strcmp(argv[3], "floor") == 0 ? floor_frame
                                                              : baseline_frame;
        quill_bench_frames(std::atoi(argv[2]), what);
        SDL_Quit();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}

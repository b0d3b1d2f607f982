// frame_floor: the least a frame of the game can cost, for comparison with the
// real frame under callgrind (bench/frame_cost.sh runs both).
//
//   frame_floor TRACE [FRAMES [SHOT.bmp]]
//
// TRACE is a trace CSV of the replay runner (--trace). For each of its rows
// (the first FRAMES rows when given) frame_floor paints the frame the game
// painted in that pass with only the calls no renderer can do without: one
// white fill of the screen, one colour-keyed 6x10 glyph blit per character
// the game shows on that screen (the credit line, the exit hint and the
// screen's story), one fill per row run of the black polygon and one of the
// grey polygon, and one fill per box. On a change of screen it builds the
// boxes with the game's own load_level. Everything that can be worked out
// before the frame (the polygons' row runs, the glyph rectangles, the colours)
// is worked out beforehand, outside floor_frame, which is the function to
// count (callgrind --collect-atstart=no --toggle-collect='floor_frame*').
// SDL_Flip follows each frame, outside floor_frame. SHOT.bmp receives the
// last frame, to hold next to the replay runner's --shot of the same pass. Runs in a directory that
// has Media/, on SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise.
#include "render/font.h"
#include "render/polygon.h"
#include "render/story.h"
#include "render/surface.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quill;

struct TraceRow {
    int level;
    float x, y, angle;
    int sides;
};

// The runs of one pass: outer (black) runs first, then inner (grey) ones.
struct FloorFrame {
    int level;
    std::size_t first_run, black_runs, grey_runs;
};

static std::vector<SDL_Rect> runs;                         // all frames' polygon row runs
static std::vector<SDL_Rect> glyph_source[last_level + 1]; // per screen, one per character
static std::vector<SDL_Rect> glyph_place[last_level + 1];
static Uint32 white, black, grey;

// The boxes of the screen on show, as the rectangles the game fills.
static std::vector<SDL_Rect> box_rects;
static int boxes_level = 0;

static bool read_trace(const char *path, std::size_t limit, std::vector<TraceRow> *rows)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    std::getline(in, line); // the header
    while (rows->size() < limit && std::getline(in, line)) {
        // ms,level,x,y,vx,vy,angle,sides,...
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) fields.push_back(cell);
        if (fields.size() < 8) return false;
        TraceRow row;
        row.level = std::atoi(fields[1].c_str());
        row.x = std::strtof(fields[2].c_str(), nullptr);
        row.y = std::strtof(fields[3].c_str(), nullptr);
        row.angle = std::strtof(fields[6].c_str(), nullptr);
        row.sides = std::atoi(fields[7].c_str());
        rows->push_back(row);
    }
    return true;
}

// The row runs of one filled polygon, found by filling it into a scratch
// 8-bit surface of the screen's size (so they are clipped as the screen
// clips) and reading the rows back.
static void add_polygon_runs(SDL_Surface *scratch, int cx, int cy, int sides, float radius,
                             float angle)
{
    const int reach = static_cast<int>(radius) + 2;
    const int top = cy - reach < 0 ? 0 : cy - reach;
    const int bottom = cy + reach >= screen_height ? screen_height - 1 : cy + reach;
    const int left = cx - reach < 0 ? 0 : cx - reach;
    const int right = cx + reach >= screen_width ? screen_width - 1 : cx + reach;
    for (int y = top; y <= bottom; y++)
        std::memset(static_cast<Uint8 *>(scratch->pixels) + y * scratch->pitch, 0,
                    static_cast<std::size_t>(scratch->pitch));
    draw_polygon(scratch, cx, cy, sides, radius, angle, 1);
    for (int y = top; y <= bottom; y++) {
        const Uint8 *row = static_cast<const Uint8 *>(scratch->pixels) + y * scratch->pitch;
        int x = left;
        while (x <= right) {
            if (!row[x]) {
                x++;
                continue;
            }
            const int start = x;
            while (x <= right && row[x]) x++;
            SDL_Rect r;
            r.x = static_cast<Sint16>(start);
            r.y = static_cast<Sint16>(y);
            r.w = static_cast<Uint16>(x - start);
            r.h = 1;
            runs.push_back(r);
        }
    }
}

static void add_text(int level_number, int x, int y, const char *text)
{
    for (int i = 0; text[i]; i++) {
        const unsigned char code = static_cast<unsigned char>(text[i]);
        SDL_Rect place = {static_cast<Sint16>(x + glyph_width * i), static_cast<Sint16>(y), 0, 0};
        glyph_source[level_number].push_back(glyphs[code]);
        glyph_place[level_number].push_back(place);
    }
}

static void prepare_text()
{
    for (int n = first_level; n <= last_level; n++) {
        add_text(n, 5, 5, credit_line);
        add_text(n, 5, 15, exit_hint);
        for (int k = 0; k < story_lines[n].line_count; k++)
            add_text(n, 20, 35 + 10 * k, story_lines[n].lines[k]);
    }
}

// The counted frame: the calls every renderer of this picture has to make.
__attribute__((noinline)) void floor_frame(const FloorFrame &frame)
{
    if (frame.level != boxes_level) {
        boxes_level = frame.level;
        world.level = frame.level;
        load_level();
        box_rects.clear();
        for (int i = 0; i < world.box_count; i++) {
            const Box &b = *world.boxes[i];
            box_rects.push_back({static_cast<Sint16>(b.x), static_cast<Sint16>(b.y),
                                 static_cast<Uint16>(b.w), static_cast<Uint16>(b.h)});
        }
    }
    SDL_Rect whole = {0, 0, screen_width, screen_height};
    SDL_FillRect(screen, &whole, white);

    const bool story = frame.level >= first_level && frame.level <= last_level;
    const std::vector<SDL_Rect> &sources = glyph_source[story ? frame.level : first_level];
    const std::vector<SDL_Rect> &places = glyph_place[story ? frame.level : first_level];
    for (std::size_t i = 0; i < sources.size(); i++) {
        SDL_Rect source = sources[i], place = places[i]; // the blit clips them in place
        SDL_UpperBlit(font_image, &source, screen, &place);
    }

    const SDL_Rect *run = runs.data() + frame.first_run;
    for (std::size_t i = 0; i < frame.black_runs; i++, run++) {
        SDL_Rect r = *run;
        SDL_FillRect(screen, &r, black);
    }
    for (std::size_t i = 0; i < frame.grey_runs; i++, run++) {
        SDL_Rect r = *run;
        SDL_FillRect(screen, &r, grey);
    }
    for (SDL_Rect r : box_rects) SDL_FillRect(screen, &r, 0);
}

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: frame_floor TRACE [FRAMES [SHOT.bmp]]\n");
        return 2;
    }
    const std::size_t limit =
        argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : static_cast<std::size_t>(-1);
    std::vector<TraceRow> rows;
    if (!read_trace(argv[1], limit, &rows)) {
        std::fprintf(stderr, "frame_floor: cannot read trace %s\n", argv[1]);
        return 2;
    }

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    screen = SDL_SetVideoMode(screen_width, screen_height, 16, SDL_SWSURFACE);
    if (!screen) {
        std::fprintf(stderr, "frame_floor: cannot open the screen: %s\n", SDL_GetError());
        return 1;
    }
    load_font();
    if (!font_image) return 1;
    white = SDL_MapRGB(screen->format, 255, 255, 255);
    black = SDL_MapRGB(screen->format, 0, 0, 0);
    grey = SDL_MapRGB(screen->format, 175, 175, 175);
    prepare_text();

    SDL_Surface *scratch =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, 8, 0, 0, 0, 0);
    std::vector<FloorFrame> frames;
    for (const TraceRow &row : rows) {
        // The game's own truncation of the centre.
        const int cx = static_cast<int>(row.x), cy = static_cast<int>(row.y);
        FloorFrame frame;
        frame.level = row.level;
        frame.first_run = runs.size();
        add_polygon_runs(scratch, cx, cy, row.sides, 15.0f, row.angle);
        frame.black_runs = runs.size() - frame.first_run;
        add_polygon_runs(scratch, cx, cy, row.sides, 12.0f, row.angle);
        frame.grey_runs = runs.size() - frame.first_run - frame.black_runs;
        frames.push_back(frame);
    }
    SDL_FreeSurface(scratch);

    for (const FloorFrame &frame : frames) {
        floor_frame(frame);
        SDL_Flip(screen);
    }
    if (argc == 4 && SDL_SaveBMP(screen, argv[3]) != 0)
        std::fprintf(stderr, "frame_floor: cannot write %s\n", argv[3]);
    std::printf("%zu frames\n", frames.size());
    SDL_Quit();
    return 0;
}

// check_levels: checks the thirteen level bitmaps against what the game needs
// of them, and checks replay traces against the boxes.
//
//   check_levels                 table of the screens in Media/; exit 1 on a fault
//   check_levels --trace FILE    exit 1 if any row of a replay trace has the
//                                body's centre strictly inside a box
//   check_levels --escape [--ms LIST]
//                                exit 1 if the body, put down anywhere on a
//                                screen or rolled in from an edge, cannot leave
//                                it both ways with simple use of the stick and
//                                jump, or jams in place (tools/level_checks/
//                                escape.h); at 16 and 33 ms unless told
//   check_levels --reach [--ms LIST] [--quick] [--cell XY,V] [--per-cell K]
//                        [--screens LAST] [--spare N] [--route N FILE]
//                                exit 1 if the body, played from the start
//                                with any input at the frame times of LIST
//                                (default 5,7,16,33 ms), gets its top within
//                                two pixels (plus N) of a screen's last story
//                                line (tools/level_checks/reach.h); --route
//                                writes the inputs to screen N's highest top
//                                as a replay script
//
// Run it where Media/ is (the repo root). Per screen the table gives the box
// count (from the game's own load_level), the floor at the left and right
// edges, and faults: a solid pixel where the credit, the exit hint or the
// story is written (y < 85); an edge with no flat floor across the strip a
// body lands on when it walks in from the neighbour (x 0..47 on the left,
// 272..319 on the right); an edge whose floor is not at the height of the
// neighbour's; on screen 1, ground missing under the start (160, 120) or
// solid pixels where the body starts.
#include "render/story.h"
#include "tools/level_checks/escape.h"
#include "tools/level_checks/reach.h"
#include "tools/level_checks/screens.h"
#include "render/surface.h"
#include "shell/keys.h"
#include "world/box_table.h"
#include "world/player.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quill;

namespace {

constexpr int screen_count = 13;
constexpr int text_bottom = 85; // the story's last line ends at y 75; keep a margin
constexpr int landing_strip = 48;
constexpr int start_x = 160, start_y = 120;
constexpr int no_floor = -1, uneven = -2;

std::string level_path(int n) { return "Media/level" + std::to_string(n) + ".bmp"; }

struct Screen {
    bool loaded = false;
    int boxes = 0;
    int left_floor = no_floor, right_floor = no_floor;
    int text_pixels = 0;
    std::vector<std::string> faults;
};

// The floor a body walking along column x stands on: the top of the solid
// run that holds the column's bottom pixel (a band above it, under the
// words, is a ceiling); no_floor when the bottom pixel is empty.
int top_of_column(SDL_Surface *image, int x)
{
    int y = image->h - 1;
    if (get_pixel(image, x, y) == 0) return no_floor;
    while (y > 0 && get_pixel(image, x, y - 1) != 0) y--;
    return y;
}

// The floor of a strip of columns: their common top, or no_floor / uneven.
int strip_floor(SDL_Surface *image, int x0, int x1)
{
    const int floor = top_of_column(image, x0);
    for (int x = x0 + 1; x <= x1; x++)
        if (top_of_column(image, x) != floor) return uneven;
    return floor;
}

std::string floor_text(int floor)
{
    if (floor == no_floor) return "none";
    if (floor == uneven) return "uneven";
    return std::to_string(floor);
}

Screen check_screen(int n)
{
    Screen s;
    const std::string path = level_path(n);
    SDL_Surface *image = IMG_Load(path.c_str());
    if (!image) {
        s.faults.push_back("cannot load " + path);
        return s;
    }
    s.loaded = true;
    if (image->w != screen_width || image->h != screen_height) {
        s.faults.push_back("size " + std::to_string(image->w) + "x" + std::to_string(image->h) +
                           ", want 320x240");
        SDL_FreeSurface(image);
        return s;
    }
    SDL_LockSurface(image);
    for (int y = 0; y < text_bottom; y++)
        for (int x = 0; x < image->w; x++)
            if (get_pixel(image, x, y) != 0) s.text_pixels++;
    if (s.text_pixels)
        s.faults.push_back(std::to_string(s.text_pixels) + " solid pixel(s) in the text rows");
    s.left_floor = strip_floor(image, 0, landing_strip - 1);
    s.right_floor = strip_floor(image, image->w - landing_strip, image->w - 1);
    if (n > 1 && s.left_floor < 0)
        s.faults.push_back("left edge: " + floor_text(s.left_floor) + " floor");
    if (n < screen_count && s.right_floor < 0)
        s.faults.push_back("right edge: " + floor_text(s.right_floor) + " floor");
    if (n == 1) {
        int inside = 0;
        for (int y = start_y - 15; y <= start_y + 15; y++)
            for (int x = start_x - 15; x <= start_x + 15; x++)
                if ((x - start_x) * (x - start_x) + (y - start_y) * (y - start_y) <= 225 &&
                    get_pixel(image, x, y) != 0)
                    inside++;
        if (inside) s.faults.push_back("solid pixels where the body starts");
        const int ground = top_of_column(image, start_x);
        if (ground == no_floor || ground > screen_height - 1)
            s.faults.push_back("no ground under the start");
    }
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);

    world.level = n;
    load_level();
    s.boxes = world.box_count;
    return s;
}

int check_table()
{
    std::vector<Screen> screens(screen_count + 1);
    for (int n = 1; n <= screen_count; n++) screens[static_cast<size_t>(n)] = check_screen(n);
    for (int n = 1; n < screen_count; n++) {
        Screen &here = screens[static_cast<size_t>(n)];
        Screen &next = screens[static_cast<size_t>(n + 1)];
        if (here.right_floor >= 0 && next.left_floor >= 0 && here.right_floor != next.left_floor)
            here.faults.push_back("right edge at y " + std::to_string(here.right_floor) +
                                  ", screen " + std::to_string(n + 1) + " starts at y " +
                                  std::to_string(next.left_floor));
    }
    std::printf("screen  boxes  left floor  right floor  text pixels  faults\n");
    int faults = 0, boxes = 0;
    for (int n = 1; n <= screen_count; n++) {
        const Screen &s = screens[static_cast<size_t>(n)];
        std::string list;
        for (const std::string &f : s.faults) list += (list.empty() ? "" : "; ") + f;
        std::printf("%6d  %5d  %10s  %11s  %11d  %s\n", n, s.boxes,
                    floor_text(s.left_floor).c_str(), floor_text(s.right_floor).c_str(),
                    s.text_pixels, list.empty() ? "-" : list.c_str());
        faults += static_cast<int>(s.faults.size());
        boxes += s.boxes;
    }
    std::printf("total boxes %d, faults %d\n", boxes, faults);
    return faults ? 1 : 0;
}

// The trace rows are "ms,level,x,y,..."; the boxes are rebuilt with the
// game's load_level whenever the level changes from row to row.
int check_trace(const char *path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "check_levels: cannot read %s\n", path);
        return 2;
    }
    std::string line;
    std::getline(in, line); // header
    int loaded = 0, rows = 0, inside = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string ms, lv, xs, ys;
        if (!std::getline(fields, ms, ',') || !std::getline(fields, lv, ',') ||
            !std::getline(fields, xs, ',') || !std::getline(fields, ys, ',')) {
            std::fprintf(stderr, "check_levels: %s: bad row %d\n", path, rows + 2);
            return 2;
        }
        rows++;
        const int n = std::atoi(lv.c_str());
        const float x = std::strtof(xs.c_str(), nullptr), y = std::strtof(ys.c_str(), nullptr);
        if (n != loaded) {
            world.level = n;
            load_level();
            loaded = n;
        }
        for (int i = 0; i < world.box_count; i++) {
            const Box &b = *world.boxes[i];
            if (b.x < x && x < b.x + b.w && b.y < y && y < b.y + b.h) {
                if (inside < 10)
                    std::printf("%s: at %s ms on screen %d the centre (%g, %g) is inside the box "
                                "(%g, %g, %g, %g)\n",
                                path, ms.c_str(), n, static_cast<double>(x), static_cast<double>(y),
                                static_cast<double>(b.x), static_cast<double>(b.y),
                                static_cast<double>(b.w), static_cast<double>(b.h));
                inside++;
                break;
            }
        }
    }
    std::printf("%s: %d rows, %d with the centre inside a box\n", path, rows, inside);
    return inside || rows == 0 ? 1 : 0;
}

int check_escape(const std::vector<int> &frame_times)
{
    ScreenBoxes screens;
    load_all_screens(&screens);
    int starts = 0, faults = 0;
    for (int ms : frame_times) {
        for (int n = first_level; n <= last_level; n++) {
            const EscapeResult r = check_escapes(&screens, n, ms);
            starts += r.starts;
            faults += static_cast<int>(r.faults.size());
            for (std::size_t i = 0; i < r.faults.size() && i < 5; i++) {
                const EscapeFault &f = r.faults[i];
                std::printf(
                    "screen %d at %d ms: from (%.2f, %.2f) moving (%.2f, %.2f) the body %s\n", n,
                    ms, static_cast<double>(f.x), static_cast<double>(f.y),
                    static_cast<double>(f.vx), static_cast<double>(f.vy), f.what.c_str());
            }
            if (r.faults.size() > 5)
                std::printf("screen %d at %d ms: %zu more\n", n, ms, r.faults.size() - 5);
        }
    }
    let_go_of_screens(&screens);
    std::printf("%d starts, %d faults\n", starts, faults);
    return faults ? 1 : 0;
}

// The first story line is drawn at y 35 and is ten rows high; each further
// line is ten rows lower. Nothing of the body may come within two pixels of
// the last line's bottom row: its top row, int(y) - 15, must stay at or below
// that row + 3.
constexpr float quick_cell_xy = 2.0f, quick_cell_v = 0.5f;
constexpr int story_last_row = 44, story_line_height = 10, story_margin = 3;

int lowest_allowed_top(int n)
{
    return story_last_row + story_line_height * (story_lines[n].line_count - 1) + story_margin;
}

// The search's own screen change must be the game's: a few frames across
// each edge, played once through the real load_level, land where it says.
bool step_matches_the_game(ScreenBoxes *screens, float factor)
{
    const ReachState probes[] = {{16.5f, 100.0f, -2.5f, 0.0f, 5},
                                 {303.5f, 100.0f, 2.5f, 0.0f, 5},
                                 {19.0f, 90.0f, -3.0f, -1.0f, 2},
                                 {301.0f, 90.0f, 3.0f, -1.0f, 12}};
    for (const ReachState &p : probes) {
        for (int stick = 0; stick < 3; stick++) {
            for (bool jump : {false, true}) {
                use_screen(screens, p.screen);
                const ReachState shortcut = reach_step(screens, p, {stick, jump}, factor);
                let_go_of_screens(screens);
                world.level = p.screen;
                load_level();
                world.player_x = p.x;
                world.player_y = p.y;
                world.player_vx = p.vx;
                world.player_vy = p.vy;
                update_player(factor, PlayerButtons{stick == 0, stick == 2, jump, false});
                const bool same = world.level == shortcut.screen && world.player_x == shortcut.x &&
                                  world.player_y == shortcut.y && world.player_vx == shortcut.vx &&
                                  world.player_vy == shortcut.vy;
                while (world.box_count) remove_box(world.box_count - 1);
                if (!same) return false;
            }
        }
    }
    return true;
}

struct ReachRun {
    std::vector<int> frame_times;
    ReachOptions search;
    int spare = 0;          // pixels a screen must keep beyond its limit
    int route_screen = 0;   // write the route to this screen's highest top...
    std::string route_path; // ...as a replay script here
};

// Parses "5-33" or "16,33,7" (or a mix) into frame times in milliseconds.
bool parse_frame_times(const std::string &text, std::vector<int> *out)
{
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int a = 0, b = 0;
        char dash = 0;
        std::istringstream one(item);
        if (!(one >> a)) return false;
        b = a;
        if (one >> dash && (dash != '-' || !(one >> b))) return false;
        if (a < 1 || b < a || b > 1000) return false;
        for (int ms = a; ms <= b; ms++) out->push_back(ms);
    }
    return !out->empty();
}

// A whole number from lo to hi.
bool parse_count(const char *text, int lo, int hi, int *out)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

int check_reach(const ReachRun &run)
{
    ScreenBoxes screens;
    load_all_screens(&screens);
    for (int ms : run.frame_times) {
        if (!step_matches_the_game(&screens, factor_for(ms))) {
            std::fprintf(stderr,
                         "check_levels: the search's screen change differs from the "
                         "game's at %d ms\n",
                         ms);
            return 2;
        }
    }
    std::printf("screen  lines  allowed  highest top  spare  at    where (x, y, vx, vy)\n");
    int faults = 0;
    struct Worst {
        int top = 1 << 30, ms = 0;
        ReachState at{};
        std::vector<FrameInput> route;
    };
    std::vector<Worst> worst(last_level + 1);
    for (int ms : run.frame_times) {
        ReachOptions options = run.search;
        options.frame_ms = ms;
        const ReachResult r = search_reach(options, &screens);
        let_go_of_screens(&screens);
        for (int n = first_level; n <= run.search.last_screen; n++) {
            const ScreenReach &here = r.screens[static_cast<size_t>(n)];
            const int allowed = lowest_allowed_top(n);
            const bool fault = here.top < allowed + run.spare;
            faults += fault;
            Worst &w = worst[static_cast<size_t>(n)];
            if (here.top < w.top) w = {here.top, ms, here.at, here.route};
            if (here.top == 1 << 30) {
                // Every screen is on the way: one the search never gets to
                // says the search, or the screens, went wrong.
                std::printf("%6d  %5d  %7d  never reached  %2d ms\n", n, story_lines[n].line_count,
                            allowed, ms);
                faults++;
                continue;
            }
            std::printf("%6d  %5d  %7d  %11d  %5d  %2d ms (%.2f, %.2f, %.3f, %.3f)%s\n", n,
                        story_lines[n].line_count, allowed, here.top, here.top - allowed, ms,
                        static_cast<double>(here.at.x), static_cast<double>(here.at.y),
                        static_cast<double>(here.at.vx), static_cast<double>(here.at.vy),
                        here.top < allowed ? "  COVERS THE STORY"
                                           : (fault ? "  TOO CLOSE TO THE STORY" : ""));
        }
        std::printf("%2d ms: %zu states kept, %zu frames played, %zu of them ending with the "
                    "centre inside a box\n",
                    ms, r.states, r.frames, r.frames_inside);
        std::fflush(stdout); // a full run takes long: show each frame time as it ends
        // A centre inside a box is never pushed out: the body walks through
        // walls from there (art in the column where it enters a screen, say).
        if (r.frames_inside) {
            const ReachState &in = r.first_inside;
            std::printf("%2d ms: the first on screen %d at (%.2f, %.2f)  INSIDE A BOX\n", ms,
                        in.screen, static_cast<double>(in.x), static_cast<double>(in.y));
            faults++;
        }
    }
    if (run.route_screen) {
        const Worst &w = worst[static_cast<size_t>(run.route_screen)];
        std::ofstream out(run.route_path);
        out << route_script(w.route, w.ms);
        if (!out) {
            std::fprintf(stderr, "check_levels: cannot write %s\n", run.route_path.c_str());
            return 2;
        }
    }
    std::printf("%d fault(s): screen and frame time pairs where the body comes within %d px of "
                "the story's limit, and frame times that leave it inside a box\n",
                faults, run.spare);
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 1) return check_table();
    if (argc == 3 && std::string(argv[1]) == "--trace") return check_trace(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "--escape") {
        std::vector<int> frame_times;
        if (argc == 2) return check_escape({16, 33});
        if (argc == 4 && std::string(argv[2]) == "--ms" && parse_frame_times(argv[3], &frame_times))
            return check_escape(frame_times);
    }
    if (argc >= 2 && std::string(argv[1]) == "--reach") {
        ReachRun run;
        bool ok = true;
        for (int i = 2; i < argc && ok; i++) {
            const std::string a = argv[i];
            const bool more = i + 1 < argc;
            if (a == "--quick") {
                run.search.cell_xy = quick_cell_xy;
                run.search.cell_v = quick_cell_v;
                run.search.per_cell = 1;
                run.search.follow_rises = false;
            } else if (a == "--ms" && more) {
                ok = parse_frame_times(argv[++i], &run.frame_times);
            } else if (a == "--cell" && more) {
                ok =
                    std::sscanf(argv[++i], "%f,%f", &run.search.cell_xy, &run.search.cell_v) == 2 &&
                    run.search.cell_xy > 0.0f && run.search.cell_v > 0.0f;
            } else if (a == "--per-cell" && more) {
                ok = parse_count(argv[++i], 1, 1000, &run.search.per_cell);
            } else if (a == "--screens" && more) {
                ok = parse_count(argv[++i], first_level, last_level, &run.search.last_screen);
            } else if (a == "--spare" && more) {
                ok = parse_count(argv[++i], 0, 100, &run.spare);
            } else if (a == "--route" && i + 2 < argc) {
                ok = parse_count(argv[++i], first_level, last_level, &run.route_screen);
                run.route_path = argv[++i];
            } else {
                ok = false;
            }
        }
        if (ok && run.frame_times.empty()) ok = parse_frame_times("5,7,16,33", &run.frame_times);
        if (ok) return check_reach(run);
    }
    std::fprintf(stderr,
                 "usage: check_levels [--trace FILE | --escape [--ms LIST] | --reach [--ms LIST] "
                 "[--quick] [--cell XY,V] [--per-cell K] [--screens LAST] [--spare N] "
                 "[--route N FILE]]\n");
    return 2;
}

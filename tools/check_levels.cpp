// check_levels: checks the thirteen level bitmaps against what the game needs
// of them, and checks replay traces against the boxes.
//
//   check_levels                 table of the screens in Media/; exit 1 on a fault
//   check_levels --trace FILE    exit 1 if any row of a replay trace has the
//                                body's centre strictly inside a box
//   check_levels --escape        exit 1 if the body, put down anywhere on any
//                                screen, cannot leave it both ways with the
//                                stick held and simple use of jump (no dead ends)
//   check_levels --reach [--ms LIST] [--fine | --coarse]
//                                exit 1 if the body, played from the start
//                                with any input at the frame times of LIST
//                                (default 5-33 ms), gets its top within two
//                                pixels of a screen's last story line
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

// Topmost solid row of column x, or no_floor.
int top_of_column(SDL_Surface *image, int x)
{
    for (int y = 0; y < image->h; y++)
        if (get_pixel(image, x, y) != 0) return y;
    return no_floor;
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

bool overlaps_a_box(float x, float y)
{
    for (int i = 0; i < world.box_count; i++) {
        const Box &b = *world.boxes[i];
        const float cx = x < b.x ? b.x : (x > b.x + b.w ? b.x + b.w : x);
        const float cy = y < b.y ? b.y : (y > b.y + b.h ? b.y + b.h : y);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < player_radius * player_radius) return true;
    }
    return false;
}

// How the player tries to get off a screen: the stick held one way and the
// jump button held, or never pressed, or pressed for a third of each second
// (a body that hops into a gap too narrow for it must also try staying low).
enum class Jumping { held, never, now_and_then };

// Puts the body at rest at (x, y) on screen n and plays up to a minute of
// 60 Hz passes with the stick held one way (button 2 or 6). True when the
// body walks off that edge of the screen.
bool escapes(int n, float x, float y, int stick, Jumping jumping)
{
    world.level = n;
    load_level();
    world.player_x = x;
    world.player_y = y;
    world.player_vx = world.player_vy = 0.0f;
    for (int &k : buttons.keys) k = key_up;
    buttons.keys[stick] = key_held;
    for (int pass = 0; pass < 3600; pass++) {
        const bool jump =
            jumping == Jumping::held || (jumping == Jumping::now_and_then && pass % 60 < 20);
        buttons.keys[button_a] = jump ? key_held : key_up;
        update_player(1.0f, buttons_for_player());
        if (world.level != n)
            return stick == button_stick_right ? world.level == n + 1 : world.level == n - 1;
    }
    return false;
}

bool escapes(int n, float x, float y, int stick)
{
    for (Jumping jumping : {Jumping::held, Jumping::never, Jumping::now_and_then})
        if (escapes(n, x, y, stick, jumping)) return true;
    return false;
}

// Every free spot of a 8-pixel grid below the text rows is a start; the body
// falls from there first, so every floor, pit and ledge of the screen is tried.
int check_escape()
{
    int trapped = 0, starts = 0;
    for (int n = 1; n <= screen_count; n++) {
        std::vector<std::pair<float, float>> spots;
        world.level = n;
        load_level();
        for (int y = text_bottom + 15; y <= screen_height - 15; y += 8)
            for (int x = 24; x <= 296; x += 8)
                if (!overlaps_a_box(static_cast<float>(x), static_cast<float>(y)))
                    spots.emplace_back(static_cast<float>(x), static_cast<float>(y));
        int here = 0;
        for (const auto &spot : spots) {
            for (int stick : {button_stick_left, button_stick_right}) {
                if ((stick == button_stick_left && n == 1) ||
                    (stick == button_stick_right && n == screen_count))
                    continue;
                starts++;
                if (escapes(n, spot.first, spot.second, stick)) continue;
                if (here < 5)
                    std::printf("screen %d: from (%g, %g) the body cannot get off the %s edge\n", n,
                                static_cast<double>(spot.first), static_cast<double>(spot.second),
                                stick == button_stick_left ? "left" : "right");
                here++;
            }
        }
        trapped += here;
    }
    std::printf("%d starts, %d that cannot leave\n", starts, trapped);
    return trapped ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Reach: how high the body's top can get on each screen.
//
// The words of a screen end on the row 44 + 10 * (lines - 1); nothing of the
// body may come within two pixels of it, so its top row, int(y) - 15, must
// stay at or below that row + 3. The search plays the game's own
// update_player from the start on screen 1 with every input a frame can
// have (stick left, none or right; jump held or not) at one frame time, and
// follows the body across every edge, so high ground beside an edge counts
// on the screen it throws the body into. States are put into cells
// (x, y, vx, vy on a grid of 2 pixels and 0.5 pixels a tick, with the
// screen); the first state to reach a cell stands for it and is played on,
// later ones are dropped. The search ends when no new cell turns up, so every
// cell reachable through those stand-ins has been visited. It is not the
// whole continuum of states: the finer grid of --fine (1 pixel, 0.25 pixels
// a tick, a minute a frame time) finds tops up to about 25 pixels higher, so
// a screen needs more room than that here, and a change to the screens is
// worth a --fine run at 16 and 33 ms before it goes in.

struct ReachState {
    float x, y, vx, vy;
    int screen;
};

struct Reach {
    int top = 1 << 30; // highest (least) top row seen on the screen
    ReachState at{};
};

constexpr int stick_choices = 3, inputs = stick_choices * 2;
constexpr int max_stay = 64;

struct Grid {
    float xy, v; // cell sides in pixels and pixels per tick
};

// A cell of the grid as one 64-bit key: 4 bits of screen and 15 of each value.
std::uint64_t cell_key(const ReachState &s, const Grid &g)
{
    auto q = [](float v, float side) {
        long n = std::lround(std::floor(v / side)) + (1 << 14);
        if (n < 0) n = 0;
        if (n > (1 << 15) - 1) n = (1 << 15) - 1;
        return static_cast<std::uint64_t>(n);
    };
    return static_cast<std::uint64_t>(s.screen) | q(s.x, g.xy) << 4 | q(s.y, g.xy) << 19 |
           q(s.vx, g.v) << 34 | q(s.vy, g.v) << 49;
}

// Open addressing from key to state index; 0 is never a key (screen 0).
class CellTable {
  public:
    CellTable() : keys_(1 << 20, 0), values_(1 << 20, 0) {}
    // The index stored for key, or stores value and returns it.
    std::uint32_t find_or_add(std::uint64_t key, std::uint32_t value, bool *added)
    {
        if (2 * (count_ + 1) > keys_.size()) grow();
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            if (keys_[i] == key) {
                *added = false;
                return values_[i];
            }
            if (keys_[i] == 0) {
                keys_[i] = key;
                values_[i] = value;
                count_++;
                *added = true;
                return value;
            }
        }
    }

  private:
    static std::size_t hash(std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void grow()
    {
        std::vector<std::uint64_t> old_keys(keys_.size() * 2, 0);
        std::vector<std::uint32_t> old_values(keys_.size() * 2, 0);
        old_keys.swap(keys_);
        old_values.swap(values_);
        count_ = 0;
        bool added;
        for (std::size_t i = 0; i < old_keys.size(); i++)
            if (old_keys[i]) find_or_add(old_keys[i], old_values[i], &added);
    }
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t count_ = 0;
};

// The game changes screens inside update_player and loads the new screen's
// bitmap there. The search keeps one screen's boxes loaded for as long as it
// can, so it runs update_player with level set where the near edge cannot
// fire (1 on the left half, 13 on the right) and moves the body to the
// neighbour itself, as the game does after the same frame: left of x 18 it
// enters the previous screen at x 297, right of x 302 the next at x 23.
constexpr float leave_left = 18.0f, enter_from_right = 297.0f;
constexpr float leave_right = 302.0f, enter_from_left = 23.0f;

PlayerButtons press(int input)
{
    const int stick = input % stick_choices;
    return PlayerButtons{stick == 1, stick == 2, input >= stick_choices, false};
}

// One frame of the game from s with input, on the boxes of s.screen.
ReachState step(const ReachState &s, int input, float factor)
{
    const PlayerButtons buttons = press(input);
    const int stand_in = s.x < screen_width / 2 ? 1 : screen_count;
    world.level = stand_in;
    world.player_x = s.x;
    world.player_y = s.y;
    world.player_vx = s.vx;
    world.player_vy = s.vy;
    update_player(factor, buttons);
    if (world.level != stand_in) {
        std::fprintf(stderr, "check_levels: the body crossed half a screen in one frame\n");
        std::exit(2);
    }
    ReachState next{world.player_x, world.player_y, world.player_vx, world.player_vy, s.screen};
    if (s.screen > 1 && next.x < leave_left) {
        next.x = enter_from_right;
        next.screen--;
    } else if (s.screen < screen_count && next.x > leave_right) {
        next.x = enter_from_left;
        next.screen++;
    }
    return next;
}

// The screen change above must be the game's own: a few frames across each
// edge, played once through the real load_level, land where step says.
bool step_matches_the_game(float factor)
{
    const ReachState probes[] = {{16.5f, 100.0f, -2.5f, 0.0f, 5},
                                 {303.5f, 100.0f, 2.5f, 0.0f, 5},
                                 {19.0f, 90.0f, -3.0f, -1.0f, 2},
                                 {301.0f, 90.0f, 3.0f, -1.0f, 12}};
    for (const ReachState &p : probes) {
        for (int input = 0; input < inputs; input++) {
            world.level = p.screen;
            load_level();
            const ReachState shortcut = step(p, input, factor);
            world.level = p.screen;
            load_level();
            world.player_x = p.x;
            world.player_y = p.y;
            world.player_vx = p.vx;
            world.player_vy = p.vy;
            update_player(factor, press(input));
            if (world.level != shortcut.screen || world.player_x != shortcut.x ||
                world.player_y != shortcut.y || world.player_vx != shortcut.vx ||
                world.player_vy != shortcut.vy)
                return false;
        }
    }
    return true;
}

// The first story line is drawn at y 35 and is ten rows high; each further
// line is ten rows lower.
constexpr int story_last_row = 44, story_line_height = 10, story_margin = 3;

int lowest_allowed_top(int n)
{
    return story_last_row + story_line_height * (story_lines[n].line_count - 1) + story_margin;
}

struct ReachResult {
    std::vector<Reach> reach = std::vector<Reach>(screen_count + 1);
    std::size_t cells = 0;
};

ReachResult search_reach(int frame_ms, const Grid &grid)
{
    const float fps = 1000.0f / static_cast<float>(frame_ms), factor = 60.0f / fps;
    ReachResult result;
    struct Entry {
        ReachState s;
        std::uint64_t cell;
        int stay;  // frames in a row the body has spent in this cell
        int input; // inside a cell the input stays as it came in
    };
    std::vector<std::vector<Entry>> queue(screen_count + 1);
    CellTable cells;
    const ReachState start{160.0f, 120.0f, 0.0f, 0.0f, 1};
    bool added;
    std::uint32_t count = 1;
    cells.find_or_add(cell_key(start, grid), 0, &added);
    queue[1].push_back({start, cell_key(start, grid), 0, 0});
    for (;;) {
        int n = 1;
        while (n <= screen_count && queue[static_cast<size_t>(n)].empty()) n++;
        if (n > screen_count) break;
        world.level = n;
        load_level();
        std::vector<Entry> &todo = queue[static_cast<size_t>(n)];
        while (!todo.empty()) {
            const Entry e = todo.back();
            todo.pop_back();
            const int first = e.stay ? e.input : 0, last = e.stay ? e.input : inputs - 1;
            for (int input = first; input <= last; input++) {
                const ReachState next = step(e.s, input, factor);
                const int top = static_cast<int>(next.y) - static_cast<int>(player_radius);
                Reach &r = result.reach[static_cast<size_t>(next.screen)];
                if (top < r.top) {
                    r.top = top;
                    r.at = next;
                }
                // Thrown clean off the top of the screen: already as high as
                // the table can tell; where it goes from there is not followed.
                if (next.y < 0.0f) continue;
                const std::uint64_t key = cell_key(next, grid);
                if (key == e.cell) {
                    // Short frames move the body less than a cell: it goes on
                    // with the same input until it leaves the cell or comes to
                    // rest, and the next cell offers every input again.
                    const bool resting = next.x == e.s.x && next.y == e.s.y && next.vx == e.s.vx &&
                                         next.vy == e.s.vy;
                    if (!resting && e.stay < max_stay)
                        todo.push_back({next, key, e.stay + 1, input});
                    continue;
                }
                cells.find_or_add(key, count, &added);
                if (!added) continue;
                count++;
                queue[static_cast<size_t>(next.screen)].push_back({next, key, 0, 0});
            }
        }
    }
    result.cells = count;
    return result;
}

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

int check_reach(const std::vector<int> &frame_times, const Grid &grid)
{
    for (int ms : frame_times) {
        const float fps = 1000.0f / static_cast<float>(ms);
        if (!step_matches_the_game(60.0f / fps)) {
            std::fprintf(stderr,
                         "check_levels: the search's screen change differs from the "
                         "game's at %d ms\n",
                         ms);
            return 2;
        }
    }
    struct Worst {
        int top = 1 << 30, ms = 0;
        ReachState at{};
    };
    std::vector<Worst> worst(screen_count + 1);
    std::size_t cells = 0;
    for (int ms : frame_times) {
        const ReachResult r = search_reach(ms, grid);
        cells += r.cells;
        for (int n = 1; n <= screen_count; n++) {
            const Reach &here = r.reach[static_cast<size_t>(n)];
            Worst &w = worst[static_cast<size_t>(n)];
            if (here.top < w.top) w = {here.top, ms, here.at};
        }
    }
    std::printf(
        "screen  lines  lowest allowed top  highest top  margin  at    where (x, y, vx, vy)\n");
    int faults = 0;
    for (int n = 1; n <= screen_count; n++) {
        const Worst &w = worst[static_cast<size_t>(n)];
        const int allowed = lowest_allowed_top(n);
        if (w.top == 1 << 30) {
            std::printf("%6d  %5d  %18d  never reached\n", n, story_lines[n].line_count, allowed);
            faults++;
            continue;
        }
        const bool fault = w.top < allowed;
        faults += fault;
        std::printf("%6d  %5d  %18d  %11d  %6d  %2d ms (%.1f, %.1f, %.2f, %.2f)%s\n", n,
                    story_lines[n].line_count, allowed, w.top, w.top - allowed, w.ms,
                    static_cast<double>(w.at.x), static_cast<double>(w.at.y),
                    static_cast<double>(w.at.vx), static_cast<double>(w.at.vy),
                    fault ? "  COVERS THE STORY" : "");
    }
    std::printf("%zu frame time(s), %zu cells of %g px and %g px/tick, %d screen(s) where the "
                "body reaches the story\n",
                frame_times.size(), cells, static_cast<double>(grid.xy),
                static_cast<double>(grid.v), faults);
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 1) return check_table();
    if (argc == 3 && std::string(argv[1]) == "--trace") return check_trace(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--escape") return check_escape();
    if (argc >= 2 && std::string(argv[1]) == "--reach") {
        std::vector<int> frame_times;
        Grid grid{2.0f, 0.5f};
        bool ok = true;
        for (int i = 2; i < argc && ok; i++) {
            const std::string a = argv[i];
            if (a == "--fine")
                grid = {grid.xy / 2, grid.v / 2};
            else if (a == "--coarse")
                grid = {grid.xy * 2, grid.v * 2};
            else if (a == "--ms" && i + 1 < argc)
                ok = parse_frame_times(argv[++i], &frame_times);
            else
                ok = false;
        }
        if (ok && frame_times.empty()) ok = parse_frame_times("5-33", &frame_times);
        if (ok) return check_reach(frame_times, grid);
    }
    std::fprintf(stderr, "usage: check_levels [--trace FILE | --escape | --reach [--ms LIST] "
                         "[--fine | --coarse]...]\n");
    return 2;
}

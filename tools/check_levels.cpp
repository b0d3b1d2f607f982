// check_levels: checks the thirteen level bitmaps against what the game needs
// of them, and checks replay traces against the boxes.
//
//   check_levels                 table of the screens in Media/; exit 1 on a fault
//   check_levels --trace FILE    exit 1 if any row of a replay trace has the
//                                body's centre strictly inside a box
//   check_levels --escape        exit 1 if the body, put down anywhere on any
//                                screen, cannot leave it both ways with the
//                                stick held and simple use of jump (no dead ends)
//
// Run it where Media/ is (the repo root). Per screen the table gives the box
// count (from the game's own load_level), the floor at the left and right
// edges, and faults: a solid pixel where the credit, the exit hint or the
// story is written (y < 85); an edge with no flat floor across the strip a
// body lands on when it walks in from the neighbour (x 0..47 on the left,
// 272..319 on the right); an edge whose floor is not at the height of the
// neighbour's; on screen 1, ground missing under the start (160, 120) or
// solid pixels where the body starts.
#include "render/surface.h"
#include "shell/keys.h"
#include "world/box_table.h"
#include "world/player.h"

#include <SDL_image.h>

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

    level = n;
    load_level();
    s.boxes = box_count;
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
            level = n;
            load_level();
            loaded = n;
        }
        for (int i = 0; i < box_count; i++) {
            const Box &b = *boxes[i];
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
    for (int i = 0; i < box_count; i++) {
        const Box &b = *boxes[i];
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
    level = n;
    load_level();
    player_x = x;
    player_y = y;
    player_vx = player_vy = 0.0f;
    for (int &k : keys) k = key_up;
    keys[stick] = key_held;
    for (int pass = 0; pass < 3600; pass++) {
        const bool jump =
            jumping == Jumping::held || (jumping == Jumping::now_and_then && pass % 60 < 20);
        keys[button_a] = jump ? key_held : key_up;
        update_player(1.0f, buttons_for_player());
        if (level != n) return stick == button_stick_right ? level == n + 1 : level == n - 1;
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
        level = n;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc == 1) return check_table();
    if (argc == 3 && std::string(argv[1]) == "--trace") return check_trace(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "--escape") return check_escape();
    std::fprintf(stderr, "usage: check_levels [--trace FILE | --escape]\n");
    return 2;
}

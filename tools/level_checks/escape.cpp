#include "tools/level_checks/escape.h"

#include "render/surface.h"
#include "tools/level_checks/reach.h"
#include "world/player.h"
#include "world/world.h"

#include <algorithm>

namespace quill {

namespace {

constexpr int stick_left = 0, stick_none = 1, stick_right = 2;
constexpr int story_bottom = 85;
constexpr int grid_step = 8;
constexpr int give_up_ms = 60000, roll_in_ms = 20000, sample_ms = 250, jam_ms = 3000;
constexpr float jam_box = 6.0f;
constexpr float entry_speed = 3.0f; // about what the stick's pull and the damping settle at

// A player lets go of jump to drop through a hole or pass under a shelf, and
// takes it up again for the stairs beyond: never pressed for one, two or
// three seconds, then held.
enum class Jumping { held, never, now_and_then, after_a_second, after_two_seconds, after_three };
constexpr Jumping jumpings[] = {Jumping::held,
                                Jumping::never,
                                Jumping::now_and_then,
                                Jumping::after_a_second,
                                Jumping::after_two_seconds,
                                Jumping::after_three};
constexpr int run_ups_ms[] = {0, 500, 1000};

bool jump_at(Jumping jumping, long ms)
{
    switch (jumping) {
    case Jumping::held: return true;
    case Jumping::never: return false;
    case Jumping::now_and_then: return ms % 1000 < 333;
    case Jumping::after_a_second: return ms >= 1000;
    case Jumping::after_two_seconds: return ms >= 2000;
    case Jumping::after_three: return ms >= 3000;
    }
    return false;
}

bool overlaps_a_box(float x, float y)
{
    for (int i = 0; i < world.box_count; i++) {
        const Box &b = *world.boxes[i];
        const float cx = std::min(std::max(x, b.x), b.x + b.w);
        const float cy = std::min(std::max(y, b.y), b.y + b.h);
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < player_radius * player_radius) return true;
    }
    return false;
}

struct Play {
    ScreenBoxes *screens;
    int frame_ms;
    float factor;
};

// Plays from s with the stick held towards stick after backing up for
// run_up ms; true when the body leaves by that edge (or, when it started out
// moving, by either: what it carried it off the screen is not a dead end).
bool escapes(const Play &p, ReachState s, int stick, Jumping jumping, int run_up)
{
    const int screen = s.screen, back = stick == stick_left ? stick_right : stick_left;
    const bool moving = s.vx != 0.0f || s.vy != 0.0f;
    use_screen(p.screens, screen);
    for (long ms = 0; ms < give_up_ms; ms += p.frame_ms) {
        const bool backing = ms < run_up;
        s = reach_step(p.screens, s,
                       {backing ? back : stick, !backing && jump_at(jumping, ms - run_up)},
                       p.factor);
        if (s.screen != screen) {
            const bool right_way = (s.screen > screen) == (stick == stick_right) && !backing;
            use_screen(p.screens, screen);
            return right_way || moving;
        }
    }
    return false;
}

bool escapes(const Play &p, const ReachState &s, int stick)
{
    for (int run_up : run_ups_ms)
        for (Jumping jumping : jumpings)
            if (escapes(p, s, stick, jumping, run_up)) return true;
    return false;
}

// Moving, but held in a small square for jam_ms with the stick towards the
// way on and the jump button held.
bool jams(const Play &p, ReachState s, int stick)
{
    const int screen = s.screen;
    use_screen(p.screens, screen);
    float x0 = s.x, x1 = s.x, y0 = s.y, y1 = s.y;
    bool moved = false;
    for (long ms = 0; ms < jam_ms; ms += p.frame_ms) {
        const ReachState next = reach_step(p.screens, s, {stick, true}, p.factor);
        if (next.screen != screen) {
            use_screen(p.screens, screen);
            return false;
        }
        moved = moved || next.x != s.x || next.y != s.y;
        s = next;
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y),
        y1 = std::max(y1, s.y);
        if (x1 - x0 > jam_box || y1 - y0 > jam_box) return false;
    }
    return moved;
}

// The body where a player walking in from an edge stands: below whatever
// hangs under the words, on the first floor under the entry column, or on
// the screen's bottom.
ReachState entry(int screen, bool from_left)
{
    ReachState s{from_left ? 23.0f : 297.0f, story_bottom + player_radius, 0.0f, 0.0f, screen};
    const float bottom = screen_height - player_radius;
    while (s.y < bottom && overlaps_a_box(s.x, s.y)) s.y += 1.0f;
    while (s.y < bottom && !overlaps_a_box(s.x, s.y + 1.0f)) s.y += 1.0f;
    s.vx = from_left ? entry_speed : -entry_speed;
    return s;
}

// Samples of rolling in from one edge towards the other.
std::vector<ReachState> roll_in(const Play &p, int screen, bool from_left)
{
    std::vector<ReachState> samples;
    const int stick = from_left ? stick_right : stick_left;
    for (Jumping jumping : jumpings) {
        ReachState s = entry(screen, from_left);
        use_screen(p.screens, screen);
        long next_sample = 0;
        for (long ms = 0; ms < roll_in_ms && s.screen == screen; ms += p.frame_ms) {
            if (ms >= next_sample) {
                samples.push_back(s);
                next_sample += sample_ms;
            }
            s = reach_step(p.screens, s, {stick, jump_at(jumping, ms)}, p.factor);
        }
        use_screen(p.screens, screen);
    }
    return samples;
}

// The free spots of an 8-pixel grid below the words that open space joins
// to an edge's entry (a spot sealed inside a closed outline is no place a
// player can put the body).
std::vector<ReachState> open_spots(int screen)
{
    const int x0 = 24, y0 = story_bottom + 15, y1 = screen_height - 15;
    const int columns = (296 - x0) / grid_step + 1, rows = (y1 - y0) / grid_step + 1;
    std::vector<int> free(static_cast<size_t>(columns * rows), 0); // 1 free, 2 joined
    auto at = [&](int c, int r) -> int & { return free[static_cast<size_t>(r * columns + c)]; };
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            at(c, r) = !overlaps_a_box(static_cast<float>(x0 + c * grid_step),
                                       static_cast<float>(y0 + r * grid_step));
    std::vector<std::pair<int, int>> todo;
    for (int r = 0; r < rows; r++)
        for (int c : {0, columns - 1})
            if (at(c, r) == 1) {
                at(c, r) = 2;
                todo.emplace_back(c, r);
            }
    while (!todo.empty()) {
        const auto [c, r] = todo.back();
        todo.pop_back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &d : steps) {
            const int nc = c + d[0], nr = r + d[1];
            if (nc < 0 || nr < 0 || nc >= columns || nr >= rows || at(nc, nr) != 1) continue;
            at(nc, nr) = 2;
            todo.emplace_back(nc, nr);
        }
    }
    std::vector<ReachState> spots;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            if (at(c, r) == 2)
                spots.push_back({static_cast<float>(x0 + c * grid_step),
                                 static_cast<float>(y0 + r * grid_step), 0.0f, 0.0f, screen});
    return spots;
}

} // namespace

EscapeResult check_escapes(ScreenBoxes *screens, int screen, int frame_ms)
{
    const Play p{screens, frame_ms, factor_for(frame_ms)};
    EscapeResult result;
    use_screen(screens, screen);
    std::vector<ReachState> starts = open_spots(screen);
    std::vector<int> way_on(starts.size(), stick_none);
    for (bool from_left : {true, false}) {
        if ((from_left && screen == first_level) || (!from_left && screen == last_level)) continue;
        for (const ReachState &s : roll_in(p, screen, from_left)) {
            starts.push_back(s);
            way_on.push_back(from_left ? stick_right : stick_left);
        }
    }
    for (std::size_t i = 0; i < starts.size(); i++) {
        const ReachState &s = starts[i];
        for (int stick : {stick_left, stick_right}) {
            if ((stick == stick_left && screen == first_level) ||
                (stick == stick_right && screen == last_level))
                continue;
            result.starts++;
            if (!escapes(p, s, stick))
                result.faults.push_back({screen, s.x, s.y, s.vx, s.vy,
                                         stick == stick_left ? "cannot get off the left edge"
                                                             : "cannot get off the right edge"});
            if (way_on[i] == stick && jams(p, s, stick))
                result.faults.push_back({screen, s.x, s.y, s.vx, s.vy,
                                         stick == stick_left ? "jams under left and jump"
                                                             : "jams under right and jump"});
        }
    }
    return result;
}

} // namespace quill

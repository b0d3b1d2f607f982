#include "tools/level_checks/reach.h"

#include "render/surface.h"
#include "world/player.h"
#include "world/world.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace quill {

namespace {

// Where the game moves the body from one screen to the next (world/player.cpp).
constexpr float leave_left = 18.0f, enter_from_right = 297.0f;
constexpr float leave_right = 302.0f, enter_from_left = 23.0f;
constexpr float jump_velocity = -3.25f;
constexpr int stick_count = 3;
constexpr int max_rise_frames = 1000;
// The console's buttons for the stick left, none and right (-1: no button).
constexpr int stick_button[stick_count] = {2, -1, 6};

enum JumpMode {
    jump_never,
    jump_held,
    tap_at_start,
    tap_a_third_in,
    tap_two_thirds_in,
    jump_modes
};

// A kept state: the end of a stretch, and how it was got to from its parent.
struct Node {
    ReachState s;
    std::int32_t parent;
    std::int32_t next_in_cell; // the chain of states kept in the same cell
    std::uint32_t jump_frames; // bit k: jump down in frame k of the stretch
    std::uint8_t stick;
};

// How a top was reached: a kept state, then part of one stretch from it, then
// perhaps the rest of a rise with one stick and no jump.
struct Mark {
    std::int32_t node = -1;
    int stick = 1;
    std::uint32_t jump_frames = 0;
    int frames = 0;
    int rise_stick = 1, rise_frames = 0;
};

bool centre_inside_a_box(float x, float y)
{
    for (int i = 0; i < world.box_count; i++) {
        const Box &b = *world.boxes[i];
        if (b.x < x && x < b.x + b.w && b.y < y && y < b.y + b.h) return true;
    }
    return false;
}

std::uint64_t cell_key(const ReachState &s, const ReachOptions &o)
{
    auto q = [](float v, float side) {
        long n = std::lround(std::floor(v / side)) + (1 << 14);
        if (n < 0) n = 0;
        if (n > (1 << 15) - 1) n = (1 << 15) - 1;
        return static_cast<std::uint64_t>(n);
    };
    return static_cast<std::uint64_t>(s.screen) | q(s.x, o.cell_xy) << 4 | q(s.y, o.cell_xy) << 19 |
           q(s.vx, o.cell_v) << 34 | q(s.vy, o.cell_v) << 49;
}

bool same(const ReachState &a, const ReachState &b)
{
    return a.screen == b.screen && a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy;
}

class Search {
  public:
    Search(const ReachOptions &o, ScreenBoxes *screens)
        : o_(o), screens_(screens), factor_(factor_for(o.frame_ms)),
          stretch_(std::max(
              1, static_cast<int>(std::lround(static_cast<double>(o.stretch_ms) / o.frame_ms)))),
          marks_(last_level + 1)
    {
        result_.screens.resize(last_level + 1);
        if (stretch_ > 31) stretch_ = 31; // the jump frames of a stretch fit a 32-bit mask
    }

    ReachResult run()
    {
        keep({160.0f, 120.0f, 0.0f, 0.0f, first_level}, -1, 1, 0);
        for (std::size_t i = 0; i < nodes_.size(); i++) expand(static_cast<std::int32_t>(i));
        result_.states = nodes_.size();
        for (int n = first_level; n <= last_level; n++)
            if (marks_[static_cast<size_t>(n)].node >= 0)
                result_.screens[static_cast<size_t>(n)].route =
                    route_of(marks_[static_cast<size_t>(n)]);
        return result_;
    }

  private:
    // Keeps s unless the same state is kept already or its cell is full.
    // 1 kept, 0 a state already kept, -1 the cell is full.
    int keep(const ReachState &s, std::int32_t parent, int stick, std::uint32_t jump_frames)
    {
        const std::uint64_t key = cell_key(s, o_);
        auto found = cells_.find(key);
        int in_cell = 0;
        std::int32_t head = -1;
        if (found != cells_.end()) {
            head = found->second;
            for (std::int32_t i = head; i >= 0; i = nodes_[static_cast<size_t>(i)].next_in_cell) {
                if (same(nodes_[static_cast<size_t>(i)].s, s)) return 0;
                in_cell++;
            }
            if (in_cell >= o_.per_cell) return -1;
        }
        nodes_.push_back({s, parent, head, jump_frames, static_cast<std::uint8_t>(stick)});
        cells_[key] = static_cast<std::int32_t>(nodes_.size() - 1);
        return 1;
    }

    void note(const ReachState &s, const Mark &mark)
    {
        result_.frames++;
        if (centre_inside_a_box(s.x, s.y) && result_.frames_inside++ == 0) result_.first_inside = s;
        const int top = static_cast<int>(s.y) - static_cast<int>(player_radius);
        ScreenReach &r = result_.screens[static_cast<size_t>(s.screen)];
        if (top < r.top) {
            r.top = top;
            r.at = s;
            marks_[static_cast<size_t>(s.screen)] = mark;
        }
    }

    int tap_frame(JumpMode mode) const
    {
        if (mode == tap_a_third_in) return stretch_ / 3;
        if (mode == tap_two_thirds_in) return 2 * stretch_ / 3;
        return 0;
    }

    void expand(std::int32_t index)
    {
        const ReachState from = nodes_[static_cast<size_t>(index)].s;
        for (int stick = 0; stick < stick_count; stick++) {
            for (int m = jump_never; m < jump_modes; m++) {
                const JumpMode mode = static_cast<JumpMode>(m);
                // Taps a third or two thirds in are the same as at the start
                // when the stretch is too short to have thirds.
                if (m > tap_at_start && tap_frame(mode) == tap_frame(static_cast<JumpMode>(m - 1)))
                    continue;
                Mark mark{index, stick, 0, 0, 1, 0};
                ReachState s = from;
                use_screen(screens_, s.screen);
                bool took_off = false, gone = false;
                for (int k = 0; k < stretch_ && !gone; k++) {
                    const bool jump = mode == jump_held ||
                                      (mode >= tap_at_start && !took_off && k >= tap_frame(mode));
                    s = reach_step(screens_, s, {stick, jump}, factor_);
                    if (jump) {
                        mark.jump_frames |= 1u << k;
                        if (s.vy == jump_velocity) took_off = true;
                    }
                    mark.frames = k + 1;
                    if (s.screen > o_.last_screen) {
                        gone = true;
                        break;
                    }
                    note(s, mark);
                    // Thrown clean off the top of the screen: as high as the
                    // table can tell; where it goes from there is not followed.
                    gone = s.y < 0.0f;
                }
                if (gone) continue;
                const int kept = keep(s, index, stick, mark.jump_frames);
                if (kept < 0 && s.vy < 0.0f && o_.follow_rises) follow_the_rise(s, mark);
            }
        }
    }

    // A rising state that is not played on: the rest of its rise, with each
    // stick, so the top it was heading for still counts.
    void follow_the_rise(const ReachState &from, Mark mark)
    {
        for (int stick = 0; stick < stick_count; stick++) {
            ReachState s = from;
            use_screen(screens_, s.screen);
            mark.rise_stick = stick;
            for (int k = 0; k < max_rise_frames && s.vy < 0.0f; k++) {
                s = reach_step(screens_, s, {stick, false}, factor_);
                if (s.screen > o_.last_screen) break;
                mark.rise_frames = k + 1;
                note(s, mark);
                if (s.y < 0.0f) break;
            }
        }
    }

    std::vector<FrameInput> route_of(const Mark &mark) const
    {
        std::vector<std::int32_t> chain;
        for (std::int32_t i = mark.node; i > 0; i = nodes_[static_cast<size_t>(i)].parent)
            chain.push_back(i);
        std::vector<FrameInput> route;
        for (auto i = chain.rbegin(); i != chain.rend(); ++i) {
            const Node &n = nodes_[static_cast<size_t>(*i)];
            for (int k = 0; k < stretch_; k++)
                route.push_back({n.stick, (n.jump_frames >> k & 1) != 0});
        }
        for (int k = 0; k < mark.frames; k++)
            route.push_back({mark.stick, (mark.jump_frames >> k & 1) != 0});
        for (int k = 0; k < mark.rise_frames; k++) route.push_back({mark.rise_stick, false});
        return route;
    }

    const ReachOptions &o_;
    ScreenBoxes *screens_;
    float factor_;
    int stretch_;
    std::vector<Node> nodes_;
    std::unordered_map<std::uint64_t, std::int32_t> cells_;
    std::vector<Mark> marks_;
    ReachResult result_;
};

} // namespace

float factor_for(int frame_ms)
{
    const float fps = 1000.0f / static_cast<float>(frame_ms);
    return 60.0f / fps;
}

ReachState reach_step(ScreenBoxes *screens, const ReachState &s, FrameInput input, float factor)
{
    // update_player would load the neighbour's bitmap at an edge; with level
    // set where the near edge cannot fire (1 on the left half, 13 on the
    // right) it leaves that to us, and we do what it would.
    const int stand_in = s.x < screen_width / 2 ? first_level : last_level;
    world.level = stand_in;
    world.player_x = s.x;
    world.player_y = s.y;
    world.player_vx = s.vx;
    world.player_vy = s.vy;
    update_player(factor, PlayerButtons{input.stick == 0, input.stick == 2, input.jump, false});
    if (world.level != stand_in) {
        std::fprintf(stderr, "check_levels: the body crossed half a screen in one frame\n");
        std::exit(2);
    }
    ReachState next{world.player_x, world.player_y, world.player_vx, world.player_vy, s.screen};
    if (s.screen > first_level && next.x < leave_left) {
        next.x = enter_from_right;
        next.screen--;
    } else if (s.screen < last_level && next.x > leave_right) {
        next.x = enter_from_left;
        next.screen++;
    }
    use_screen(screens, next.screen);
    return next;
}

ReachResult search_reach(const ReachOptions &options, ScreenBoxes *screens)
{
    Search search(options, screens);
    return search.run();
}

std::string route_script(const std::vector<FrameInput> &route, int frame_ms)
{
    std::string script =
        "# found by check_levels --reach; play with --frame-ms " + std::to_string(frame_ms) + "\n";
    auto event = [&](std::size_t frame, const char *what, int button) {
        script += std::to_string((frame + 1) * static_cast<std::size_t>(frame_ms)) + " " + what +
                  " " + std::to_string(button) + "\n";
    };
    FrameInput was{1, false};
    for (std::size_t i = 0; i < route.size(); i++) {
        const FrameInput now = route[i];
        if (now.stick != was.stick) {
            if (stick_button[was.stick] >= 0) event(i, "up", stick_button[was.stick]);
            if (stick_button[now.stick] >= 0) event(i, "down", stick_button[now.stick]);
        }
        if (now.jump != was.jump) event(i, now.jump ? "down" : "up", 12);
        was = now;
    }
    script += std::to_string((route.size() + 1) * static_cast<std::size_t>(frame_ms)) + " quit\n";
    return script;
}

} // namespace quill

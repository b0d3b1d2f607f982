#include "tools/replay_run.h"

#include "shell/frame_loop.h"
#include "shell/keys.h"
#include "shell/volume.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace quill {

static Uint32 replay_now = 0;
Uint32 replay_clock() { return replay_now; }

const char replay_trace_header[] = "ms,level,x,y,vx,vy,angle,sides,volume,boxes,keys\n";

bool prepare_replay(const ReplayOptions &options, const std::string *script_text, ReplayRun *run,
                    std::string *error)
{
    run->options = options;
    const std::string &path = run->options.script_path;
    bool parsed;
    if (script_text) {
        std::istringstream script(*script_text);
        parsed = parse_replay_script(script, &run->events, error);
    } else {
        std::ifstream script(path);
        if (!script) {
            *error = "cannot read script " + path;
            return false;
        }
        parsed = parse_replay_script(script, &run->events, error);
    }
    if (!parsed) {
        *error = path + ": " + *error;
        return false;
    }
    run->until_ms =
        run->options.until_ms >= 0 ? run->options.until_ms : default_until_ms(run->events);
    run->event_pushed.assign(run->events.size(), false);
    run->shot_taken.assign(run->options.shots.size(), false);
    return true;
}

static void push_event(const ReplayEvent &event)
{
    SDL_Event sdl = {};
    if (event.action == ReplayAction::quit) {
        sdl.type = SDL_QUIT;
    } else {
        sdl.type = event.action == ReplayAction::down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        // Already in the console's numbers: the desktop's pad layer passes it on.
        sdl.jbutton.which = console_joystick;
        sdl.jbutton.button = static_cast<Uint8>(event.button);
        sdl.jbutton.state = event.action == ReplayAction::down ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&sdl);
}

bool replay_pass(ReplayRun *run)
{
    const std::vector<std::int64_t> &frames = run->options.frame_ms;
    const std::int64_t now = run->now + frames[run->pass % frames.size()];
    if (now > replay_max_ms) return false; // the game's clock would wrap
    run->now = now;
    run->pass++;
    replay_now = static_cast<Uint32>(now);
    // In file order, every event now due; a script need not be sorted.
    for (std::size_t i = run->next_event; i < run->events.size(); i++) {
        if (run->event_pushed[i] || run->events[i].ms > now) continue;
        run->event_pushed[i] = true;
        push_event(run->events[i]);
    }
    while (run->next_event < run->events.size() && run->event_pushed[run->next_event])
        run->next_event++;
    run_pass();
    return true;
}

bool replay_over(const ReplayRun &run) { return timing.shutdown || run.now >= run.until_ms; }

std::vector<std::size_t> due_shots(ReplayRun *run)
{
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < run->options.shots.size(); i++) {
        if (run->shot_taken[i] || run->now < run->options.shots[i].ms) continue;
        run->shot_taken[i] = true;
        due.push_back(i);
    }
    return due;
}

std::string replay_trace_row(const ReplayRun &run)
{
    char row[256];
    std::snprintf(row, sizeof row, "%lu,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%d,%.9g,%d,",
                  static_cast<unsigned long>(static_cast<Uint32>(run.now)), world.level,
                  static_cast<double>(world.player_x), static_cast<double>(world.player_y),
                  static_cast<double>(world.player_vx), static_cast<double>(world.player_vy),
                  static_cast<double>(world.player_angle), world.player_sides,
                  static_cast<double>(audio.volume), world.box_count);
    std::string text = row;
    for (int key : buttons.keys) text += static_cast<char>('0' + (key >= 0 && key <= 9 ? key : 9));
    text += '\n';
    return text;
}

} // namespace quill

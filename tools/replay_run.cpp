/*
 * Drives one replay a pass at a time on a clock of its own. prepare_replay loads the options and
 * the script and resets that clock. Each replay_pass then moves the clock, hands the game every
 * event now due and runs one game pass. After each pass the caller asks replay_over, due_shots and
 * replay_trace_row about the state that pass left behind. The run's event_pushed and shot_taken
 * flags keep each event and shot from being handed over twice.
 */
#include "tools/replay_run.h"

#include "shell/frame_loop.h"
#include "shell/keys.h"
#include "shell/trace.h"

#include <fstream>
#include <sstream>

namespace quill {

ReplayClock replay_clock_state;

Uint32 replay_clock() { return replay_clock_state.now; }

const char *const replay_trace_header = trace_header;

bool prepare_replay(const ReplayOptions &options, const std::string *script_text, ReplayRun *run,
                    std::string *error)
{
    run->options = options;
    // Reset here so replay_clock reads 0 from preparation until the first pass, even after an
    // earlier replay.
    replay_clock_state = ReplayClock{};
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

// Button events go to the next pass directly, as many as fall due; only a
// quit goes through SDL's queue, which is empty between passes.
static bool push_event(const ReplayEvent &event)
{
    if (event.action != ReplayAction::quit) {
        buttons.replayed.push_back({event.button, event.action == ReplayAction::down});
        return true;
    }
    SDL_Event sdl = {};
    sdl.type = SDL_QUIT;
    return SDL_PushEvent(&sdl) >= 0; // 0 in SDL 1.2, 1 in later ones and ours
}

bool replay_pass(ReplayRun *run)
{
    const std::vector<std::int64_t> &frames = run->options.frame_ms;
    // The frame list is chosen by pass count, so it cycles. With 16,33 the clock reads 16, 49, 65
    // and 98 after the first four passes.
    const std::int64_t now = run->now + frames[run->pass % frames.size()];
    // Nothing changes on this path, so the run keeps its last clock and an empty error.
    if (now > replay_max_ms) return false; // the game's clock would wrap
    run->now = now;
    run->pass++;
    replay_clock_state.now = static_cast<Uint32>(now);
    // In file order, every event now due; a script need not be sorted.
    for (std::size_t i = run->next_event; i < run->events.size(); i++) {
        if (run->event_pushed[i] || run->events[i].ms > now) continue;
        run->event_pushed[i] = true;
        if (!push_event(run->events[i])) {
            run->error = "at " + std::to_string(now) + " ms SDL's event queue refused an event";
            return false;
        }
    }
    // Only the prefix of pushed events is skipped. With events due at 100 and then 20, a pass at
    // 32 pushes the second one, but next_event stays 0 until the first goes at 112.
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
    return trace_row(static_cast<Uint32>(run.now));
}

} // namespace quill

// One replay, pass by pass: the clock, the events pushed when due, the trace
// row and the shots. The desktop runner plays a replay in one loop; the
// browser's page plays it in slices between animation frames. Both give the
// same trace because both go through here.
#pragma once

#include "tools/replay_script.h"

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

struct ReplayRun {
    ReplayOptions options;
    std::vector<ReplayEvent> events;
    std::int64_t until_ms = 0;
    std::int64_t now = 0;       // the game's clock after the last pass
    std::size_t pass = 0;       // passes run so far
    std::size_t next_event = 0; // events before it are all pushed
    std::vector<bool> event_pushed;
    std::vector<bool> shot_taken;
    std::string error; // why the replay stopped short, or empty
};

// Reads the script of parsed options, from script_text when given, else
// from its file. False with *error set to the line the runner prints after
// its name ("cannot read script x", "x: line 3: ...").
bool prepare_replay(const ReplayOptions &options, const std::string *script_text, ReplayRun *run,
                    std::string *error);

// The clock a replay drives the game on: give it to read_clock before start_up.
// It reads the game's clock after the last pass, 0 once a replay is prepared.
struct ReplayClock {
    Uint32 now = 0;
};
extern ReplayClock replay_clock_state;
Uint32 replay_clock();

// One pass: the clock moves on, the events now due are handed to the game,
// which runs its pass. False, with no pass run, when the clock would wrap or
// (with error set) an event could not be handed over.
bool replay_pass(ReplayRun *run);

// After a pass: whether the replay is over (the game quit, or --until-ms).
bool replay_over(const ReplayRun &run);

// After a pass: the shots now due, each marked as taken.
std::vector<std::size_t> due_shots(ReplayRun *run);

// The trace's first line and the row of the state after a pass
// (shell/trace.h, at the replay's clock).
extern const char *const replay_trace_header;
std::string replay_trace_row(const ReplayRun &run);

} // namespace quill

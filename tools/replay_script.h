// Reading the replay runner's command line and its scripts of timed button
// events. Kept apart from the runner so the tests and the fuzzer can use it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace quill {

enum class ReplayAction { down, up, quit };

struct ReplayEvent {
    std::int64_t ms; // the clock value from which the event is due
    ReplayAction action;
    int button; // 0..255 for down and up
};

struct ReplayShot {
    std::int64_t ms;
    std::string path;
};

struct ReplayOptions {
    std::string script_path;
    std::vector<std::int64_t> frame_ms{16}; // used in turn, cycled
    std::int64_t until_ms = -1;             // -1: the script's last T + 1000
    std::string trace_path;                 // empty: no trace; "-": stdout
    std::vector<ReplayShot> shots;
    bool help = false; // --help or -h: print the usage and run nothing
};

// The largest clock value a script or option may name; the game's clock is
// a signed 32-bit millisecond count.
constexpr std::int64_t replay_max_ms = 2147483647;

// Lines "T down B", "T up B", "T quit"; '#' starts a comment; blank lines are
// skipped. On failure, *error names the line ("line 3: ...").
bool parse_replay_script(std::istream &in, std::vector<ReplayEvent> *events, std::string *error);

// --help (or -h) met among the options sets options->help and succeeds
// without a script.
bool parse_replay_args(int argc, const char *const *argv, ReplayOptions *options,
                       std::string *error);

// The clock value after which the run stops when --until-ms is not given.
std::int64_t default_until_ms(const std::vector<ReplayEvent> &events);

} // namespace quill

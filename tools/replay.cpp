// quillomere-replay: plays the game headless on a clock of its own from a
// script of timed button events, for tests, bug reports and benchmarks.
//
//   quillomere-replay SCRIPT [--frame-ms LIST] [--until-ms N] [--trace FILE] [--shot MS:FILE]...
//
// Runs in the current directory like the game (Media/ and volume.setting),
// on SDL's dummy video and audio drivers unless SDL_VIDEODRIVER /
// SDL_AUDIODRIVER say otherwise. Before each pass the clock advances by the
// next value of LIST (default 16, cycled); events are handed to the first pass
// whose clock is at or past their time, however many fall due at once. Stops
// on shutdown or after the first pass at or past --until-ms, runs the normal
// shutdown (never the menu hand-off) and exits 0 (2, with one line, should a
// quit event not fit SDL's queue). --help prints the usage and exits 0.
// Bad usage: the problem and the usage on stderr, exit 2. A script that
// cannot be read or has a bad line: one line on stderr, exit 2.
#include "render/surface.h"
#include "shell/frame_loop.h"
#include "tools/replay_run.h"

#include <cstdio>
#include <cstdlib>

using namespace quill;

static const char usage_text[] =
    "usage: quillomere-replay SCRIPT [--frame-ms LIST] [--until-ms N] [--trace FILE]\n"
    "                         [--shot MS:FILE]...\n"
    "Plays the game headless from SCRIPT, one event a line: 'T down B', 'T up B'\n"
    "or 'T quit' (T in ms of the game's clock, B a joystick button 0-255).\n"
    "  --frame-ms LIST  ms the clock advances before each pass, cycled (default 16)\n"
    "  --until-ms N     stop after the first pass at or past N (default: last event + 1000)\n"
    "  --trace FILE     one CSV row of state per pass ('-' for stdout)\n"
    "  --shot MS:FILE   save the screen as a BMP after the first pass at or past MS\n"
    "Runs in the current directory like the game (Media/, volume.setting).\n";

// A bad script or file: one line naming it, status 2.
static int refuse(const std::string &problem)
{
    std::fprintf(stderr, "quillomere-replay: %s\n", problem.c_str());
    return 2;
}

// Bad usage: the problem and the usage, status 2.
static int usage(const std::string &problem)
{
    std::fprintf(stderr, "quillomere-replay: %s\n%s", problem.c_str(), usage_text);
    return 2;
}

int main(int argc, char **argv)
{
    ReplayOptions options;
    std::string error;
    if (!parse_replay_args(argc, argv, &options, &error)) return usage(error);
    if (options.help) {
        std::fputs(usage_text, stdout);
        return 0;
    }

    ReplayRun run;
    if (!prepare_replay(options, nullptr, &run, &error)) return refuse(error);

    std::FILE *trace = nullptr;
    if (options.trace_path == "-") {
        trace = stdout;
    } else if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (!trace) return refuse("cannot write trace " + options.trace_path);
    }
    if (trace) std::fputs(replay_trace_header, trace);

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nobody watches a replay: an unscaled window makes every flip a plain
    // copy, and the game's frames and trace do not depend on it.
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "0", 0);
    read_clock = replay_clock;
    if (!start_up()) return 1;

    while (replay_pass(&run)) {
        if (trace) std::fputs(replay_trace_row(run).c_str(), trace);
        for (std::size_t i : due_shots(&run)) {
            const std::string &path = options.shots[i].path;
            if (SDL_SaveBMP(screen, path.c_str()) != 0)
                std::fprintf(stderr, "quillomere-replay: cannot write %s: %s\n", path.c_str(),
                             SDL_GetError());
        }
        if (replay_over(run)) break;
    }

    if (trace && trace != stdout) std::fclose(trace);
    shut_down();
    if (!run.error.empty()) return refuse(run.error);
    return 0;
}

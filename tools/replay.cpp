// quillomere-replay: plays the game headless on a clock of its own from a
// script of timed button events, for tests, bug reports and benchmarks.
//
//   quillomere-replay SCRIPT [--frame-ms LIST] [--until-ms N] [--trace FILE] [--shot MS:FILE]...
//
// Runs in the current directory like the game (Media/ and volume.setting),
// on SDL's dummy video and audio drivers unless SDL_VIDEODRIVER /
// SDL_AUDIODRIVER say otherwise. Before each pass the clock advances by the
// next value of LIST (default 16, cycled); events are pushed at the start of
// the first pass whose clock is at or past their time. Stops on shutdown or
// after the first pass at or past --until-ms, runs the normal shutdown
// (never the menu hand-off) and exits 0. --help prints the usage and exits 0.
// Bad usage: the problem and the usage on stderr, exit 2. A script that
// cannot be read or has a bad line: one line on stderr, exit 2.
#include "render/surface.h"
#include "shell/frame_loop.h"
#include "shell/keys.h"
#include "shell/volume.h"
#include "tools/replay_script.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace quill;

static Uint32 replay_now = 0;
static Uint32 replay_clock() { return replay_now; }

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

static void write_trace_row(std::FILE *trace)
{
    std::fprintf(trace, "%lu,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%d,%.9g,%d,",
                 static_cast<unsigned long>(replay_now), level, static_cast<double>(player_x),
                 static_cast<double>(player_y), static_cast<double>(player_vx),
                 static_cast<double>(player_vy), static_cast<double>(player_angle), player_sides,
                 static_cast<double>(volume), box_count);
    for (int key : keys) std::fputc('0' + (key >= 0 && key <= 9 ? key : 9), trace);
    std::fputc('\n', trace);
}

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

    std::ifstream script(options.script_path);
    if (!script) return refuse("cannot read script " + options.script_path);
    std::vector<ReplayEvent> events;
    if (!parse_replay_script(script, &events, &error))
        return refuse(options.script_path + ": " + error);
    const std::int64_t until_ms =
        options.until_ms >= 0 ? options.until_ms : default_until_ms(events);

    std::FILE *trace = nullptr;
    if (options.trace_path == "-") {
        trace = stdout;
    } else if (!options.trace_path.empty()) {
        trace = std::fopen(options.trace_path.c_str(), "w");
        if (!trace) return refuse("cannot write trace " + options.trace_path);
    }
    if (trace) std::fputs("ms,level,x,y,vx,vy,angle,sides,volume,boxes,keys\n", trace);

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nobody watches a replay: an unscaled window makes every flip a plain
    // copy, and the game's frames and trace do not depend on it.
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "0", 0);
    read_clock = replay_clock;
    if (!start_up()) return 1;

    std::size_t next_event = 0; // events before it are all pushed
    std::vector<bool> event_pushed(events.size(), false);
    std::vector<bool> shot_taken(options.shots.size(), false);
    std::int64_t now = 0;
    for (std::size_t pass = 0;; pass++) {
        now += options.frame_ms[pass % options.frame_ms.size()];
        if (now > replay_max_ms) break; // the game's clock would wrap
        replay_now = static_cast<Uint32>(now);
        // In file order, every event now due; a script need not be sorted.
        for (std::size_t i = next_event; i < events.size(); i++) {
            if (event_pushed[i] || events[i].ms > now) continue;
            event_pushed[i] = true;
            push_event(events[i]);
        }
        while (next_event < events.size() && event_pushed[next_event]) next_event++;

        run_pass();
        if (trace) write_trace_row(trace);
        for (std::size_t i = 0; i < options.shots.size(); i++) {
            if (shot_taken[i] || now < options.shots[i].ms) continue;
            shot_taken[i] = true;
            if (SDL_SaveBMP(screen, options.shots[i].path.c_str()) != 0)
                std::fprintf(stderr, "quillomere-replay: cannot write %s: %s\n",
                             options.shots[i].path.c_str(), SDL_GetError());
        }
        if (shutdown || now >= until_ms) break;
    }

    if (trace && trace != stdout) std::fclose(trace);
    shut_down();
    return 0;
}

// The browser's front end: the page (page.js) calls these once the module
// is loaded. Live play starts the game behind the start overlay and runs a
// pass per display refresh once the player has clicked or pressed a key; a
// replay plays a script of timed button events on its own clock, as many
// passes at a time as the page allows, and hands back the runner's trace.
#include "render/frame.h"
#include "render/surface.h"
#include "shell/browser/browser_sdl.h"
#include "shell/frame_loop.h"
#include "shell/pacing.h"
#include "shell/volume.h"
#include "tools/replay_run.h"
#include "world/player.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quill;

namespace {

// ---- Live play ----------------------------------------------------------------

// The volume is stored soon after the buttons leave it alone, not only at
// the end: closing a tab runs no exit path.
constexpr double volume_settle_ms = 500.0;
struct LivePlay {
    float last_volume = 0.0f;
    double volume_changed_at = -1.0; // negative: nothing waiting to be stored
};
LivePlay live;

// clang-format off
EM_JS(void, keep_settings, (), {
    if (Module.quillKeepSettings) Module.quillKeepSettings();
});
EM_JS(void, report_end, (), {
    if (Module.quillEnded) Module.quillEnded();
});
// clang-format on

void store_volume()
{
    if (save_settings()) keep_settings();
    live.volume_changed_at = -1.0;
}

void live_frame()
{
    // A display of more than 200 refreshes a second would put the speed
    // factor on its lower clamp and run the game fast: such a refresh waits.
    if (static_cast<Sint32>(SDL_GetTicks()) - timing.last_ticks <
        static_cast<Sint32>(shortest_frame_ms))
        return;
    run_pass();
    const double now = emscripten_get_now();
    if (audio.volume != live.last_volume) {
        live.last_volume = audio.volume;
        live.volume_changed_at = now;
    } else if (live.volume_changed_at >= 0.0 && now - live.volume_changed_at >= volume_settle_ms) {
        store_volume();
    }
    if (!timing.shutdown) return;
    emscripten_cancel_main_loop();
    shut_down();
    keep_settings();
    report_end();
}

// ---- Replays ------------------------------------------------------------------

// Passes are run in slices of about this long; the page draws and answers
// between them.
constexpr double replay_slice_ms = 12.0;

struct PageReplay {
    ReplayRun run;
    std::string trace;
    std::vector<double> pass_ms;
};
PageReplay replay;

// clang-format off
EM_JS(void, report_shot, (const char *key, const Uint8 *rgba), {
    if (Module.quillShot) Module.quillShot(UTF8ToString(key), HEAPU8.slice(rgba, rgba + 320 * 240 * 4));
});
EM_JS(void, report_replay, (const char *text, const char *error, const double *times, int count), {
    if (Module.quillReplayDone)
        Module.quillReplayDone(UTF8ToString(text), error ? UTF8ToString(error) : null,
                               Array.from(HEAPF64.subarray(times >> 3, (times >> 3) + count)));
});
// clang-format on

void finish_replay(const char *error)
{
    report_replay(replay.trace.c_str(), error, replay.pass_ms.data(),
                  static_cast<int>(replay.pass_ms.size()));
}

void replay_slice()
{
    static Uint8 rgba[screen_width * screen_height * 4];
    const double slice_end = emscripten_get_now() + replay_slice_ms;
    while (emscripten_get_now() < slice_end) {
        const double before = emscripten_get_now();
        const bool ran = replay_pass(&replay.run);
        if (ran) {
            replay.pass_ms.push_back(emscripten_get_now() - before);
            replay.trace += replay_trace_row(replay.run);
            for (std::size_t i : due_shots(&replay.run)) {
                screen_to_rgba(screen, rgba);
                report_shot(replay.run.options.shots[i].path.c_str(), rgba);
            }
        }
        if (!ran || replay_over(replay.run)) {
            emscripten_cancel_main_loop();
            shut_down();
            finish_replay(replay.run.error.empty()
                              ? nullptr
                              : ("quillomere-replay: " + replay.run.error).c_str());
            return;
        }
    }
}

} // namespace

extern "C" {

// Live play, before the gesture: the game starts up and its first frame is
// drawn, but no pass runs and no music sounds yet.
EMSCRIPTEN_KEEPALIVE int web_boot()
{
    if (!start_up()) return 0;
    live.last_volume = audio.volume;
    draw_frame();
    SDL_Flip(screen);
    return 1;
}

// The player's click or key: music and passes begin together.
EMSCRIPTEN_KEEPALIVE void web_play()
{
    allow_sound();
    restart_ticks();
    timing.last_ticks = 0;
    emscripten_set_main_loop(live_frame, 0, 0);
}

// The page is being hidden or closed.
EMSCRIPTEN_KEEPALIVE void web_store_volume()
{
    if (screen) store_volume();
}

// {level, x, y, volume} of the running game, as JSON.
EMSCRIPTEN_KEEPALIVE const char *web_state()
{
    static char text[160];
    std::snprintf(text, sizeof text, "{\"level\":%d,\"x\":%.9g,\"y\":%.9g,\"volume\":%.9g}",
                  world.level, static_cast<double>(world.player_x),
                  static_cast<double>(world.player_y), static_cast<double>(audio.volume));
    return text;
}

// A replay: args are the runner's command line, one word a line; script is
// the script's text, or null when it could not be fetched; volume_setting,
// when not null, is the content of the volume file the game starts with.
EMSCRIPTEN_KEEPALIVE void web_replay(const char *args, const char *script,
                                     const char *volume_setting)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *c = args; *c; c++) {
        if (*c == '\n') {
            words.push_back(word);
            word.clear();
        } else {
            word += *c;
        }
    }
    words.push_back(word); // the last word, even when empty
    std::vector<const char *> argv;
    for (const std::string &w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    // Bad options and bad scripts end the replay with the runner's first line.
    ReplayOptions options;
    std::string error;
    const std::string text = script ? script : "";
    if (!parse_replay_args(static_cast<int>(words.size()), argv.data(), &options, &error) ||
        !prepare_replay(options, script ? &text : nullptr, &replay.run, &error)) {
        finish_replay(("quillomere-replay: " + error).c_str());
        return;
    }
    std::remove(settings_path.c_str());
    if (volume_setting) {
        if (std::FILE *f = std::fopen(settings_path.c_str(), "w")) {
            std::fputs(volume_setting, f);
            std::fclose(f);
        }
    }
    read_clock = replay_clock;
    if (!start_up()) {
        finish_replay("quillomere-replay: cannot open the screen");
        return;
    }
    replay.trace = replay_trace_header;
    emscripten_set_main_loop(replay_slice, 0, 0);
}

} // extern "C"

int main()
{
    // The packed Media/ and the volume file live in /game, the game's
    // working directory as the repository root is on the desktop.
    if (chdir("/game") != 0) std::perror("quillomere: /game");
    return 0;
}

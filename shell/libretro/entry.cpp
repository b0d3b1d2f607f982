// The libretro API: what a front end calls. The core is content-less: it
// starts the game with no file loaded, its data built in (media.cpp).
#include "shell/libretro/core.h"

#include "files/data_file.h"
#include "render/surface.h"
#include "shell/frame_loop.h"
#include "shell/platform.h"
#include "shell/libretro/media.h"
#include "shell/trace.h"
#include "shell/volume.h"

#include <cstdlib>
#include <string>

namespace quill {

FrontEnd front_end;

Uint32 clock_after(Uint32 passes)
{
    return static_cast<Uint32>(Uint64{passes} * 1000 / passes_per_second);
}

static Uint32 core_clock() { return clock_after(core.pass); }

static bool ask(unsigned what, void *data)
{
    return front_end.environment && front_end.environment(what, data);
}

// The folder for volume.setting: the front end's save folder, else its
// system folder, else the working directory as on the desktop.
static std::string settings_folder()
{
    const char *folder = nullptr;
    if (ask(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &folder) && folder && *folder)
        return std::string(folder) + "/";
    folder = nullptr;
    if (ask(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &folder) && folder && *folder)
        return std::string(folder) + "/";
    return "";
}

// Start-up resets the core's state with the game's (reset_platform).
static bool begin_game()
{
    settings_path = settings_folder() + "volume.setting";
    open_data_file = open_built_in_file;
    read_clock = core_clock;
    if (!start_up()) return false;
    core.running = true;
    // The replay runner's trace, one row a pass, when QUILLOMERE_TRACE names a file.
    const char *trace_path = std::getenv("QUILLOMERE_TRACE");
    if (trace_path && *trace_path) {
        core.trace = std::fopen(trace_path, "w");
        if (core.trace)
            std::fputs(trace_header, core.trace);
        else
            std::fprintf(stderr, "quillomere: cannot write the trace %s\n", trace_path);
    }
    return true;
}

// Stores the volume and lets the game go; the core stays loaded.
static void end_game()
{
    if (core.running) shut_down();
    reset_platform();
}

} // namespace quill

using namespace quill;

extern "C" {

unsigned retro_api_version(void) { return RETRO_API_VERSION; }

void retro_set_environment(retro_environment_t environment)
{
    front_end.environment = environment;
    bool no_game = true;
    environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
}

void retro_set_video_refresh(retro_video_refresh_t video) { front_end.video = video; }
void retro_set_audio_sample(retro_audio_sample_t) {} // the core hands sound over a pass at a time
void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch)
{
    front_end.audio_batch = batch;
}
void retro_set_input_poll(retro_input_poll_t poll) { front_end.input_poll = poll; }
void retro_set_input_state(retro_input_state_t state) { front_end.input_state = state; }

void retro_init(void) { reset_platform(); }

void retro_deinit(void) { end_game(); }

void retro_get_system_info(retro_system_info *info)
{
    *info = {};
    info->library_name = "Quillomere";
    info->library_version = QUILLOMERE_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

void retro_get_system_av_info(retro_system_av_info *info)
{
    *info = {};
    info->geometry = {screen_width, screen_height, screen_width, screen_height, 4.0f / 3.0f};
    info->timing.fps = passes_per_second;
    info->timing.sample_rate = sample_rate;
}

void retro_set_controller_port_device(unsigned, unsigned) {}

// The front end's restart: the game ends (storing the volume) and begins again.
void retro_reset(void)
{
    end_game();
    begin_game();
}

void retro_run(void)
{
    if (!core.running) {
        // The game has ended and the front end has been asked to close: the
        // last picture stays.
        front_end.video(front_end.can_dupe ? nullptr : front_end.picture, screen_width,
                        screen_height, screen_width * sizeof front_end.picture[0]);
        return;
    }
    read_pad();
    core.pass++;
    run_pass();
    if (core.trace) {
        // Row by row, so a reader (or a crash) finds every pass run so far.
        std::fputs(trace_row(core_clock()).c_str(), core.trace);
        std::fflush(core.trace);
    }
    play_pass_sound();
    if (timing.shutdown) {
        // SELECT: the volume is stored, then the front end is asked to close.
        end_game();
        ask(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
    }
}

bool retro_load_game(const retro_game_info *)
{
    retro_pixel_format format = RETRO_PIXEL_FORMAT_RGB565;
    if (!ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        std::fprintf(stderr, "quillomere: the front end cannot show 16-bit 565 pictures\n");
        return false;
    }
    describe_pad();
    front_end.can_dupe = false;
    ask(RETRO_ENVIRONMENT_GET_CAN_DUPE, &front_end.can_dupe);
    return begin_game();
}

bool retro_load_game_special(unsigned, const retro_game_info *, size_t) { return false; }

void retro_unload_game(void) { end_game(); }

unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }

void *retro_get_memory_data(unsigned) { return nullptr; }
size_t retro_get_memory_size(unsigned) { return 0; }

void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned, bool, const char *) {}

} // extern "C"

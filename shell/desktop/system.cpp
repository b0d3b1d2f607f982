// The desktop's window, pacing and exit; its keyboard and pads are in input.cpp.
#include "shell/platform.h"

#include "render/surface.h"
#include "shell/desktop/display.h"
#include "shell/desktop/pads.h"
#include "shell/pacing.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace quill {

void reset_platform()
{
    reset_desktop_input();
    reset_desktop_display();
}

void set_platform_hints()
{
    // sdl12-compat: crisp pixels, vsync; overwrite flag 0. The x3 window is
    // ours (display.cpp).
    read_window_factor();
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Pads then arrive in one known layout, whatever their make.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
}

// The track's own rate in 16-bit stereo: no 8-bit hiss, and the mixer
// converts nothing, so the streamed track has no seams; SDL itself takes it
// to the sound server's rate in one stream. 1024 samples (46 ms) keep a busy
// desktop sound server fed.
const AudioFormat audio_format = {22050, AUDIO_S16SYS, 2, 1024};

static const char no_window_system[] =
    "needs a graphical session (an X11 or Wayland display) for its window; "
    "quillomere-replay plays it headless, or choose a driver with SDL_VIDEODRIVER";

static bool is_set(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

const char *missing_display()
{
    if (is_set("SDL_VIDEODRIVER") || is_set("DISPLAY") || is_set("WAYLAND_DISPLAY")) return nullptr;
    return no_window_system;
}

SDL_Surface *open_screen()
{
    SDL_WM_SetCaption("Quillomere", "Quillomere");
    SDL_Surface *opened = open_desktop_screen();
    // With a display named but out of reach, SDL 2 quietly falls back to a
    // driver that shows nothing, and the game would run unseen until killed.
    // Those drivers are for whoever asks for them.
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    const bool unseen = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (opened && unseen && !is_set("SDL_VIDEODRIVER")) {
        SDL_SetError("%s", no_window_system);
        return nullptr;
    }
    return opened;
}

void pace_frame() { wait_for_frame_floor(); }

void hand_off_to_menu()
{
    // Where there is no menu program (any desktop) both calls fail and the
    // game's main returns 0.
    const int changed = chdir("/usr/gp2x");
    (void)changed;
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char *>(nullptr));
}

} // namespace quill

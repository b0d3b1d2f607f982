// The desktop's picture: the game draws its 320x240 screen, and each frame is
// shown in the window or on the full screen as many whole times larger as
// fit, centred on black. Scaling here rather than in SDL keeps the pixels
// crisp at every size and makes the picture follow the surface SDL really
// gave us, whatever the window system did with the request.
#include "render/surface.h"
#include "shell/desktop/display.h"
#include "shell/platform.h"

#ifdef QUILLOMERE_X11
#include <SDL_syswm.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quill {

DesktopDisplay desktop_display;

void reset_desktop_display() { desktop_display = DesktopDisplay{}; }

// The window size a player chose with SDL12COMPAT_WINDOW_SCALING (as
// sdl12-compat reads it), then SDL itself is told to scale by 1: the game
// does its own whole-number scaling. The player's choice is kept under a
// name of our own, so a second start-up in one process reads it again and
// not the 1 written here.
void read_window_factor()
{
    static const char kept[] = "QUILLOMERE_WINDOW_SCALING";
    if (!std::getenv(kept)) {
        const char *asked = std::getenv("SDL12COMPAT_WINDOW_SCALING");
        setenv(kept, asked ? asked : "", 1);
    }
    const char *asked = std::getenv(kept);
    if (*asked) {
        const int value = std::atoi(asked);
        desktop_display.factor = value >= 1 && value <= 16 ? value : 3;
    }
    setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
}

// Sets a mode and shows the game's screen there from the next frame. False
// when SDL refused the mode: then whatever SDL still shows (the old mode, as
// a rule) is kept, and the game's screen, which is ours, stays as it was.
static bool set_mode(int w, int h, bool full_screen)
{
    DesktopDisplay &d = desktop_display;
    const Uint32 flags = SDL_SWSURFACE | (full_screen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    SDL_Surface *opened = d.set_video_mode(w, h, 16, flags);
    if (!opened) {
        d.shown = SDL_GetVideoSurface();
        return false;
    }
    d.shown = opened;
    d.full = full_screen;
    if (!d.picture) {
        const SDL_PixelFormat *f = opened->format;
        d.picture = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, 16, f->Rmask,
                                         f->Gmask, f->Bmask, 0);
    }
    return d.picture != nullptr;
}

// A full screen is the size of the screen but, with no window manager to
// place it, stays where the window was and hangs off the screen's edges: put
// it in the corner. Under a window manager it is there already.
static void pin_to_corner()
{
#if defined(QUILLOMERE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return;
    Display *display = info.info.x11.display;
    const Window window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    if (!display || !window) return;
    if (info.info.x11.lock_func) info.info.x11.lock_func();
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child;
    if (XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) &&
        (x != 0 || y != 0)) {
        XMoveWindow(display, window, 0, 0);
        XSync(display, False);
    }
    if (info.info.x11.unlock_func) info.info.x11.unlock_func();
#endif
}

static bool open_window()
{
    const int factor = desktop_display.factor;
    return set_mode(screen_width * factor, screen_height * factor, false);
}

SDL_Surface *open_desktop_screen()
{
    DesktopDisplay &d = desktop_display;
    // The desktop's size, asked before any mode replaces it.
    if (const SDL_VideoInfo *info = SDL_GetVideoInfo()) {
        d.desktop_w = info->current_w;
        d.desktop_h = info->current_h;
    }
    if (!open_window()) return nullptr;
    return d.picture;
}

void toggle_full_screen()
{
    DesktopDisplay &d = desktop_display;
    if (!d.full && d.desktop_w >= screen_width && d.desktop_h >= screen_height &&
        set_mode(d.desktop_w, d.desktop_h, true)) {
        pin_to_corner();
        return;
    }
    // Back to the window; a refused full screen leaves the window as it was,
    // unless SDL let it go too.
    if (d.full || !d.shown) open_window();
}

void window_resized(int w, int h)
{
    const DesktopDisplay &d = desktop_display;
    if (d.full || !d.shown || (w == d.shown->w && h == d.shown->h) || w <= 0 || h <= 0) return;
    if (!set_mode(w, h, false) && !d.shown) open_window();
}

// Copies the 320x240 picture k times larger to (x, y) of the shown surface.
static void scale_into(int k, int x, int y)
{
    const SDL_Surface *shown = desktop_display.shown, *picture = desktop_display.picture;
    const int pitch = shown->pitch / 2;
    for (int row = 0; row < screen_height; row++) {
        const Uint16 *from = reinterpret_cast<const Uint16 *>(
            static_cast<const Uint8 *>(picture->pixels) + row * picture->pitch);
        Uint16 *first = static_cast<Uint16 *>(shown->pixels) + (y + row * k) * pitch + x;
        Uint16 *to = first;
        for (int column = 0; column < screen_width; column++)
            for (int i = 0; i < k; i++) *to++ = from[column];
        for (int i = 1; i < k; i++)
            std::memcpy(first + i * pitch, first, sizeof(Uint16) * screen_width * k);
    }
}

void present_screen()
{
    SDL_Surface *shown = desktop_display.shown, *picture = desktop_display.picture;
    if (!shown || !picture) return; // no mode SDL would give: nothing to show
    const int k = std::min(shown->w / screen_width, shown->h / screen_height);
    // Black bars only where the picture leaves some: the usual 960x720
    // window is covered whole, and clearing it first would paint it twice.
    if (k < 1 || shown->w != screen_width * k || shown->h != screen_height * k)
        SDL_FillRect(shown, nullptr, 0);
    if (k < 1) {
        // Smaller than the picture: its middle, unscaled.
        SDL_Rect at = {static_cast<Sint16>((shown->w - screen_width) / 2),
                       static_cast<Sint16>((shown->h - screen_height) / 2), 0, 0};
        SDL_BlitSurface(picture, nullptr, shown, &at);
    } else {
        const bool locked = SDL_MUSTLOCK(shown) && SDL_LockSurface(shown) == 0;
        scale_into(k, (shown->w - screen_width * k) / 2, (shown->h - screen_height * k) / 2);
        if (locked) SDL_UnlockSurface(shown);
    }
    SDL_Flip(shown);
}

} // namespace quill

// The desktop's window and full screen: a mode SDL refuses leaves the game
// drawing and the old mode shown, and the picture is scaled into what is shown.
#include "render/surface.h"
#include "shell/desktop/display.h"
#include "shell/frame_loop.h"
#include "temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace quill;

namespace {

Uint32 test_now = 0;
Uint32 test_clock() { return test_now; }

// SDL refusing every mode change, as a window system may.
SDL_Surface *refuse_mode(int, int, int, Uint32)
{
    SDL_SetError("mode refused by the test");
    return nullptr;
}

class Display : public ::testing::Test {
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        read_clock = test_clock;
        test_now = 0;
        ASSERT_TRUE(start_up());
    }
    void TearDown() override
    {
        if (screen) shut_down();
        read_clock = SDL_GetTicks;
    }
    // A pass, then the shown surface's pixel at the middle of screen pixel (x, y).
    Uint32 shown_pixel_of(int x, int y)
    {
        test_now += 16;
        run_pass();
        SDL_Surface *shown = SDL_GetVideoSurface();
        const int k = std::min(shown->w / screen_width, shown->h / screen_height);
        const int left = (shown->w - screen_width * k) / 2,
                  top = (shown->h - screen_height * k) / 2;
        return get_pixel(shown, left + x * k + k / 2, top + y * k + k / 2);
    }
    quill_test::TempDir dir;
};

TEST_F(Display, RefusedFullScreenKeepsTheWindow)
{
    SDL_Surface *drawn = screen;
    desktop_display.set_video_mode = refuse_mode;
    toggle_full_screen();
    EXPECT_EQ(screen, drawn);
    EXPECT_FALSE(desktop_display.full);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 960);
    // The game draws on and the window shows it: the white background.
    EXPECT_EQ(shown_pixel_of(1, 200), SDL_MapRGB(SDL_GetVideoSurface()->format, 255, 255, 255));
}

TEST_F(Display, RefusedWindowKeepsTheFullScreen)
{
    toggle_full_screen();
    ASSERT_TRUE(desktop_display.full);
    const int full_w = SDL_GetVideoSurface()->w;
    desktop_display.set_video_mode = refuse_mode;
    toggle_full_screen(); // back to the window: refused
    window_resized(400, 300);
    EXPECT_EQ(SDL_GetVideoSurface()->w, full_w);
    EXPECT_EQ(shown_pixel_of(1, 200), SDL_MapRGB(SDL_GetVideoSurface()->format, 255, 255, 255));
    desktop_display.set_video_mode = SDL_SetVideoMode;
    toggle_full_screen();
    EXPECT_FALSE(desktop_display.full);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 960);
}

TEST_F(Display, RefusedResizeKeepsTheWindow)
{
    desktop_display.set_video_mode = refuse_mode;
    window_resized(700, 500);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 960);
    desktop_display.set_video_mode = SDL_SetVideoMode;
    window_resized(700, 500);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 700);
    // 700x500 holds the picture twice, centred on black.
    EXPECT_EQ(shown_pixel_of(1, 200), SDL_MapRGB(SDL_GetVideoSurface()->format, 255, 255, 255));
    EXPECT_EQ(get_pixel(SDL_GetVideoSurface(), 0, 0), 0u);
}

} // namespace

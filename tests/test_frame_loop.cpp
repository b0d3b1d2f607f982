// The frame loop driven pass by pass on a clock of the test's own.
#include "shell/frame_loop.h"
#include "shell/pacing.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume.h"
#include "sdl_fixture.h"
#include "temp_dir.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace quill;

namespace {

Uint32 test_now = 0;
Uint32 test_clock() { return test_now; }

void push(Uint8 type, int button = 0)
{
    SDL_Event event = {};
    event.type = type;
    event.jbutton.button = static_cast<Uint8>(button);
    SDL_PushEvent(&event);
}

class FrameLoop : public ::testing::Test {
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        read_clock = test_clock;
        test_now = 0;
        ASSERT_TRUE(start_up()); // from the state of a fresh process
    }
    void TearDown() override
    {
        if (screen) shut_down();
        read_clock = SDL_GetTicks;
    }
    void pass_at(Uint32 now)
    {
        test_now = now;
        run_pass();
    }
    quill_test::TempDir dir;
};

TEST_F(FrameLoop, TimingFollowsTheClock)
{
    pass_at(16);
    EXPECT_EQ(timing.frame_ms, 16);
    EXPECT_EQ(timing.last_ticks, 16);
    EXPECT_FLOAT_EQ(timing.fps, 62.5f);
    pass_at(49);
    EXPECT_EQ(timing.frame_ms, 33);
    EXPECT_FLOAT_EQ(60.0f / timing.fps, 60.0f / (1000.0f / 33.0f));
}

TEST_F(FrameLoop, FirstPassMeasuresFromStartUp)
{
    pass_at(2500);
    EXPECT_EQ(timing.frame_ms, 2500);
    EXPECT_FLOAT_EQ(timing.fps, 0.4f);
}

TEST_F(FrameLoop, ZeroMillisecondFrameHasFactorZero)
{
    pass_at(16);
    push(SDL_JOYBUTTONDOWN, button_volume_up);
    pass_at(16);
    EXPECT_EQ(timing.frame_ms, 0);
    EXPECT_TRUE(std::isinf(timing.fps));
    EXPECT_EQ(60.0f / timing.fps, 0.0f);
    EXPECT_EQ(audio.volume, 30.0f); // the volume step is 0 for that frame
    pass_at(32);
    EXPECT_NEAR(audio.volume, 30.48f, 1e-4f); // one 16 ms frame of holding
}

TEST_F(FrameLoop, QuitEventEndsTheGameAfterThePass)
{
    pass_at(16);
    EXPECT_EQ(timing.shutdown, 0);
    push(SDL_QUIT);
    push(SDL_JOYBUTTONDOWN, button_b);
    pass_at(32);
    EXPECT_EQ(timing.shutdown, 1);
    // The pass ran to its end: the button was read before the drain.
    EXPECT_EQ(buttons.keys[button_b], key_pressed);
}

TEST_F(FrameLoop, QuitAndSelectTogetherStoreTheVolumeOnce)
{
    push(SDL_QUIT);
    push(SDL_JOYBUTTONDOWN, button_select);
    push(SDL_JOYBUTTONDOWN, button_volume_up);
    pass_at(16);
    ASSERT_EQ(timing.shutdown, 1);
    shut_down();
    std::ifstream in("volume.setting");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "30.48\n\n");
}

TEST_F(FrameLoop, LeftoverEventsAreDrained)
{
    SDL_Event other = {};
    other.type = SDL_USEREVENT;
    SDL_PushEvent(&other);
    push(SDL_KEYDOWN);
    pass_at(16);
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    EXPECT_EQ(timing.shutdown, 0);
}

TEST_F(FrameLoop, ThousandsOfEventsInOnePass)
{
    // The queue is bounded; what does not fit is refused, nothing breaks.
    for (int i = 0; i < 5000; i++) push(i % 2 ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN, i % 256);
    pass_at(16);
    for (int key : buttons.keys) EXPECT_GE(key, key_up);
    EXPECT_EQ(timing.shutdown, 0);
}

// A second start-up in one process begins as the first did: the same window,
// the same state, nothing held over from the first run's keys.
TEST_F(FrameLoop, SecondStartUpIsTheFirst)
{
    const bool desktop = std::string(PLATFORM) == "desktop";
    SDL_Surface *shown = SDL_GetVideoSurface();
    ASSERT_NE(shown, nullptr);
    const int first_w = shown->w, first_h = shown->h;
    if (desktop) {
        EXPECT_EQ(first_w, 960); // the window is three times the screen
    }
    SDL_Event space = {};
    space.type = SDL_KEYDOWN;
    space.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&space); // held when the first run ends
    pass_at(16);
    pass_at(32);
    shut_down();

    test_now = 0;
    ASSERT_TRUE(start_up());
    shown = SDL_GetVideoSurface();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->w, first_w);
    EXPECT_EQ(shown->h, first_h);
    EXPECT_EQ(timing.last_ticks, 0);
    for (int key : buttons.keys) EXPECT_EQ(key, key_up);
    // Pressed again in the new run, Space is a new press of A.
    SDL_PushEvent(&space);
    pass_at(16);
    if (desktop) {
        EXPECT_EQ(buttons.keys[button_a], key_pressed);
    }
}

TEST_F(FrameLoop, PacingHoldsEveryPassToTheFloor)
{
    // However fast the passes, the game's main loop makes none shorter than
    // the floor, on every target that paces itself.
    const Uint32 start = SDL_GetTicks();
    for (int pass = 0; pass < 3; pass++) pace_frame();
    EXPECT_GE(SDL_GetTicks() - start, 2 * shortest_frame_ms);
}

} // namespace

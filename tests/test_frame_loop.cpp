// The frame loop driven pass by pass on a clock of the test's own.
#include "shell/frame_loop.h"
#include "shell/pacing.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume.h"
#include "sdl_fixture.h"
#include "temp_dir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
    // SDL's queue is bounded: what does not fit is refused, what fits is
    // read. Downs of even buttons, ups of odd ones.
    int accepted = 0;
    for (int i = 0; i < 5000; i++) {
        SDL_Event event = {};
        event.type = i % 2 ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN;
        event.jbutton.which = console_joystick;
        event.jbutton.button = static_cast<Uint8>(i % 256);
        if (SDL_PushEvent(&event) >= 0) accepted++;
    }
    ASSERT_GE(accepted, key_count);
    pass_at(16);
    for (int b = 0; b < key_count; b++)
        EXPECT_EQ(buttons.keys[b], b % 2 == 0 ? key_pressed : key_up) << "button " << b;
    SDL_Event left;
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    EXPECT_EQ(timing.shutdown, 0);
}

// Changes a front end hands the pass directly (a replay's) are never lost to
// the queue's bound, and come before the platform's own.
TEST_F(FrameLoop, HandedChangesAreAllRead)
{
    for (int i = 0; i < 5000; i++) buttons.replayed.push_back({button_stick_down, i % 2 == 0});
    buttons.replayed.push_back({button_stick_right, true});
    push(SDL_JOYBUTTONDOWN, button_b);
    pass_at(16);
    EXPECT_EQ(buttons.keys[button_stick_right], key_pressed);
    EXPECT_EQ(buttons.keys[button_stick_down], key_up);
    EXPECT_EQ(buttons.keys[button_b], key_pressed);
    EXPECT_TRUE(buttons.replayed.empty());
}

// The clock is unsigned: where its signed reading wraps (24.8 days of
// uptime), a 16 ms frame is still 16 ms.
TEST_F(FrameLoop, FrameLengthAcrossTheSignedWrap)
{
    const struct {
        Uint32 before, after;
    } table[] = {{0x7FFFFFF8u, 0x80000008u}, {0xFFFFFFF8u, 8u}};
    for (const auto &row : table) {
        pass_at(row.before);
        pass_at(row.after);
        EXPECT_EQ(timing.frame_ms, 16) << row.before;
        EXPECT_FLOAT_EQ(timing.fps, 62.5f);
    }
}

// No sound device: one line says so, and the game plays and keeps its volume.
TEST(StartUp, WithoutSoundTheGamePlaysSilentAndSaves)
{
    quill_test::TempDir dir;
    ASSERT_EQ(symlink(SOURCE_DIR "/Media", "Media"), 0); // the track too: not even tried
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    read_clock = test_clock;
    test_now = 0;
    testing::internal::CaptureStderr();
    const bool started = start_up();
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(started) << said;
    EXPECT_EQ(said.rfind("quillomere: no sound: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    push(SDL_JOYBUTTONDOWN, button_volume_up);
    for (Uint32 ms = 16; ms <= 1000; ms += 16) {
        test_now = ms;
        run_pass();
    }
    EXPECT_GT(audio.volume, 50.0f);
    shut_down();
    read_clock = SDL_GetTicks;
    float stored = 0.0f;
    std::ifstream("volume.setting") >> stored;
    EXPECT_NEAR(stored, audio.volume, 0.01f);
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

// The button table and the desktop keyboard layer that feeds it.
#include "shell/keys.h"
#include "shell/desktop/pads.h"
#include "sdl_fixture.h"

#include <vector>

using namespace quill;

namespace {

void push_key(Uint8 type, SDLKey key)
{
    SDL_Event event = {};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void clear_all()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    }
    reset_buttons();
    reset_desktop_input();
}

// A button change as the tests write it: {down, button}.
struct Change {
    bool down;
    int button;
    bool operator==(const Change &o) const { return down == o.down && button == o.button; }
};
constexpr bool D = true, U = false;

std::ostream &operator<<(std::ostream &os, const Change &change)
{
    return os << (change.down ? "down " : "up ") << change.button;
}

ButtonEvents events;

// One translation, as the tests compare it.
std::vector<Change> translated()
{
    translate_input(events);
    std::vector<Change> out;
    for (const ButtonEvent &event : events) out.push_back({event.down, event.button});
    return out;
}

// One pass's input: translation, then the table.
void pass()
{
    translate_input(events);
    update_keys(events);
}

class Buttons : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(quill_test::open_test_screen(), nullptr);
        clear_all();
    }
};

TEST_F(Buttons, PressThenHeldThenReleased)
{
    update_keys({{button_a, true}});
    EXPECT_EQ(buttons.keys[button_a], key_pressed);
    update_keys({});
    EXPECT_EQ(buttons.keys[button_a], key_held);
    update_keys({});
    EXPECT_EQ(buttons.keys[button_a], key_held);
    update_keys({{button_a, false}});
    EXPECT_EQ(buttons.keys[button_a], key_up);
}

TEST_F(Buttons, TapWithinOneFrameIsNeverSeen)
{
    // Even with the up before the down, downs are applied first.
    update_keys({{button_stick_right, false}, {button_stick_right, true}});
    EXPECT_EQ(buttons.keys[button_stick_right], key_up);
}

TEST_F(Buttons, ReleaseAndPressAgainInOneFrameEndsUp)
{
    update_keys({{button_b, true}});
    update_keys({{button_b, false}, {button_b, true}});
    EXPECT_EQ(buttons.keys[button_b], key_up);
}

TEST_F(Buttons, NumbersPastTheTableAreIgnored)
{
    // Guard cells around the table would show a stray write under ASan; here
    // the table itself must stay untouched for any number.
    ButtonEvents downs, ups;
    for (int button : {-100000, -1, key_count, 255, 256, 1539, 1 << 30}) {
        downs.push_back({button, true});
        ups.push_back({button, false});
    }
    update_keys(downs);
    for (int key : buttons.keys) EXPECT_EQ(key, key_up);
    update_keys(ups);
    for (int key : buttons.keys) EXPECT_EQ(key, key_up);
}

TEST(KeyboardLayer, EveryKeyStandsForItsConsoleButton)
{
    const struct {
        SDLKey key;
        int button;
    } table[] = {
        {SDLK_LEFT, 2},    {SDLK_RIGHT, 6},    {SDLK_DOWN, 4},   {SDLK_UP, 12},
        {SDLK_SPACE, 12},  {SDLK_z, 12},       {SDLK_x, 13},     {SDLK_c, 14},
        {SDLK_v, 15},      {SDLK_ESCAPE, 9},   {SDLK_RETURN, 8}, {SDLK_PLUS, 16},
        {SDLK_EQUALS, 16}, {SDLK_KP_PLUS, 16}, {SDLK_MINUS, 17}, {SDLK_KP_MINUS, 17},
        {SDLK_a, -1},      {SDLK_F11, -1},     {SDLK_TAB, -1},
    };
    for (const auto &row : table) EXPECT_EQ(button_for_key(row.key), row.button) << row.key;
}

class KeyboardTranslation : public Buttons {};

TEST_F(KeyboardTranslation, KeysBecomeButtonEventsInOrder)
{
    push_key(SDL_KEYDOWN, SDLK_RIGHT);
    push_key(SDL_KEYDOWN, SDLK_a); // unbound: dropped
    push_key(SDL_KEYUP, SDLK_RIGHT);
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_EQ(translated(), (std::vector<Change>{{D, 6}, {D, 9}}));
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    // Right, tapped inside the last pass, lets go now.
    EXPECT_EQ(translated(), (std::vector<Change>{{U, 9}, {U, 6}}));
}

TEST_F(KeyboardTranslation, TwoKeysOnOneButtonReleaseOnlyWhenBothAreUp)
{
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    push_key(SDL_KEYDOWN, SDLK_UP);
    EXPECT_EQ(translated(), (std::vector<Change>{{D, 12}}));

    push_key(SDL_KEYUP, SDLK_SPACE);
    EXPECT_TRUE(translated().empty()); // Up still holds A

    push_key(SDL_KEYUP, SDLK_UP);
    EXPECT_EQ(translated(), (std::vector<Change>{{U, 12}}));
}

TEST_F(KeyboardTranslation, KeyRepeatDoesNotPressAgain)
{
    push_key(SDL_KEYDOWN, SDLK_z);
    push_key(SDL_KEYDOWN, SDLK_z);
    push_key(SDL_KEYUP, SDLK_z);
    push_key(SDL_KEYUP, SDLK_z); // a stray up for a key already up
    EXPECT_EQ(translated(), (std::vector<Change>{{D, 12}}));
    EXPECT_EQ(translated(), (std::vector<Change>{{U, 12}}));
}

TEST_F(KeyboardTranslation, OtherEventsAreLeftForTheDrain)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    pass();
    EXPECT_EQ(buttons.keys[button_select], key_pressed);
    SDL_Event left;
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);
    EXPECT_EQ(left.type, SDL_QUIT);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    pass();
}

TEST_F(KeyboardTranslation, AFullEventQueueLosesNoRelease)
{
    // SDL's queue is bounded. A release that waited a pass makes an event out
    // of no input at all; with the queue full it must still reach the table,
    // or the button would stay held for good.
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    pass();
    ASSERT_EQ(buttons.keys[button_select], key_pressed);
    SDL_Event filler = {};
    filler.type = SDL_USEREVENT;
    int queued = 0;
    while (queued < 100000 && SDL_PushEvent(&filler) == 0) queued++;
    ASSERT_LT(queued, 100000) << "the queue never filled";
    pass();
    EXPECT_EQ(buttons.keys[button_select], key_up);
}

TEST_F(KeyboardTranslation, AQuickTapIsSeenForOnePass)
{
    // A tap between two passes would otherwise end the pass at 0 and be lost.
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    pass();
    EXPECT_EQ(buttons.keys[button_select], key_pressed);
    pass();
    EXPECT_EQ(buttons.keys[button_select], key_up);

    // Tapped again while its release waits: it simply stays down.
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    push_key(SDL_KEYUP, SDLK_SPACE);
    pass();
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    pass();
    EXPECT_NE(buttons.keys[button_a], key_up);
    push_key(SDL_KEYUP, SDLK_SPACE);
    pass();
    EXPECT_EQ(buttons.keys[button_a], key_up);
}

TEST_F(KeyboardTranslation, TranslatedKeysReachTheTable)
{
    push_key(SDL_KEYDOWN, SDLK_LEFT);
    pass();
    EXPECT_EQ(buttons.keys[button_stick_left], key_pressed);
    push_key(SDL_KEYUP, SDLK_LEFT);
    pass();
    EXPECT_EQ(buttons.keys[button_stick_left], key_up);
}

} // namespace

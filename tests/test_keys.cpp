// The button table and the desktop keyboard layer that feeds it.
#include "shell/keys.h"
#include "shell/platform.h"
#include "sdl_fixture.h"

#include <vector>

using namespace quill;

namespace {

void push_button(Uint8 type, int button)
{
    SDL_Event event = {};
    event.type = type;
    event.jbutton.button = static_cast<Uint8>(button);
    SDL_PushEvent(&event);
}

[[maybe_unused]] void push_key(Uint8 type, SDLKey key)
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
    for (int &key : keys) key = key_up;
}

struct ButtonEvent {
    Uint8 type;
    int button;
    bool operator==(const ButtonEvent &o) const { return type == o.type && button == o.button; }
};

[[maybe_unused]] std::vector<ButtonEvent> take_button_events()
{
    std::vector<ButtonEvent> out;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
        if (event.type == SDL_JOYBUTTONDOWN || event.type == SDL_JOYBUTTONUP)
            out.push_back({event.type, event.jbutton.button});
    return out;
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
    push_button(SDL_JOYBUTTONDOWN, button_a);
    update_keys();
    EXPECT_EQ(keys[button_a], key_pressed);
    update_keys();
    EXPECT_EQ(keys[button_a], key_held);
    update_keys();
    EXPECT_EQ(keys[button_a], key_held);
    push_button(SDL_JOYBUTTONUP, button_a);
    update_keys();
    EXPECT_EQ(keys[button_a], key_up);
}

TEST_F(Buttons, TapWithinOneFrameIsNeverSeen)
{
    // Even with the up queued before the down, downs are applied first.
    push_button(SDL_JOYBUTTONUP, button_stick_right);
    push_button(SDL_JOYBUTTONDOWN, button_stick_right);
    update_keys();
    EXPECT_EQ(keys[button_stick_right], key_up);
}

TEST_F(Buttons, ReleaseAndPressAgainInOneFrameEndsUp)
{
    push_button(SDL_JOYBUTTONDOWN, button_b);
    update_keys();
    push_button(SDL_JOYBUTTONUP, button_b);
    push_button(SDL_JOYBUTTONDOWN, button_b);
    update_keys();
    EXPECT_EQ(keys[button_b], key_up);
}

TEST_F(Buttons, NumbersPastTheTableAreIgnored)
{
    // Guard cells around the table would show a stray write under ASan; here
    // the table itself must stay untouched for every number a byte can carry.
    for (int button = key_count; button < 256; button++) push_button(SDL_JOYBUTTONDOWN, button);
    update_keys();
    for (int key : keys) EXPECT_EQ(key, key_up);
    for (int button = key_count; button < 256; button++) push_button(SDL_JOYBUTTONUP, button);
    update_keys();
    for (int key : keys) EXPECT_EQ(key, key_up);
}

TEST_F(Buttons, OtherEventsAreLeftForTheDrain)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    push_button(SDL_JOYBUTTONDOWN, button_select);
    update_keys();
    EXPECT_EQ(keys[button_select], key_pressed);
    SDL_Event left;
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);
    EXPECT_EQ(left.type, SDL_QUIT);
}

#ifndef QUILLOMERE_HANDHELD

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
    translate_keyboard();
    const std::vector<ButtonEvent> expected = {{SDL_JOYBUTTONDOWN, 6}, {SDL_JOYBUTTONDOWN, 9}};
    EXPECT_EQ(take_button_events(), expected);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    translate_keyboard();
    // Right, tapped inside the last pass, lets go now.
    const std::vector<ButtonEvent> later = {{SDL_JOYBUTTONUP, 9}, {SDL_JOYBUTTONUP, 6}};
    EXPECT_EQ(take_button_events(), later);
}

TEST_F(KeyboardTranslation, TwoKeysOnOneButtonReleaseOnlyWhenBothAreUp)
{
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    push_key(SDL_KEYDOWN, SDLK_UP);
    translate_keyboard();
    EXPECT_EQ(take_button_events(), (std::vector<ButtonEvent>{{SDL_JOYBUTTONDOWN, 12}}));

    push_key(SDL_KEYUP, SDLK_SPACE);
    translate_keyboard();
    EXPECT_TRUE(take_button_events().empty()); // Up still holds A

    push_key(SDL_KEYUP, SDLK_UP);
    translate_keyboard();
    EXPECT_EQ(take_button_events(), (std::vector<ButtonEvent>{{SDL_JOYBUTTONUP, 12}}));
}

TEST_F(KeyboardTranslation, KeyRepeatDoesNotPressAgain)
{
    push_key(SDL_KEYDOWN, SDLK_z);
    push_key(SDL_KEYDOWN, SDLK_z);
    push_key(SDL_KEYUP, SDLK_z);
    push_key(SDL_KEYUP, SDLK_z); // a stray up for a key already up
    translate_keyboard();
    translate_keyboard();
    const std::vector<ButtonEvent> expected = {{SDL_JOYBUTTONDOWN, 12}, {SDL_JOYBUTTONUP, 12}};
    EXPECT_EQ(take_button_events(), expected);
}

TEST_F(KeyboardTranslation, AQuickTapIsSeenForOnePass)
{
    // A tap between two passes would otherwise end the pass at 0 and be lost.
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    translate_keyboard();
    update_keys();
    EXPECT_EQ(keys[button_select], key_pressed);
    translate_keyboard();
    update_keys();
    EXPECT_EQ(keys[button_select], key_up);

    // Tapped again while its release waits: it simply stays down.
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    push_key(SDL_KEYUP, SDLK_SPACE);
    translate_keyboard();
    update_keys();
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    translate_keyboard();
    update_keys();
    EXPECT_NE(keys[button_a], key_up);
    push_key(SDL_KEYUP, SDLK_SPACE);
    translate_keyboard();
    update_keys();
    EXPECT_EQ(keys[button_a], key_up);
}

TEST_F(KeyboardTranslation, TranslatedKeysReachTheTable)
{
    push_key(SDL_KEYDOWN, SDLK_LEFT);
    translate_keyboard();
    update_keys();
    EXPECT_EQ(keys[button_stick_left], key_pressed);
    push_key(SDL_KEYUP, SDLK_LEFT);
    translate_keyboard();
    update_keys();
    EXPECT_EQ(keys[button_stick_left], key_up);
}

#endif

} // namespace

// The desktop pad layer: a pad's buttons, d-pad and left stick become the
// console's button numbers before the button table sees them.
#include "shell/keys.h"
#include "shell/desktop/pads.h"
#include "sdl_fixture.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <type_traits>
#include <vector>

using namespace quill;

namespace {

// A button change as the tests write it: {down, button}.
struct Out {
    bool down;
    int button;
    bool operator==(const Out &o) const { return down == o.down && button == o.button; }
};
constexpr bool D = true, U = false;

std::ostream &operator<<(std::ostream &os, const Out &out)
{
    return os << (out.down ? "down " : "up ") << out.button;
}

void clear_queue()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
    }
}

// The types of every event left on SDL's queue, taking them off.
std::vector<int> take_queue()
{
    std::vector<int> types;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) types.push_back(event.type);
    return types;
}

ButtonEvents events;

void push_pad_button(Uint8 which, int raw, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = which;
    event.jbutton.button = static_cast<Uint8>(raw);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void push_axis(Uint8 which, int axis, int value)
{
    SDL_Event event = {};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = which;
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    SDL_PushEvent(&event);
}

void push_hat(Uint8 which, int hat, Uint8 value)
{
    SDL_Event event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.which = which;
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = value;
    SDL_PushEvent(&event);
}

void push_key(bool down, SDLKey key)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// One translation's button changes.
std::vector<Out> translated()
{
    translate_input(events);
    std::vector<Out> out;
    for (const ButtonEvent &event : events) out.push_back({event.down, event.button});
    return out;
}

// One pass's input: translation, then the table.
void pass()
{
    translate_input(events);
    update_keys(events);
}

// Pads 0 and 1 stand in for connected controllers; the test sets how each
// numbers its controls. Every test starts and ends with nothing held.
class Gamepad : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(quill_test::open_test_screen(), nullptr);
        release_all();
    }
    void TearDown() override { release_all(); }
    static void release_all()
    {
        reset_desktop_input();
        clear_queue();
        reset_buttons();
    }
};

TEST_F(Gamepad, ButtonsOfEachLayout)
{
    // Raw number -> console button (-1: nothing). The d-pad buttons of the
    // controller layout are directions and have their own test.
    const struct {
        PadLayout layout;
        int raw;
        int button;
    } table[] = {
        {PadLayout::game_controller, 0, button_a},
        {PadLayout::game_controller, 1, button_b},
        {PadLayout::game_controller, 2, button_x},
        {PadLayout::game_controller, 3, button_y},
        {PadLayout::game_controller, 4, button_select},
        {PadLayout::game_controller, 5, -1},
        {PadLayout::game_controller, 6, button_start},
        {PadLayout::game_controller, 7, button_stick_click},
        {PadLayout::game_controller, 8, -1},
        {PadLayout::game_controller, 9, button_l},
        {PadLayout::game_controller, 10, button_r},
        {PadLayout::game_controller, 15, -1},
        {PadLayout::game_controller, 21, -1},
        {PadLayout::game_controller, 40, -1},
        {PadLayout::game_controller, 255, -1},
        {PadLayout::joystick, 0, button_a},
        {PadLayout::joystick, 1, button_b},
        {PadLayout::joystick, 2, button_x},
        {PadLayout::joystick, 3, button_y},
        {PadLayout::joystick, 4, button_l},
        {PadLayout::joystick, 5, button_r},
        {PadLayout::joystick, 6, button_select},
        {PadLayout::joystick, 7, button_start},
        {PadLayout::joystick, 8, -1},
        {PadLayout::joystick, 9, button_stick_click},
        {PadLayout::joystick, 10, -1},
        {PadLayout::joystick, 11, -1},
        {PadLayout::joystick, 14, -1},
        {PadLayout::joystick, 31, -1},
        {PadLayout::joystick, 32, -1},
        {PadLayout::joystick, 200, -1},
    };
    for (const auto &row : table) {
        set_gamepad_layout(0, row.layout);
        push_pad_button(0, row.raw, true);
        const std::vector<Out> down = translated();
        push_pad_button(0, row.raw, false);
        const std::vector<Out> up = translated();
        const std::string where = "layout " + std::to_string(static_cast<int>(row.layout)) +
                                  " raw " + std::to_string(row.raw);
        if (row.button < 0) {
            EXPECT_TRUE(down.empty() && up.empty()) << where;
        } else {
            EXPECT_EQ(down, (std::vector<Out>{{D, row.button}})) << where;
            EXPECT_EQ(up, (std::vector<Out>{{U, row.button}})) << where;
        }
    }
}

// Hat bits or controller d-pad buttons (11 up, 12 down, 13 left, 14 right)
// held together, and the one console direction they make.
const struct {
    Uint8 hat;
    int button;
} dpad_table[] = {
    {SDL_HAT_CENTERED, -1},
    {SDL_HAT_UP, button_stick_up},
    {SDL_HAT_UP | SDL_HAT_LEFT, button_stick_up_left},
    {SDL_HAT_LEFT, button_stick_left},
    {SDL_HAT_DOWN | SDL_HAT_LEFT, button_stick_down_left},
    {SDL_HAT_DOWN, button_stick_down},
    {SDL_HAT_DOWN | SDL_HAT_RIGHT, button_stick_down_right},
    {SDL_HAT_RIGHT, button_stick_right},
    {SDL_HAT_UP | SDL_HAT_RIGHT, button_stick_up_right},
    {SDL_HAT_LEFT | SDL_HAT_RIGHT, -1}, // a worn pad: both sides cancel
    {SDL_HAT_UP | SDL_HAT_DOWN | SDL_HAT_RIGHT, button_stick_right},
};

TEST_F(Gamepad, HatMakesOneDirectionAtATime)
{
    set_gamepad_layout(0, PadLayout::joystick);
    for (const auto &row : dpad_table) {
        const std::vector<Out> none;
        const std::vector<Out> press = row.button < 0 ? none : std::vector<Out>{{D, row.button}};
        const std::vector<Out> release = row.button < 0 ? none : std::vector<Out>{{U, row.button}};
        push_hat(0, 0, row.hat);
        EXPECT_EQ(translated(), press) << "hat " << int(row.hat);
        push_hat(0, 0, SDL_HAT_CENTERED);
        EXPECT_EQ(translated(), release) << "hat " << int(row.hat);
    }
    push_hat(0, 1, SDL_HAT_RIGHT); // a second hat plays no part
    EXPECT_TRUE(translated().empty());
}

TEST_F(Gamepad, ControllerDpadButtonsMakeTheSameDirections)
{
    set_gamepad_layout(0, PadLayout::game_controller);
    const struct {
        Uint8 bit;
        int raw;
    } raw_of[] = {{SDL_HAT_UP, 11}, {SDL_HAT_DOWN, 12}, {SDL_HAT_LEFT, 13}, {SDL_HAT_RIGHT, 14}};
    for (const auto &row : dpad_table) {
        for (const auto &r : raw_of)
            if (row.hat & r.bit) push_pad_button(0, r.raw, true);
        pass();
        for (int b = 0; b < key_count; b++)
            EXPECT_EQ(buttons.keys[b] != key_up, b == row.button)
                << "hat " << int(row.hat) << " button " << b;
        for (const auto &r : raw_of)
            if (row.hat & r.bit) push_pad_button(0, r.raw, false);
        pass();
        for (int key : buttons.keys) EXPECT_EQ(key, key_up) << "hat " << int(row.hat);
    }
}

TEST_F(Gamepad, DpadRollsFromSideToDiagonalAndBack)
{
    // As the console does: up-right is its own button, so left/right let go.
    set_gamepad_layout(0, PadLayout::game_controller);
    push_pad_button(0, 14, true); // right
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 6}}));
    push_pad_button(0, 11, true); // and up
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 6}, {D, 7}}));
    push_pad_button(0, 14, false);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 7}, {D, 0}}));
    push_pad_button(0, 11, false);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 0}}));
}

TEST_F(Gamepad, StickDirectionsAndDeadZone)
{
    const struct {
        int x, y, button;
    } table[] = {
        {0, 0, -1},
        {11999, 0, -1},      // resting off centre
        {-11999, 11999, -1}, // off centre on both axes
        {0, -11999, -1},
        {12000, 0, button_stick_right},
        {-12000, 0, button_stick_left},
        {0, -32768, button_stick_up},
        {0, 32767, button_stick_down},
        {-32768, -32768, button_stick_up_left},
        {-30000, 30000, button_stick_down_left},
        {30000, 30000, button_stick_down_right},
        {30000, -30000, button_stick_up_right},
        {30000, 12000, button_stick_right},      // 21.8 degrees below: still a side
        {30000, 13000, button_stick_down_right}, // 23.4 degrees: a diagonal
        {-13000, -30000, button_stick_up_left},
        {-12000, -30000, button_stick_up},
        {12000, 11999, button_stick_down_right},
    };
    for (PadLayout layout : {PadLayout::game_controller, PadLayout::joystick}) {
        set_gamepad_layout(0, layout);
        for (const auto &row : table) {
            push_axis(0, 0, row.x);
            push_axis(0, 1, row.y);
            pass();
            for (int b = 0; b < key_count; b++)
                EXPECT_EQ(buttons.keys[b] != key_up, b == row.button)
                    << "stick " << row.x << "," << row.y << " button " << b;
            push_axis(0, 0, 0);
            push_axis(0, 1, 0);
            pass();
            for (int key : buttons.keys)
                EXPECT_EQ(key, key_up) << "stick " << row.x << "," << row.y;
        }
    }
}

TEST_F(Gamepad, StickSweepsWithoutGapsOrDoubles)
{
    // Moving straight from left to right through the centre: left goes up
    // before anything else, and no axis event leaves two directions held.
    set_gamepad_layout(0, PadLayout::game_controller);
    push_axis(0, 0, -32768);
    push_axis(0, 0, -5000);
    push_axis(0, 0, 32767);
    push_axis(0, 1, 32767);
    push_axis(0, 1, 0);
    EXPECT_EQ(translated(),
              (std::vector<Out>{{D, 2}, {U, 2}, {D, 6}, {U, 6}, {D, 5}, {U, 5}, {D, 6}}));
}

TEST_F(Gamepad, StickHoldsItsDirectionDownToASmallerZone)
{
    set_gamepad_layout(0, PadLayout::joystick);
    push_axis(0, 0, 12000);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 6}}));
    push_axis(0, 0, 10000); // wobbling at the edge: still right
    push_axis(0, 0, 12500);
    push_axis(0, 0, 10000);
    EXPECT_TRUE(translated().empty());
    push_axis(0, 0, 9999);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 6}}));
    push_axis(0, 0, 11000); // and from the centre it takes the full zone again
    EXPECT_TRUE(translated().empty());
}

TEST_F(Gamepad, OtherAxesPlayNoPart)
{
    set_gamepad_layout(0, PadLayout::game_controller);
    for (int axis = 2; axis < 8; axis++) push_axis(0, axis, 32767);
    EXPECT_TRUE(translated().empty());
    // ...and do not disturb the left stick's position.
    push_axis(0, 0, 20000);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 6}}));
}

TEST_F(Gamepad, RawNumbersNeverReachTheTable)
{
    // A controller's left shoulder is its raw button 9, which the console
    // calls SELECT: read raw it would quit the game.
    set_gamepad_layout(0, PadLayout::game_controller);
    push_pad_button(0, 9, true);
    pass();
    EXPECT_EQ(buttons.keys[button_select], key_up);
    EXPECT_EQ(buttons.keys[button_l], key_pressed);
    // Translating again (the pass before update_keys) changes nothing.
    push_pad_button(0, 9, false);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, button_l}}));
}

TEST_F(Gamepad, TapsInsideOnePassStayDownForThatPass)
{
    set_gamepad_layout(0, PadLayout::game_controller);
    push_pad_button(0, 0, true);
    push_pad_button(0, 0, false);
    push_pad_button(0, 0, true);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 12}}));
    push_pad_button(0, 0, false);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 12}}));
    // A lone tap: down in its own pass, up in the next.
    push_pad_button(0, 1, true);
    push_pad_button(0, 1, false);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 13}}));
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 13}}));
}

TEST_F(Gamepad, KeyboardAndPadsShareAButton)
{
    set_gamepad_layout(0, PadLayout::game_controller);
    set_gamepad_layout(1, PadLayout::joystick);
    push_key(true, SDLK_SPACE);    // A
    push_pad_button(0, 0, true);   // A on the first pad
    push_pad_button(1, 0, true);   // A on the second
    push_key(true, SDLK_RIGHT);    // right
    push_hat(1, 0, SDL_HAT_RIGHT); // right on the second pad's d-pad
    push_axis(0, 0, 32767);        // right on the first pad's stick
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 12}, {D, 6}}));

    push_key(false, SDLK_SPACE);
    push_pad_button(1, 0, false);
    push_key(false, SDLK_RIGHT);
    push_axis(0, 0, 0);
    EXPECT_TRUE(translated().empty()); // pad 0 still holds A, pad 1 right

    push_pad_button(0, 0, false);
    push_hat(1, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 12}, {U, 6}}));
}

TEST_F(Gamepad, RepeatedAndStrayEventsChangeNothing)
{
    set_gamepad_layout(0, PadLayout::joystick);
    push_pad_button(0, 1, false); // up before any down
    push_pad_button(0, 1, true);
    push_pad_button(0, 1, true);
    push_hat(0, 0, SDL_HAT_LEFT);
    push_hat(0, 0, SDL_HAT_LEFT);
    push_axis(0, 0, -20000);
    push_axis(0, 0, -21000);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 13}, {D, 2}}));
    push_pad_button(0, 1, false);
    push_pad_button(0, 1, false);
    push_hat(0, 0, SDL_HAT_CENTERED);
    push_axis(0, 0, 0);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 13}, {U, 2}}));
}

TEST_F(Gamepad, EventsOfNoPadPassThroughInOrder)
{
    // Button events already in the console's numbers (the replay runner's,
    // a joystick no pad was opened for) are left as they are, in their place.
    set_gamepad_layout(0, PadLayout::game_controller);
    push_pad_button(0, 0, true);                  // A on a pad
    push_pad_button(7, button_stick_right, true); // no pad 7: as it is
    push_key(true, SDLK_ESCAPE);                  // SELECT
    push_pad_button(console_joystick, 3, false);
    push_axis(7, 0, 32767); // not a pad's: left for the end of the pass
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 12}, {D, 6}, {D, 9}, {U, 3}}));
    // The quit waits for the end of the pass; the motion of no pad is gone.
    EXPECT_EQ(take_queue(), std::vector<int>{SDL_QUIT});
    push_key(false, SDLK_ESCAPE);
    translated();
}

TEST_F(Gamepad, ForgettingAPadLetsGoOfWhatItHeld)
{
    set_gamepad_layout(0, PadLayout::game_controller);
    push_pad_button(0, 6, true);  // START
    push_pad_button(0, 13, true); // d-pad left
    push_axis(0, 1, -32768);      // stick up
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 8}, {D, 2}, {D, 0}}));
    set_gamepad_layout(0, PadLayout::none);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 8}, {U, 2}, {U, 0}}));
    // From now on its events are taken as the console's own numbers.
    push_pad_button(0, 6, true);
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 6}}));
}

TEST_F(Gamepad, KeyboardAloneStillWorks)
{
    // No pad at all: the keyboard layer is unchanged.
    push_key(true, SDLK_LEFT);
    push_key(true, SDLK_x);
    push_key(false, SDLK_LEFT);
    // Left was tapped inside the pass: it lets go in the next one.
    EXPECT_EQ(translated(), (std::vector<Out>{{D, 2}, {D, 13}}));
    push_key(false, SDLK_x);
    EXPECT_EQ(translated(), (std::vector<Out>{{U, 13}, {U, 2}}));
}

// ---- A real controller ----------------------------------------------------
//
// SDL 2 (under sdl12-compat) can attach a virtual controller; through it the
// whole road is real: SDL 2's controller mapping, sdl12-compat's controller
// mode, open_gamepads, the translation and the button table. Skipped where
// SDL 1.2 is not sdl12-compat or SDL 2 has no virtual joysticks.

// Read by sdl12-compat when its joystick subsystem starts, which no other
// test here does. The dummy window never has the focus, and SDL 2 would
// otherwise drop a pad's events as meant for another program.
const bool controller_mode_set = [] {
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    return true;
}();

// SDL 2's description of a virtual joystick (version 1, SDL 2.24 and later).
struct VirtualPad {
    Uint16 version, type, naxes, nbuttons, nhats, vendor_id, product_id, padding;
    Uint32 button_mask, axis_mask;
    const char *name;
    void *userdata;
    void *callbacks[6];
};

struct Sdl2 {
    int (*init_subsystem)(Uint32);
    int (*attach)(const VirtualPad *);
    int (*detach)(int);
    void *(*open)(int);
    void (*close)(void *);
    int (*set_button)(void *, int, Uint8);
    int (*set_axis)(void *, int, Sint16);
};

bool find_sdl2(Sdl2 *sdl2)
{
    void *lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    auto find = [lib](auto **fn, const char *name) {
        *fn = reinterpret_cast<std::remove_pointer_t<decltype(fn)>>(dlsym(lib, name));
        return *fn != nullptr;
    };
    return find(&sdl2->init_subsystem, "SDL_InitSubSystem") &&
           find(&sdl2->attach, "SDL_JoystickAttachVirtualEx") &&
           find(&sdl2->detach, "SDL_JoystickDetachVirtual") &&
           find(&sdl2->open, "SDL_JoystickOpen") && find(&sdl2->close, "SDL_JoystickClose") &&
           find(&sdl2->set_button, "SDL_JoystickSetVirtualButton") &&
           find(&sdl2->set_axis, "SDL_JoystickSetVirtualAxis");
}

TEST_F(Gamepad, VirtualControllerPlaysThroughSdl12Compat)
{
    ASSERT_TRUE(controller_mode_set);
    Sdl2 sdl2;
    if (!find_sdl2(&sdl2))
        GTEST_SKIP() << "SDL 1.2 here is not sdl12-compat on an SDL 2 with virtual joysticks";
    constexpr Uint32 sdl2_joystick = 0x200, sdl2_gamecontroller = 0x2000;
    ASSERT_EQ(sdl2.init_subsystem(sdl2_joystick | sdl2_gamecontroller), 0);
    VirtualPad desc = {};
    desc.version = 1;
    desc.type = 1; // a game controller
    desc.naxes = 2;
    desc.nbuttons = 15; // A B X Y Back Guide Start, stick clicks, shoulders, d-pad
    desc.button_mask = 0x7FFF;
    desc.axis_mask = 0x3; // the left stick
    desc.name = "Quillomere test pad";
    const int device = sdl2.attach(&desc);
    ASSERT_GE(device, 0);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    int which = -1;
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickName(i) && std::string(SDL_JoystickName(i)) == desc.name) which = i;
    ASSERT_GE(which, 0);
    open_gamepads();
    void *pad = sdl2.open(device);
    ASSERT_NE(pad, nullptr);

    auto pump_and_pass = [] {
        SDL_PumpEvents();
        pass();
    };
    auto down_buttons = [] {
        std::vector<int> down;
        for (int b = 0; b < key_count; b++)
            if (buttons.keys[b]) down.push_back(b);
        return down;
    };
    // The controller's buttons in SDL 2's order.
    const int expected[15] = {12, 13, 14, 15, 9, -1, 8, 18, -1, 10, 11, 0, 4, 2, 6};
    for (int raw = 0; raw < 15; raw++) {
        sdl2.set_button(pad, raw, 1);
        pump_and_pass();
        EXPECT_EQ(down_buttons(),
                  expected[raw] < 0 ? std::vector<int>{} : std::vector<int>{expected[raw]})
            << "controller button " << raw;
        sdl2.set_button(pad, raw, 0);
        pump_and_pass();
        EXPECT_EQ(down_buttons(), std::vector<int>{}) << "controller button " << raw;
    }
    sdl2.set_axis(pad, 0, 8000); // resting off centre
    sdl2.set_axis(pad, 1, -6000);
    pump_and_pass();
    EXPECT_EQ(down_buttons(), std::vector<int>{});
    sdl2.set_axis(pad, 0, -30000);
    pump_and_pass();
    EXPECT_EQ(down_buttons(), std::vector<int>{button_stick_left});

    // Pulled out while A and the stick are held: SDL 2 lets go of both.
    sdl2.set_button(pad, 0, 1);
    pump_and_pass();
    EXPECT_EQ(down_buttons(), (std::vector<int>{button_stick_left, button_a}));
    sdl2.close(pad);
    EXPECT_EQ(sdl2.detach(device), 0);
    pump_and_pass();
    pump_and_pass();
    EXPECT_EQ(down_buttons(), std::vector<int>{});
    // The keyboard goes on as before.
    push_key(true, SDLK_RIGHT);
    pump_and_pass();
    EXPECT_EQ(buttons.keys[button_stick_right], key_pressed);
    push_key(false, SDLK_RIGHT);
    pump_and_pass();
    set_gamepad_layout(which, PadLayout::none);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace

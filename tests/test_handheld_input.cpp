// The handheld's input: joystick 0 already speaks in the console's numbers.
#include "shell/platform.h"
#include "sdl_fixture.h"

using namespace quill;

namespace {

// Builds a bare event of the given type: axis motion fills the jaxis fields at full deflection
// 32767, anything else the jbutton fields, so only type, which and number are set and the rest
// stays zero.
void push(Uint8 type, int which, int number)
{
    SDL_Event event = {};
    event.type = type;
    if (type == SDL_JOYAXISMOTION) {
        event.jaxis.which = static_cast<Uint8>(which);
        event.jaxis.axis = static_cast<Uint8>(number);
        event.jaxis.value = 32767;
    } else {
        event.jbutton.which = static_cast<Uint8>(which);
        event.jbutton.button = static_cast<Uint8>(number);
    }
    SDL_PushEvent(&event);
}

TEST(HandheldInput, ButtonsAreTakenAsTheyComeAndTheRestIsLeft)
{
    ASSERT_NE(quill_test::open_test_screen(), nullptr);
    // The queue holds SELECT down from joystick 0, an axis motion, A up from joystick 0, and B
    // down from console_joystick, in that order.
    push(SDL_JOYBUTTONDOWN, 0, button_select);
    push(SDL_JOYAXISMOTION, 0, 0);
    push(SDL_JOYBUTTONUP, 0, button_a);
    push(SDL_JOYBUTTONDOWN, console_joystick, button_b); // a replay's
    ButtonEvents events;
    translate_input(events);
    // Only the three button events come out, in queue order, with joystick 0 and console_joystick
    // taken alike; the axis motion is left on the queue.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].button == button_select && events[0].down);
    EXPECT_TRUE(events[1].button == button_a && !events[1].down);
    EXPECT_TRUE(events[2].button == button_b && events[2].down);
    SDL_Event left;
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_ALLEVENTS), 1);
    EXPECT_EQ(left.type, SDL_JOYAXISMOTION);
}

} // namespace

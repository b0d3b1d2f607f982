// The input rules every target shares: a button held by several sources, the
// release of a tap held back one pass, directions and the stick's dead zone.
#include "shell/input_core.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

using namespace quill;

namespace {

// What a source does, as the cases write it: h / l hold and let go a button
// (a key, whose tap lasts a pass), H / L a direction's (which does not), p /
// P pass on a console event down / up; one string a pass.
void feed(InputCore &core, const std::string &pass, const std::vector<int> &buttons)
{
    for (size_t i = 0; i < pass.size(); i++) {
        const int b = buttons[i];
        switch (pass[i]) {
        case 'h': hold(core, b); break;
        case 'l': let_go(core, b); break;
        case 'H': hold(core, b, false); break;
        case 'L': let_go(core, b, false); break;
        case 'p': pass_on(core, {b, true}); break;
        case 'P': pass_on(core, {b, false}); break;
        }
    }
}

// Events as "+12 -12", one string a pass.
std::string written(const ButtonEvents &events)
{
    std::string out;
    for (const ButtonEvent &e : events)
        out +=
            (out.empty() ? "" : " ") + std::string(e.down ? "+" : "-") + std::to_string(e.button);
    return out;
}

struct Pass {
    std::string ops;
    std::vector<int> buttons;
    std::string expected;
};

struct Case {
    const char *what;
    std::vector<Pass> passes;
};

const int A = button_a, B = button_b, LEFT = button_stick_left, UP_LEFT = button_stick_up_left;

const Case cases[] = {
    {"a held key goes down, then up when let go",
     {{"h", {A}, "+12"}, {"", {}, ""}, {"l", {A}, "-12"}}},
    {"a tap inside one pass is down for that pass and up the next",
     {{"hl", {A, A}, "+12"}, {"", {}, "-12"}, {"", {}, ""}}},
    {"a press in the pass after a tap cancels the waiting release",
     {{"hl", {A, A}, "+12"}, {"h", {A}, ""}, {"", {}, ""}, {"l", {A}, "-12"}}},
    {"a tap, released and pressed again inside one pass, stays down",
     {{"hlh", {A, A, A}, "+12"}, {"", {}, ""}, {"l", {A}, "-12"}}},
    {"two sources hold one button: up with the last",
     {{"hh", {A, A}, "+12"}, {"l", {A}, ""}, {"l", {A}, "-12"}, {"l", {A}, ""}}},
    {"a direction's tap is not held back: it rolls", {{"HL", {LEFT, LEFT}, "+2 -2"}, {"", {}, ""}}},
    {"a direction rolling to the diagonal lets the side go in the same pass",
     {{"H", {LEFT}, "+2"}, {"LH", {LEFT, UP_LEFT}, "-2 +1"}}},
    {"a console event passes in its place, and changes no count",
     {{"hpP", {A, B, B}, "+12 +13 -13"}, {"P", {A}, "-12"}, {"l", {A}, "-12"}}},
    {"a tap's release comes after the pass's other events",
     {{"hl", {A, A}, "+12"}, {"h", {B}, "+13 -12"}}},
    {"numbers outside the table and stray releases change nothing",
     {{"hhlL", {-1, key_count, B, LEFT}, ""}, {"", {}, ""}}},
};

TEST(InputCore, PassesOfHoldsAndReleases)
{
    for (const Case &c : cases) {
        InputCore core;
        for (size_t i = 0; i < c.passes.size(); i++) {
            feed(core, c.passes[i].ops, c.passes[i].buttons);
            ButtonEvents events = {{button_start, true}}; // what came before stays
            take_button_events(core, events);
            events.erase(events.begin());
            EXPECT_EQ(written(events), c.passes[i].expected) << c.what << ", pass " << i;
        }
    }
}

TEST(InputCore, BindingsIgnoreRepeatsAndStrayReleases)
{
    InputCore core;
    bool space = false, z = false;
    press_binding(core, space, A, true);
    press_binding(core, space, A, true); // the key's repeat
    press_binding(core, z, A, true);
    press_binding(core, z, A, false);
    press_binding(core, z, A, false); // a release with no press
    ButtonEvents events;
    take_button_events(core, events);
    EXPECT_EQ(written(events), "+12");
    press_binding(core, space, A, false);
    events.clear();
    take_button_events(core, events);
    EXPECT_EQ(written(events), "-12");
}

TEST(InputCore, DirectionsRollFromOneToTheNext)
{
    InputCore core;
    int held = -1;
    roll_direction(core, held, button_stick_left);
    roll_direction(core, held, button_stick_left);
    roll_direction(core, held, button_stick_down_left);
    roll_direction(core, held, -1);
    ButtonEvents events;
    take_button_events(core, events);
    EXPECT_EQ(written(events), "+2 -2 +3 -3");
    EXPECT_EQ(held, -1);
}

TEST(InputCore, DirectionTable)
{
    struct {
        int dx, dy, button;
    } const table[] = {
        {0, -1, button_stick_up},
        {-1, -1, button_stick_up_left},
        {-1, 0, button_stick_left},
        {-1, 1, button_stick_down_left},
        {0, 1, button_stick_down},
        {1, 1, button_stick_down_right},
        {1, 0, button_stick_right},
        {1, -1, button_stick_up_right},
        {0, 0, -1},
        {2, 0, -1},
        {0, -2, -1},
    };
    for (const auto &t : table)
        EXPECT_EQ(direction_button(t.dx, t.dy), t.button) << t.dx << "," << t.dy;
}

TEST(InputCore, StickDeadZoneHysteresisAndSectors)
{
    struct {
        int x, y;
        bool counting;
        int button;
    } const table[] = {
        {0, 0, false, -1},
        {stick_press - 1, 0, false, -1},              // inside the dead zone
        {stick_press, 0, false, button_stick_right},  // out of it
        {stick_release, 0, true, button_stick_right}, // still counting
        {stick_release - 1, 0, true, -1},             // back in
        {stick_release, 0, false, -1},                // not yet counting
        {-stick_press, stick_press - 1, false, button_stick_down_left},
        {20000, 8284, false, button_stick_right},      // just under 22.5 degrees
        {20000, 8285, false, button_stick_down_right}, // just over
        {8285, -20000, false, button_stick_up_right},
        {8284, -20000, false, button_stick_up},
        // Full deflection: the products pass 2^31, which a 32-bit long does
        // not hold; the stick must still read down, up, left.
        {0, 32767, false, button_stick_down},
        {0, -32768, false, button_stick_up},
        {-32768, 0, false, button_stick_left},
        {32767, 32767, false, button_stick_down_right},
    };
    for (const auto &t : table)
        EXPECT_EQ(stick_direction(t.x, t.y, t.counting), t.button)
            << t.x << "," << t.y << (t.counting ? " counting" : "");
}

} // namespace

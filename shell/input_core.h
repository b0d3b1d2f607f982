// The rules every target's keys, pads and touches share on their way to the
// console's buttons. A target keeps only its binding table and its event
// source: it tells the core which console button a source holds or lets go
// (hold, let_go, press_binding, roll_direction) as its events come, and once
// a pass takes the console button events out (take_button_events).
#pragma once

#include "shell/keys.h"

#include <vector>

namespace quill {

// The console's stick is an eight-way switch: a direction is one button, a
// diagonal its own button (which counts as neither side). dx and dy are -1,
// 0 or 1 (right and down positive); -1 for the centre.
int direction_button(int dx, int dy);

// A stick that rests a little off centre must not roll the body: it counts
// only past a dead zone on either axis, and once it counts it keeps counting
// down to a smaller one, so a stick held at the edge does not flicker.
constexpr int stick_press = 12000, stick_release = 10000;

// The direction a stick at (x, y) in -32768..32767 (y down) holds, or -1;
// counting: it held a direction until now.
int stick_direction(int x, int y, bool counting);

// One change a source made to a console button, in arrival order.
struct SourceChange {
    int button;
    bool down;
    bool tap_lasts_a_pass; // false for directions, which roll from one to the next
    bool as_is;            // already a console button event: passed on untouched
};

// What the rules remember between passes.
struct InputCore {
    // How many sources (keys, pad buttons, d-pads, sticks, touches) hold each
    // console button: it goes down with the first and up with the last.
    int holders[key_count] = {};
    // The changes since the last take_button_events.
    std::vector<SourceChange> changes;
    // A tap's release, held back from the last pass to this one.
    bool release_waiting[key_count] = {};
};

// A source takes hold of a console button or lets it go. Numbers outside the
// table, and a let-go of a button no source holds, change nothing.
void hold(InputCore &core, int button, bool tap_lasts_a_pass = true);
void let_go(InputCore &core, int button, bool tap_lasts_a_pass = true);

// A bound key (or any source that is simply down or up) of the target's
// table: a repeated down or a stray up changes nothing.
void press_binding(InputCore &core, bool &binding_down, int button, bool down);

// A d-pad or stick moves from the direction it held to `direction` (either
// may be -1): the old one is let go, the new one held, neither held back.
void roll_direction(InputCore &core, int &held, int direction);

// An event already in the console's numbers (one a test pushed through SDL),
// kept in its place.
void pass_on(InputCore &core, ButtonEvent event);

// Appends the console button events of the changes since the last call, in
// order. A key tapped between two passes would go down and up before the
// buttons are read, and with downs taken before ups the game would never see
// it: so the release of a button pressed in this pass waits for the next
// pass, and a new press meanwhile cancels the waiting release and the button
// simply stays down.
void take_button_events(InputCore &core, ButtonEvents &events);

} // namespace quill

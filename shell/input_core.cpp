/*
 * Counts how many keys and pads hold each console button and turns the first hold and the last
 * release into queued changes. Sticks and d-pads keep one held direction each, swapped whole by
 * roll_direction. take_button_events then empties the queue once per pass into ordered button
 * events, holding back the release of a tap so it shows down for a full pass.
 */
#include "shell/input_core.h"

#include <cstdlib>

namespace quill {

int direction_button(int dx, int dy)
{
    static const int table[3][3] = {
        {button_stick_up_left, button_stick_up, button_stick_up_right},
        {button_stick_left, -1, button_stick_right},
        {button_stick_down_left, button_stick_down, button_stick_down_right},
    };
    // Only -1, 0 or 1 on each axis; the centre cell is -1 as well.
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return -1;
    return table[dy + 1][dx + 1];
}

// Eight sectors of 45 degrees around the centre; 41421 / 100000 is
// tan(22.5 degrees), the edge between a side and a diagonal. The products
// reach 3.3e9: 64-bit, also where long is 32 (the console, the browser).
int stick_direction(int x, int y, bool counting)
{
    const long long ax = std::llabs(x), ay = std::llabs(y);
    // A stick already holding a direction uses stick_release, a free one stick_press, so a value
    // between the two keeps whatever state it had.
    const long long zone = counting ? stick_release : stick_press;
    if (ax < zone && ay < zone) return -1;
    int dx = x > 0 ? 1 : -1, dy = y > 0 ? 1 : -1;
    // For example x=20000, y=5000: 5e8 <= 8.28e8 drops dy, 2e9 > 2.07e8 keeps dx, giving right.
    if (ay * 100000 <= ax * 41421) dy = 0;
    if (ax * 100000 <= ay * 41421) dx = 0;
    return direction_button(dx, dy);
}

static bool in_table(int button) { return button >= 0 && button < key_count; }

void hold(InputCore &core, int button, bool tap_lasts_a_pass)
{
    if (!in_table(button)) return;
    if (core.holders[button]++ == 0)
        core.changes.push_back({button, true, tap_lasts_a_pass, false});
}

void let_go(InputCore &core, int button, bool tap_lasts_a_pass)
{
    // A release with no holder left is ignored, so the count never goes below zero.
    if (!in_table(button) || core.holders[button] == 0) return;
    if (--core.holders[button] == 0)
        core.changes.push_back({button, false, tap_lasts_a_pass, false});
}

void press_binding(InputCore &core, bool &binding_down, int button, bool down)
{
    if (binding_down == down) return;
    binding_down = down;
    if (down)
        hold(core, button);
    else
        let_go(core, button);
}

void roll_direction(InputCore &core, int &held, int direction)
{
    if (direction == held) return;
    // let_go and hold ignore -1, so rolling from or to no direction only does the other half.
    let_go(core, held, false);
    held = direction;
    hold(core, direction, false);
}

void pass_on(InputCore &core, ButtonEvent event)
{
    core.changes.push_back({event.button, event.down, false, true});
}

void take_button_events(InputCore &core, ButtonEvents &events)
{
    bool pressed[key_count] = {};   // went down in this pass
    bool held_back[key_count] = {}; // its release waits for the next pass
    for (const SourceChange &change : core.changes) {
        const int b = change.button;
        if (change.as_is) {
            events.push_back({b, change.down});
        } else if (change.down) {
            // A press that meets a release still pending cancels it and sends nothing, since the
            // button never went up.
            if (core.release_waiting[b] || held_back[b]) {
                core.release_waiting[b] = held_back[b] = false; // still down in the table
                continue;
            }
            pressed[b] = true;
            events.push_back({b, true});
        } else if (pressed[b] && change.tap_lasts_a_pass) {
            held_back[b] = true;
        } else {
            events.push_back({b, false});
        }
    }
    core.changes.clear();
    for (int b = 0; b < key_count; b++) {
        if (core.release_waiting[b]) events.push_back({b, false});
        // A tap's release held back here goes out first in the next pass.
        core.release_waiting[b] = held_back[b];
    }
}

} // namespace quill

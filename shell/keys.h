// Button states of the console's pad. Every control arrives as a numbered
// console button; the table keeps, per button, up / held / pressed-this-frame.
#pragma once

#include "world/player.h"

#include <vector>

namespace quill {

constexpr int key_count = 20;

// The console's fixed joystick numbering.
enum Button {
    button_stick_up = 0,
    button_stick_up_left = 1,
    button_stick_left = 2,
    button_stick_down_left = 3,
    button_stick_down = 4,
    button_stick_down_right = 5,
    button_stick_right = 6,
    button_stick_up_right = 7,
    button_start = 8,
    button_select = 9,
    button_l = 10,
    button_r = 11,
    button_a = 12,
    button_b = 13,
    button_x = 14,
    button_y = 15,
    button_volume_up = 16,
    button_volume_down = 17,
    button_stick_click = 18,
};

enum KeyState { key_up = 0, key_held = 1, key_pressed = 2 };

// The joystick index of button events that already carry the console's
// numbers (the tests push them through SDL's queue, as the console's own
// buttons arrive): a desktop never reads them as a pad's.
// (No machine has 256 joysticks.)
constexpr int console_joystick = 255;

// One console button going down or up.
struct ButtonEvent {
    int button; // the console's number; numbers past the table are ignored
    bool down;
};
using ButtonEvents = std::vector<ButtonEvent>;

struct Buttons {
    int keys[key_count] = {}; // a KeyState per console button
    ButtonEvents events;      // this pass's changes, from the platform layer
    // Changes a front end hands the next pass ahead of the platform's (a
    // replay's): they do not pass through SDL's queue, which holds only 128
    // events and would drop the rest without a word.
    ButtonEvents replayed;
};

extern Buttons buttons;

// Every button up, no changes pending.
void reset_buttons();

// Once per frame, with the pass's translated input: presses of the last frame
// become held, then every button-down, then every button-up is applied.
void update_keys(const ButtonEvents &events);

// The buttons the player's body answers to, as the table holds them now.
PlayerButtons buttons_for_player();

} // namespace quill

// Button states of the console's pad. Every control arrives as a numbered
// joystick button; the table keeps, per button, up / held / pressed-this-frame.
#pragma once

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

extern int keys[key_count];

// Once per frame, after SDL_PumpEvents: presses of the last frame become held,
// then every button-down event, then every button-up event is taken off the queue.
void update_keys();

} // namespace quill

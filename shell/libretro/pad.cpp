// The RetroPad on port 0, read at the start of each pass and turned into the
// console's button events by the input core's rules. Its face buttons sit
// where the console's do (the RetroPad's B is the console's A, bottom), the
// d-pad and the left stick are the console's stick (diagonals from two
// directions, as a desktop pad's are), the shoulders are L and R, and the
// second shoulders turn the volume down and up.
#include "shell/libretro/core.h"

#include "shell/keys.h"
#include "shell/platform.h"

#include <vector>

namespace quill {

namespace {

struct PadBinding {
    unsigned id;      // RETRO_DEVICE_ID_JOYPAD_*
    int button;       // the console's
    const char *name; // what the front end's remap menu calls it
};

const PadBinding pad_bindings[] = {
    {RETRO_DEVICE_ID_JOYPAD_B, button_a, "A (jump)"},
    {RETRO_DEVICE_ID_JOYPAD_A, button_b, "B (jump)"},
    {RETRO_DEVICE_ID_JOYPAD_Y, button_x, "X (jump)"},
    {RETRO_DEVICE_ID_JOYPAD_X, button_y, "Y (jump)"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, button_select, "Select (quit)"},
    {RETRO_DEVICE_ID_JOYPAD_START, button_start, "Start"},
    {RETRO_DEVICE_ID_JOYPAD_L, button_l, "L"},
    {RETRO_DEVICE_ID_JOYPAD_R, button_r, "R"},
    {RETRO_DEVICE_ID_JOYPAD_L2, button_volume_down, "Volume down"},
    {RETRO_DEVICE_ID_JOYPAD_R2, button_volume_up, "Volume up"},
};
static_assert(sizeof pad_bindings / sizeof pad_bindings[0] == pad_binding_count,
              "LibretroCore::binding_down has one flag per binding");

struct PadDirection {
    unsigned id;
    int dx, dy;
    const char *name;
};

const PadDirection pad_directions[] = {
    {RETRO_DEVICE_ID_JOYPAD_LEFT, -1, 0, "Roll left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, 1, 0, "Roll right"},
    {RETRO_DEVICE_ID_JOYPAD_UP, 0, -1, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, 0, 1, "Down"},
};

struct StickAxis {
    unsigned id; // RETRO_DEVICE_ID_ANALOG_*
    const char *name;
};

const StickAxis stick_axes[] = {
    {RETRO_DEVICE_ID_ANALOG_X, "Roll (stick)"},
    {RETRO_DEVICE_ID_ANALOG_Y, "Up, down (stick)"},
};

bool held(unsigned id) { return (core.pad.buttons >> id & 1) != 0; }

} // namespace

void describe_pad()
{
    std::vector<retro_input_descriptor> names;
    for (const PadDirection &d : pad_directions)
        names.push_back({0, RETRO_DEVICE_JOYPAD, 0, d.id, d.name});
    for (const PadBinding &b : pad_bindings)
        names.push_back({0, RETRO_DEVICE_JOYPAD, 0, b.id, b.name});
    for (const StickAxis &a : stick_axes)
        names.push_back({0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, a.id, a.name});
    names.push_back({0, 0, 0, 0, nullptr});
    front_end.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, names.data());
}

void read_pad()
{
    core.pad = PadState{};
    if (!front_end.input_poll || !front_end.input_state) return;
    front_end.input_poll();
    for (const PadDirection &d : pad_directions)
        if (front_end.input_state(0, RETRO_DEVICE_JOYPAD, 0, d.id)) core.pad.buttons |= 1u << d.id;
    for (const PadBinding &b : pad_bindings)
        if (front_end.input_state(0, RETRO_DEVICE_JOYPAD, 0, b.id)) core.pad.buttons |= 1u << b.id;
    core.pad.stick_x = front_end.input_state(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                             RETRO_DEVICE_ID_ANALOG_X);
    core.pad.stick_y = front_end.input_state(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                             RETRO_DEVICE_ID_ANALOG_Y);
}

// The d-pad and the stick are two sources, as on a desktop pad: a direction
// both hold goes up when the second lets go.
void translate_input(ButtonEvents &events)
{
    events.clear();
    for (int i = 0; i < pad_binding_count; i++)
        press_binding(core.input, core.binding_down[i], pad_bindings[i].button,
                      held(pad_bindings[i].id));
    int dx = 0, dy = 0;
    for (const PadDirection &d : pad_directions)
        if (held(d.id)) {
            dx += d.dx;
            dy += d.dy;
        }
    roll_direction(core.input, core.dpad_direction, direction_button(dx, dy));
    roll_direction(core.input, core.stick_direction,
                   stick_direction(core.pad.stick_x, core.pad.stick_y, core.stick_direction >= 0));
    take_button_events(core.input, events);
}

} // namespace quill

// The RetroPad on port 0, read at the start of each pass, turned into the
// console's button events. Its face buttons sit where the console's do (the
// RetroPad's B is the console's A, bottom), the d-pad is the stick with
// diagonals from two directions, the shoulders are L and R, and the second
// shoulders turn the volume down and up.
#include "shell/libretro/core.h"

#include "shell/keys.h"
#include "shell/platform.h"

namespace quill {

namespace {

struct PadBinding {
    unsigned id;      // RETRO_DEVICE_ID_JOYPAD_*
    int button;       // the console's, or -1 for a direction
    const char *name; // what the front end's remap menu calls it
};

const PadBinding pad_bindings[] = {
    {RETRO_DEVICE_ID_JOYPAD_LEFT, -1, "Roll left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, -1, "Roll right"},
    {RETRO_DEVICE_ID_JOYPAD_UP, -1, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, -1, "Down"},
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
constexpr int pad_binding_count = sizeof pad_bindings / sizeof pad_bindings[0];

bool held(Uint32 pad, unsigned id) { return (pad >> id & 1) != 0; }

// TEMPORARY until the shared input core: the direction the d-pad holds.
int direction(Uint32 pad)
{
    static const int table[3][3] = {
        {button_stick_up_left, button_stick_up, button_stick_up_right},
        {button_stick_left, -1, button_stick_right},
        {button_stick_down_left, button_stick_down, button_stick_down_right},
    };
    const int dx = held(pad, RETRO_DEVICE_ID_JOYPAD_RIGHT) - held(pad, RETRO_DEVICE_ID_JOYPAD_LEFT);
    const int dy = held(pad, RETRO_DEVICE_ID_JOYPAD_DOWN) - held(pad, RETRO_DEVICE_ID_JOYPAD_UP);
    return table[dy + 1][dx + 1];
}

} // namespace

void translate_input(ButtonEvents &events)
{
    events.clear();
    for (const PadBinding &binding : pad_bindings)
        if (binding.button >= 0 && held(core.pad, binding.id) != held(core.pad_before, binding.id))
            events.push_back({binding.button, held(core.pad, binding.id)});
    const int was = direction(core.pad_before), now = direction(core.pad);
    if (was == now) return;
    if (was >= 0) events.push_back({was, false});
    if (now >= 0) events.push_back({now, true});
}

void describe_pad()
{
    retro_input_descriptor descriptors[pad_binding_count + 1] = {};
    for (int i = 0; i < pad_binding_count; i++)
        descriptors[i] = {0, RETRO_DEVICE_JOYPAD, 0, pad_bindings[i].id, pad_bindings[i].name};
    front_end.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

void read_pad()
{
    core.pad_before = core.pad;
    core.pad = 0;
    if (!front_end.input_poll || !front_end.input_state) return;
    front_end.input_poll();
    for (const PadBinding &binding : pad_bindings)
        if (front_end.input_state(0, RETRO_DEVICE_JOYPAD, 0, binding.id))
            core.pad |= 1u << binding.id;
}

} // namespace quill

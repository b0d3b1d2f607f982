// The browser's platform layer. The page hands every key it sees to
// browser_key (by the key's name, as KeyboardEvent.key gives it), and its
// touch controls by names of their own; pads are
// read through the Gamepad API once a pass. Both become console button
// events, like the desktop's keys and pads. The display paces the frames
// (the page's loop runs once per refresh), and there is no menu to return to.
#include "shell/platform.h"

#include "render/surface.h"
#include "shell/browser/browser_sdl.h"
#include "shell/input_core.h"

#include <emscripten.h>

#include <cstring>

namespace quill {

namespace {

struct KeyName {
    const char *name;
    int button;
};

// To a platformer player Up means jump, so it presses A with Space and Z.
// Letters come in either case; "+" is also Shift with "=".
const KeyName key_names[] = {
    {"ArrowLeft", button_stick_left},
    {"ArrowRight", button_stick_right},
    {"ArrowDown", button_stick_down},
    {"ArrowUp", button_a},
    {" ", button_a},
    {"z", button_a},
    {"x", button_b},
    {"c", button_x},
    {"v", button_y},
    {"Escape", button_select},
    {"Enter", button_start},
    {"+", button_volume_up},
    {"=", button_volume_up},
    {"-", button_volume_down},
    // The page's touch controls, named apart from every key so a finger and
    // a key on one button each hold it (docs/browser.md, data-control).
    {"TouchLeft", button_stick_left},
    {"TouchRight", button_stick_right},
    {"TouchJump", button_a},
    {"TouchVolumeUp", button_volume_up},
    {"TouchVolumeDown", button_volume_down},
    {"TouchEnd", button_select},
};
constexpr int key_name_count = sizeof key_names / sizeof key_names[0];

// The Gamepad API's standard layout: A B X Y, shoulders, Back, Start, stick
// clicks; the d-pad is read as a direction.
constexpr int pad_button_count = 11;
const int pad_buttons[pad_button_count] = {
    button_a, button_b, button_x,      button_y,     button_l,           button_r,
    -1,       -1,       button_select, button_start, button_stick_click,
};
enum { pad_up = 12, pad_down = 13, pad_left = 14, pad_right = 15 };

} // namespace

// Everything the layer remembers between passes.
struct BrowserInput {
    InputCore core;
    bool key_down[key_name_count] = {}; // by key_names
    Uint32 pad_held = 0;                // raw pad buttons down at the last look
    int pad_direction = -1;             // the d-pad's, else the stick's
};

BrowserInput browser_input;

namespace {

// clang-format off
// The first pad the browser knows: its buttons as bits, its left stick in
// -32767..32767. False when there is none.
EM_JS(int, read_first_pad, (Uint32 *buttons, int *stick), {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
        var pad = pads[i];
        if (!pad || !pad.connected) continue;
        var bits = 0;
        for (var b = 0; b < pad.buttons.length && b < 32; b++)
            if (pad.buttons[b].pressed) bits |= 1 << b;
        HEAPU32[buttons >> 2] = bits >>> 0;
        HEAP32[stick >> 2] = Math.round((pad.axes[0] || 0) * 32767);
        HEAP32[(stick >> 2) + 1] = Math.round((pad.axes[1] || 0) * 32767);
        return 1;
    }
    return 0;
});
// clang-format on

void read_pad()
{
    Uint32 held = 0;
    int stick[2] = {0, 0};
    if (!read_first_pad(&held, stick)) held = 0;
    for (int raw = 0; raw < pad_button_count; raw++) {
        bool down = (browser_input.pad_held >> raw) & 1;
        press_binding(browser_input.core, down, pad_buttons[raw], (held >> raw) & 1);
    }
    browser_input.pad_held = held;

    const int dx = (held >> pad_right & 1) - (held >> pad_left & 1);
    const int dy = (held >> pad_down & 1) - (held >> pad_up & 1);
    int direction = direction_button(dx, dy);
    if (direction < 0)
        direction = stick_direction(stick[0], stick[1], browser_input.pad_direction >= 0);
    roll_direction(browser_input.core, browser_input.pad_direction, direction);
}

} // namespace

void reset_platform() { browser_input = BrowserInput{}; }

void set_platform_hints() {}

// The page's mixer takes what it is given; the console's settings stand.
const AudioFormat audio_format = {22050, AUDIO_U8, 1, 256};

// The page's canvas is always there to draw on.
const char *missing_display() { return nullptr; }

SDL_Surface *open_screen() { return SDL_SetVideoMode(screen_width, screen_height, 16, 0); }

void present_screen() { SDL_Flip(screen); }

// The keys' and the pad's, by the rules every target shares. A replay's
// events reach the pass directly (buttons.replayed), not through here.
void translate_input(ButtonEvents &events)
{
    events.clear();
    read_pad();
    take_button_events(browser_input.core, events);
}

// The page's loop runs once per display refresh, and web/main.cpp keeps the
// shortest pass there; nothing waits here.
void pace_frame() {}

void hand_off_to_menu() {}

void show_screen(SDL_Surface *surface)
{
    static Uint8 rgba[screen_width * screen_height * 4];
    if (surface->w != screen_width || surface->h != screen_height) return;
    screen_to_rgba(surface, rgba);
    // clang-format off
    EM_ASM({
        if (Module.quillPresent) Module.quillPresent(HEAPU8.subarray($0, $0 + 320 * 240 * 4));
    }, rgba);
    // clang-format on
}

} // namespace quill

// Called by the page for every key event; true when the key is one of the
// game's, so the page keeps it from scrolling or leaving the game.
extern "C" EMSCRIPTEN_KEEPALIVE int browser_key(const char *name, int down)
{
    char lower[16] = "";
    if (std::strlen(name) == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        lower[0] = static_cast<char>(name[0] - 'A' + 'a');
        name = lower;
    }
    bool bound = false;
    for (int i = 0; i < quill::key_name_count; i++) {
        if (std::strcmp(quill::key_names[i].name, name) != 0) continue;
        bound = true;
        press_binding(quill::browser_input.core, quill::browser_input.key_down[i],
                      quill::key_names[i].button, down != 0);
    }
    return bound;
}

// The page lost the keyboard (another tab, another window): every key it
// held is let go, or it would stay down for good.
extern "C" EMSCRIPTEN_KEEPALIVE void browser_release_keys()
{
    for (int i = 0; i < quill::key_name_count; i++)
        press_binding(quill::browser_input.core, quill::browser_input.key_down[i],
                      quill::key_names[i].button, false);
}

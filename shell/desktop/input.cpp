// The desktop's keyboard and pads, turned into the console's button events:
// keys by a fixed table, every pad's buttons, d-pad and left stick by its
// layout; F11 or Alt+Enter toggles full screen, and a resized window shows
// the picture at its new size. A button held by several keys and pads
// goes up when the last of them lets go.
#include "shell/desktop/display.h"
#include "shell/desktop/pads.h"
#include "shell/input_core.h"

#include <cstdlib>

namespace quill {

// ---- What the layer remembers ---------------------------------------------

struct KeyBinding {
    SDLKey key;
    int button;
};

// To a platformer player Up means jump, so it presses A with Space and Z.
static const KeyBinding key_bindings[] = {
    {SDLK_LEFT, button_stick_left},
    {SDLK_RIGHT, button_stick_right},
    {SDLK_DOWN, button_stick_down},
    {SDLK_UP, button_a},
    {SDLK_SPACE, button_a},
    {SDLK_z, button_a},
    {SDLK_x, button_b},
    {SDLK_c, button_x},
    {SDLK_v, button_y},
    {SDLK_ESCAPE, button_select},
    {SDLK_RETURN, button_start},
    {SDLK_PLUS, button_volume_up},
    {SDLK_EQUALS, button_volume_up},
    {SDLK_KP_PLUS, button_volume_up},
    {SDLK_MINUS, button_volume_down},
    {SDLK_KP_MINUS, button_volume_down},
};
constexpr int binding_count = sizeof key_bindings / sizeof key_bindings[0];

struct Pad {
    PadLayout layout;
    Uint32 buttons; // raw buttons down, by number
    Uint8 hat;      // the d-pad in SDL hat bits
    int dpad;       // the console direction the d-pad holds, or -1
    int stick_x, stick_y;
    int stick; // the console direction the stick holds, or -1
};

// Everything the layer remembers between passes.
struct DesktopInput {
    InputCore core;

    // Which bound keys are down: a repeated down or a stray up changes nothing.
    bool binding_down[binding_count] = {};

    // Indexed by the event's joystick number below console_joystick. A slot
    // means something only once set_gamepad_layout has filled it.
    Pad pads[console_joystick] = {};
    bool pads_opened = false;
};

DesktopInput desktop_input;

void reset_desktop_input() { desktop_input = DesktopInput{}; }

static void hold(int button) { quill::hold(desktop_input.core, button); }
static void let_go(int button) { quill::let_go(desktop_input.core, button); }

// ---- Keyboard ---------------------------------------------------------------

int button_for_key(SDLKey key)
{
    for (const KeyBinding &binding : key_bindings)
        if (binding.key == key) return binding.button;
    return -1;
}

static void key_changed(SDLKey key, bool down)
{
    for (int i = 0; i < binding_count; i++)
        if (key_bindings[i].key == key)
            press_binding(desktop_input.core, desktop_input.binding_down[i], key_bindings[i].button,
                          down);
}

// ---- Pads ---------------------------------------------------------------------

// Raw button number -> console button, one table per layout; -1 is unused.
// The d-pad is not here: it is a direction, read as a whole.
constexpr int pad_button_count = 16;
// clang-format off
static const int controller_buttons[pad_button_count] = {
    button_a, button_b, button_x, button_y,
    button_select, -1, button_start, // Back, Guide, Start
    button_stick_click, -1,          // left and right stick clicks
    button_l, button_r,              // shoulders
    -1, -1, -1, -1,                  // d-pad up, down, left, right
    -1,
};
static const int joystick_buttons[pad_button_count] = {
    button_a, button_b, button_x, button_y,
    button_l, button_r,              // shoulders
    button_select, button_start, -1, // Back, Start, Guide
    button_stick_click, -1,          // left and right stick clicks
    -1, -1, -1, -1, -1,
};
// clang-format on

// sdl12-compat's controller mode gives the d-pad as four buttons.
enum ControllerDpad { dpad_up = 11, dpad_down = 12, dpad_left = 13, dpad_right = 14 };

static int mapped_button(PadLayout layout, int raw)
{
    if (raw < 0 || raw >= pad_button_count) return -1;
    return layout == PadLayout::game_controller ? controller_buttons[raw] : joystick_buttons[raw];
}

static void move_dpad(Pad &pad, Uint8 hat)
{
    pad.hat = hat;
    const int dx = (hat & SDL_HAT_RIGHT ? 1 : 0) - (hat & SDL_HAT_LEFT ? 1 : 0);
    const int dy = (hat & SDL_HAT_DOWN ? 1 : 0) - (hat & SDL_HAT_UP ? 1 : 0);
    roll_direction(desktop_input.core, pad.dpad, direction_button(dx, dy));
}

static void move_stick(Pad &pad, int axis, int value)
{
    if (axis == 0) pad.stick_x = value;
    if (axis == 1) pad.stick_y = value;
    if (axis > 1) return; // the right stick and the triggers play no part
    roll_direction(desktop_input.core, pad.stick,
                   stick_direction(pad.stick_x, pad.stick_y, pad.stick >= 0));
}

static Uint8 controller_dpad_bit(int raw)
{
    switch (raw) {
    case dpad_up: return SDL_HAT_UP;
    case dpad_down: return SDL_HAT_DOWN;
    case dpad_left: return SDL_HAT_LEFT;
    case dpad_right: return SDL_HAT_RIGHT;
    default: return 0;
    }
}

static void press_pad_button(Pad &pad, int raw, bool down)
{
    if (raw >= 32) return;
    const Uint32 bit = Uint32{1} << raw;
    if (((pad.buttons & bit) != 0) == down) return;
    pad.buttons ^= bit;
    if (pad.layout == PadLayout::game_controller && controller_dpad_bit(raw)) {
        move_dpad(pad, static_cast<Uint8>(down ? pad.hat | controller_dpad_bit(raw)
                                               : pad.hat & ~controller_dpad_bit(raw)));
        return;
    }
    if (down)
        hold(mapped_button(pad.layout, raw));
    else
        let_go(mapped_button(pad.layout, raw));
}

void set_gamepad_layout(int which, PadLayout layout)
{
    if (which < 0 || which >= console_joystick) return;
    Pad &pad = desktop_input.pads[which];
    if (pad.layout != PadLayout::none) {
        for (int raw = 0; raw < 32; raw++)
            if (pad.buttons & (Uint32{1} << raw)) press_pad_button(pad, raw, false);
        move_dpad(pad, SDL_HAT_CENTERED);
        roll_direction(desktop_input.core, pad.stick, -1);
    }
    pad = Pad{layout, 0, SDL_HAT_CENTERED, -1, 0, 0, -1};
}

// sdl12-compat (which calls itself 1.2.50 and later) reads its controller
// switch as a number; then a pad is numbered as a game controller, and any
// device that is not one stays hidden.
static PadLayout layout_of_this_sdl()
{
    const SDL_version *version = SDL_Linked_Version();
    const char *mode = std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    const bool compat =
        version && version->major == 1 && version->minor == 2 && version->patch >= 50;
    return compat && mode && std::atoi(mode) != 0 ? PadLayout::game_controller
                                                  : PadLayout::joystick;
}

void open_gamepads()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    desktop_input.pads_opened = true;
    const PadLayout layout = layout_of_this_sdl();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && i < console_joystick; i++) {
        // SDL 1.2 sends events only for an open joystick.
        if (!SDL_JoystickOpened(i) && !SDL_JoystickOpen(i)) continue;
        set_gamepad_layout(i, layout);
    }
}

static Pad *pad_of(int which)
{
    if (which < 0 || which >= console_joystick) return nullptr;
    Pad &pad = desktop_input.pads[which];
    return pad.layout == PadLayout::none ? nullptr : &pad;
}

// ---- The translation --------------------------------------------------------------

static void translate(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDLKey key = event.key.keysym.sym;
        // Alt+Enter is the other common binding; Enter alone stays START.
        const bool alt_enter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT);
        if (key == SDLK_F11 || alt_enter) {
            if (down) toggle_full_screen();
            return;
        }
        key_changed(event.key.keysym.sym, down);
        return;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        if (Pad *pad = pad_of(event.jbutton.which))
            press_pad_button(*pad, event.jbutton.button, down);
        else // already in the console's numbers (a test's): as it is, in its place
            pass_on(desktop_input.core, {event.jbutton.button, down});
        return;
    }
    case SDL_JOYAXISMOTION:
        if (Pad *pad = pad_of(event.jaxis.which))
            move_stick(*pad, event.jaxis.axis, event.jaxis.value);
        return;
    case SDL_JOYHATMOTION:
        if (Pad *pad = pad_of(event.jhat.which))
            if (pad->layout == PadLayout::joystick && event.jhat.hat == 0)
                move_dpad(*pad, event.jhat.value);
        return;
    default: return;
    }
}

void translate_input(ButtonEvents &events)
{
    if (!desktop_input.pads_opened) open_gamepads();
    events.clear();
    // Keys and joystick events are taken together in arrival order, so a
    // quick tap stays down-then-up and no pad's own numbers reach the button
    // table (a pad's button 9 is not SELECT). Motion of no pad's is dropped
    // here, as the end of the pass would drop it.
    constexpr Uint32 input_mask = SDL_KEYDOWNMASK | SDL_KEYUPMASK | SDL_JOYBUTTONDOWNMASK |
                                  SDL_JOYBUTTONUPMASK | SDL_JOYAXISMOTIONMASK |
                                  SDL_JOYHATMOTIONMASK;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_VIDEORESIZEMASK) > 0)
        window_resized(event.resize.w, event.resize.h);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, input_mask) > 0) translate(event);
    take_button_events(desktop_input.core, events);
}

} // namespace quill

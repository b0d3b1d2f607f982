// The desktop's keyboard and pads, turned into the console's button events:
// keys by a fixed table, every pad's buttons, d-pad and left stick by its
// layout; F11 or Alt+Enter toggles full screen, and a resized window shows
// the picture at its new size. A button held by several keys and pads
// goes up when the last of them lets go.
#include "shell/desktop/display.h"
#include "shell/desktop/pads.h"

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
    // How many sources (keys, pad buttons, d-pads, sticks) hold each console
    // button: it goes down with the first and up with the last.
    int holders[key_count] = {};

    // Button changes made between translations (a pad forgotten by
    // set_gamepad_layout): they open the next translation's events.
    ButtonEvents between_passes;

    // The events of the translation under way, or null between translations.
    ButtonEvents *translated = nullptr;

    // A key tapped between two passes would go down and up before the
    // buttons are read, and with downs taken before ups the game would never
    // see it: a quick tap of Escape or Space would be lost. So the release of
    // a button pressed in this pass waits for the next pass; a new press
    // meanwhile cancels the waiting release and the button simply stays down.
    bool pressed_this_pass[key_count] = {};
    bool release_held_back[key_count] = {}; // in this pass, for the next
    bool release_waiting[key_count] = {};   // held back in the previous pass

    // Which bound keys are down: a repeated down or a stray up changes nothing.
    bool binding_down[binding_count] = {};

    // Indexed by the event's joystick number below console_joystick. A slot
    // means something only once set_gamepad_layout has filled it.
    Pad pads[console_joystick] = {};
    bool pads_opened = false;
};

DesktopInput desktop_input;

void reset_desktop_input() { desktop_input = DesktopInput{}; }

// ---- Console buttons and the sources that hold them ----------------------

// Directions are left out: a d-pad or stick rolling from one direction to the
// next must not leave the old one held for a pass.
static void emit(bool down, int button, bool tap_lasts_a_pass)
{
    if (!desktop_input.translated) {
        desktop_input.between_passes.push_back({button, down});
        return;
    }
    if (down) {
        if (desktop_input.release_waiting[button] || desktop_input.release_held_back[button]) {
            desktop_input.release_waiting[button] = desktop_input.release_held_back[button] = false;
            return; // still down in the table
        }
        desktop_input.pressed_this_pass[button] = true;
    } else if (desktop_input.pressed_this_pass[button] && tap_lasts_a_pass) {
        desktop_input.release_held_back[button] = true;
        return;
    }
    desktop_input.translated->push_back({button, down});
}

// After a pass's events: the releases that waited since the last pass go out
// now, and this pass's held-back ones start waiting.
static void settle_releases()
{
    for (int button = 0; button < key_count; button++) {
        if (desktop_input.release_waiting[button])
            desktop_input.translated->push_back({button, false});
        desktop_input.release_waiting[button] = desktop_input.release_held_back[button];
        desktop_input.release_held_back[button] = false;
        desktop_input.pressed_this_pass[button] = false;
    }
}

static void hold(int button, bool tap_lasts_a_pass = true)
{
    if (button < 0 || button >= key_count) return;
    if (desktop_input.holders[button]++ == 0) emit(true, button, tap_lasts_a_pass);
}

static void let_go(int button, bool tap_lasts_a_pass = true)
{
    if (button < 0 || button >= key_count || desktop_input.holders[button] == 0) return;
    if (--desktop_input.holders[button] == 0) emit(false, button, tap_lasts_a_pass);
}

// ---- Keyboard ---------------------------------------------------------------

int button_for_key(SDLKey key)
{
    for (const KeyBinding &binding : key_bindings)
        if (binding.key == key) return binding.button;
    return -1;
}

static void key_changed(SDLKey key, bool down)
{
    for (int i = 0; i < binding_count; i++) {
        if (key_bindings[i].key != key || desktop_input.binding_down[i] == down) continue;
        desktop_input.binding_down[i] = down;
        if (down)
            hold(key_bindings[i].button);
        else
            let_go(key_bindings[i].button);
    }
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

// The console's stick is an eight-way switch: a direction is one button, a
// diagonal its own button (which counts as neither side).
static int direction_button(int dx, int dy)
{
    static const int table[3][3] = {
        {button_stick_up_left, button_stick_up, button_stick_up_right},
        {button_stick_left, -1, button_stick_right},
        {button_stick_down_left, button_stick_down, button_stick_down_right},
    };
    return table[dy + 1][dx + 1];
}

// A stick that rests a little off centre must not roll the body: it counts
// only past a dead zone on either axis, and once it counts it keeps counting
// down to a smaller one, so a stick held at the edge does not flicker.
constexpr int stick_press = 12000, stick_release = 10000;

// Eight sectors of 45 degrees around the centre; 41421 / 100000 is
// tan(22.5 degrees), the edge between a side and a diagonal.
static int stick_button(int x, int y, bool counting)
{
    const long long ax = std::abs(x), ay = std::abs(y);
    const long long zone = counting ? stick_release : stick_press;
    if (ax < zone && ay < zone) return -1;
    int dx = x > 0 ? 1 : -1, dy = y > 0 ? 1 : -1;
    if (ay * 100000 <= ax * 41421) dy = 0;
    if (ax * 100000 <= ay * 41421) dx = 0;
    return direction_button(dx, dy);
}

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
    const int direction = direction_button(dx, dy);
    if (direction == pad.dpad) return;
    let_go(pad.dpad, false);
    pad.dpad = direction;
    hold(direction, false);
}

static void move_stick(Pad &pad, int axis, int value)
{
    if (axis == 0) pad.stick_x = value;
    if (axis == 1) pad.stick_y = value;
    if (axis > 1) return; // the right stick and the triggers play no part
    const int direction = stick_button(pad.stick_x, pad.stick_y, pad.stick >= 0);
    if (direction == pad.stick) return;
    let_go(pad.stick, false);
    pad.stick = direction;
    hold(direction, false);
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
        let_go(pad.stick);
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
        else // already in the console's numbers (a replay's): as it is, in its place
            desktop_input.translated->push_back({event.jbutton.button, down});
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
    events.swap(desktop_input.between_passes);
    desktop_input.between_passes.clear();
    // Keys and joystick events are taken together in arrival order, so a
    // quick tap stays down-then-up and no pad's own numbers reach the button
    // table (a pad's button 9 is not SELECT). Motion of no pad's is dropped
    // here, as the end of the pass would drop it.
    constexpr Uint32 input_mask = SDL_KEYDOWNMASK | SDL_KEYUPMASK | SDL_JOYBUTTONDOWNMASK |
                                  SDL_JOYBUTTONUPMASK | SDL_JOYAXISMOTIONMASK |
                                  SDL_JOYHATMOTIONMASK;
    desktop_input.translated = &events;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_VIDEORESIZEMASK) > 0)
        window_resized(event.resize.w, event.resize.h);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, input_mask) > 0) translate(event);
    settle_releases();
    desktop_input.translated = nullptr;
}

} // namespace quill

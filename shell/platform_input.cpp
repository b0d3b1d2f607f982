#include "shell/platform.h"

#include "shell/keys.h"

namespace quill {

#ifdef QUILLOMERE_HANDHELD

int button_for_key(SDLKey) { return -1; }
void translate_keyboard() {}

#else

struct KeyBinding {
    SDLKey key;
    int button;
};

// To a platformer player Up means jump, so it presses A with Space and Z.
static const KeyBinding key_bindings[] = {
    {SDLK_LEFT, button_stick_left},     {SDLK_RIGHT, button_stick_right},
    {SDLK_DOWN, button_stick_down},     {SDLK_UP, button_a},
    {SDLK_SPACE, button_a},             {SDLK_z, button_a},
    {SDLK_x, button_b},                 {SDLK_c, button_x},
    {SDLK_v, button_y},                 {SDLK_ESCAPE, button_select},
    {SDLK_RETURN, button_start},        {SDLK_PLUS, button_volume_up},
    {SDLK_EQUALS, button_volume_up},    {SDLK_KP_PLUS, button_volume_up},
    {SDLK_MINUS, button_volume_down},   {SDLK_KP_MINUS, button_volume_down},
};
constexpr int binding_count = sizeof key_bindings / sizeof key_bindings[0];

// Which bound keys are down, so that a button with two keys goes up only when
// both are up.
static bool binding_down[binding_count];

int button_for_key(SDLKey key)
{
    for (const KeyBinding &binding : key_bindings)
        if (binding.key == key) return binding.button;
    return -1;
}

static bool button_down(int button)
{
    for (int i = 0; i < binding_count; i++)
        if (binding_down[i] && key_bindings[i].button == button) return true;
    return false;
}

static void push_button(Uint8 type, int button)
{
    SDL_Event event = {};
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = 0;
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

static void key_changed(SDLKey key, bool down)
{
    for (int i = 0; i < binding_count; i++) {
        if (key_bindings[i].key != key || binding_down[i] == down) continue;
        const int button = key_bindings[i].button;
        const bool was_down = button_down(button);
        binding_down[i] = down;
        if (button_down(button) != was_down)
            push_button(down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, button);
    }
}

void translate_keyboard()
{
    // Key events are taken in arrival order so a quick tap stays down-then-up.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWNMASK | SDL_KEYUPMASK) > 0) {
        const bool down = event.type == SDL_KEYDOWN;
        if (down && event.key.keysym.sym == SDLK_F11) {
            SDL_Surface *surface = SDL_GetVideoSurface();
            if (surface) SDL_WM_ToggleFullScreen(surface);
            continue;
        }
        key_changed(event.key.keysym.sym, down);
    }
}

#endif

} // namespace quill

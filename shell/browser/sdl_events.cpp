// SDL's event queue, clock, errors and start-up for the browser, our own: the
// emulation's SDL_PeepEvents reads a type range but never sees pushed
// events, and it reports eight joysticks where there are none. Keys and pads
// reach the game through the platform layer, which pushes console button
// events here like the desktop's does.
#include "shell/browser/browser_sdl.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::vector<SDL_Event> queue;
char error_text[256];
double ticks_origin = 0.0;

bool in_range(Uint32 type, Uint32 min_type, Uint32 max_type)
{
    return type >= min_type && type <= max_type;
}

} // namespace

namespace quill {

void restart_ticks() { ticks_origin = emscripten_get_now(); }

} // namespace quill

extern "C" {

int SDL_Init(Uint32)
{
    quill::restart_ticks();
    queue.clear();
    return 0;
}

void SDL_Quit(void) { queue.clear(); }

Uint32 SDL_WasInit(Uint32 flags) { return flags; }

Uint32 SDL_GetTicks(void) { return static_cast<Uint32>(emscripten_get_now() - ticks_origin); }

void SDL_Delay(Uint32) {} // the browser's loop waits for the display instead

void SDL_SetError(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(error_text, sizeof error_text, fmt, args);
    va_end(args);
}

const char *SDL_GetError(void) { return error_text; }

void SDL_PumpEvents(void) {}

int SDL_PushEvent(SDL_Event *event)
{
    if (!event) return -1;
    queue.push_back(*event);
    return 1;
}

int SDL_PeepEvents(SDL_Event *events, int numevents, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType)
{
    if (action == SDL_ADDEVENT) {
        for (int i = 0; i < numevents; i++) queue.push_back(events[i]);
        return numevents;
    }
    int found = 0;
    for (size_t i = 0; i < queue.size() && found < numevents;) {
        if (!in_range(queue[i].type, minType, maxType)) {
            i++;
            continue;
        }
        if (events) events[found] = queue[i];
        found++;
        if (action == SDL_GETEVENT)
            queue.erase(queue.begin() + static_cast<long>(i));
        else
            i++;
    }
    return found;
}

int SDL_PollEvent(SDL_Event *event)
{
    return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Pads are read through the page's Gamepad API by the platform layer; SDL
// itself offers none.
int SDL_NumJoysticks(void) { return 0; }
SDL_Joystick *SDL_JoystickOpen(int) { return nullptr; }

} // extern "C"

// SDL's event queue, clock, errors and start-up, our own: the browser's
// emulation's SDL_PeepEvents reads a type range but never sees pushed
// events, and it reports eight joysticks where there are none. Keys and pads
// reach the game through the platform layer's own reading, not this queue.
#include "shell/own_sdl/own_sdl.h"

#include <SDL.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::vector<SDL_Event> queue;
char error_text[256];
// The monotonic clock (in the browser, the page's performance clock).
using Clock = std::chrono::steady_clock;
Clock::time_point ticks_origin = Clock::now();

// Takes (or peeks at) up to numevents queued events that `wanted` picks, in
// their order.
template <class Wanted>
int peep(SDL_Event *events, int numevents, SDL_eventaction action, Wanted wanted)
{
    if (action == SDL_ADDEVENT) {
        for (int i = 0; i < numevents; i++) queue.push_back(events[i]);
        return numevents;
    }
    int found = 0;
    for (size_t i = 0; i < queue.size() && found < numevents;) {
        if (!wanted(queue[i].type)) {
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

} // namespace

namespace quill {

void restart_ticks() { ticks_origin = Clock::now(); }

} // namespace quill

extern "C" {

int SDL_Init(Uint32)
{
    quill::restart_ticks();
    queue.clear();
    return 0;
}

void SDL_Quit(void) { queue.clear(); }

// Every subsystem is up from SDL_Init on.
int SDL_InitSubSystem(Uint32) { return 0; }

Uint32 SDL_WasInit(Uint32 flags) { return flags; }

Uint32 SDL_GetTicks(void)
{
    const auto elapsed = Clock::now() - ticks_origin;
    return static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SDL_Delay(Uint32) {} // the page's loop waits for the display, a front end for its own

void SDL_SetError(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(error_text, sizeof error_text, fmt, args);
    va_end(args);
}

// const in SDL 1.3's headers, not in 1.2's.
decltype(SDL_GetError()) SDL_GetError(void) { return error_text; }

void SDL_PumpEvents(void) {}

int SDL_PushEvent(SDL_Event *event)
{
    if (!event) return -1;
    queue.push_back(*event);
    return 1;
}

// SDL 1.2's headers (the libretro core's) pick event types by a mask, the
// browser's (SDL 1.3's) by a range.
#ifdef SDL_EVENTMASK
int SDL_PeepEvents(SDL_Event *events, int numevents, SDL_eventaction action, Uint32 mask)
{
    return peep(events, numevents, action,
                [mask](Uint32 type) { return (mask & SDL_EVENTMASK(type)) != 0; });
}
#else
int SDL_PeepEvents(SDL_Event *events, int numevents, SDL_eventaction action, Uint32 minType,
                   Uint32 maxType)
{
    return peep(events, numevents, action,
                [=](Uint32 type) { return type >= minType && type <= maxType; });
}
#endif

// SDL_ALLEVENTS is the whole mask, or the whole range.
int SDL_PollEvent(SDL_Event *event)
{
    return SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_ALLEVENTS);
}

// Pads are read through the page's Gamepad API by the platform layer; SDL
// itself offers none.
int SDL_NumJoysticks(void) { return 0; }
SDL_Joystick *SDL_JoystickOpen(int) { return nullptr; }

} // extern "C"

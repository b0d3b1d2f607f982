// What the browser's platform files share with its own SDL calls
// (shell/own_sdl/), and the few calls the page's front end (web/main.cpp)
// makes into them.
#pragma once

#include "shell/own_sdl/own_sdl.h"

namespace quill {

// The page has had its gesture: music may sound from now on. In a replay it
// never does.
void allow_sound();

} // namespace quill

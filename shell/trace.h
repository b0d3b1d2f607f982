// The trace: one CSV row of the game's state after each pass. The replay
// runner writes it, and so can the libretro core, so either can be held
// against the other to the last digit.
#pragma once

#include <SDL.h>

#include <string>

namespace quill {

// The first line, naming the columns.
extern const char trace_header[];

// The row of the state after a pass whose clock read now_ms.
std::string trace_row(Uint32 now_ms);

} // namespace quill

// PLACEHOLDER: replaced by the real frame composition.
#include "render/frame.h"
#include "render/surface.h"
namespace quill {
void draw_frame() { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255)); }
} // namespace quill

// PLACEHOLDER: replaced by the real font.
#include "render/font.h"
namespace quill {
SDL_Surface *font_image = nullptr;
SDL_Rect glyphs[glyph_count];
void load_font() {}
} // namespace quill

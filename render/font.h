// The fixed-width bitmap font: one sheet of 6x10 glyphs for codes 32..126.
#pragma once

#include <SDL.h>

namespace quill {

constexpr int glyph_count = 127;
constexpr int glyph_width = 6;
constexpr int glyph_height = 10;

enum TextAlign { align_left = 1, align_centre = 2, align_right = 3 };

extern SDL_Surface *font_image;
extern SDL_Rect glyphs[glyph_count];

// Loads "Media/fontimage.png" keyed on cyan and fills the glyph table (the
// table is filled even when the sheet is missing; then no text shows).
void load_font();
// Frees the font sheet; the text draws nothing until the next load_font.
void free_font();

// One blit per character into the screen, or into target.
void draw_text(int x, int y, const char *text, int align);
void draw_text_on(SDL_Surface *target, int x, int y, const char *text, int align);
void blit_at(int x, int y, SDL_Surface *source, SDL_Surface *destination, SDL_Rect *source_rect);

} // namespace quill

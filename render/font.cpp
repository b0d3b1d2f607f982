#include "render/font.h"

#include "render/backdrop.h"
#include "render/surface.h"
#include "files/places.h"
#include "files/warn.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstring>

namespace quill {

SDL_Surface *font_image = nullptr;
SDL_Rect glyphs[glyph_count];

void load_font()
{
    const std::string font_path = media_path("fontimage.png");
    font_image = load_image_keyed(font_path.c_str());
    if (!font_image) warn_file(font_path.c_str(), IMG_GetError());

    // The table is filled even without a sheet: the blits then have no
    // source and draw nothing, and the game goes on without text.
    for (int code = 32; code < glyph_count; code++) {
        glyphs[code].x = static_cast<Sint16>((code - 32) * glyph_width);
        glyphs[code].y = 0;
        glyphs[code].w = glyph_width;
        glyphs[code].h = glyph_height;
    }
}

void free_font()
{
    SDL_FreeSurface(font_image);
    font_image = nullptr;
    // The backdrop knows its sheet by address, and a sheet loaded later may
    // come back at this one's.
    reset_backdrop();
}

void blit_at(int x, int y, SDL_Surface *source, SDL_Surface *destination, SDL_Rect *source_rect)
{
    SDL_Rect at;
    at.x = static_cast<Sint16>(x);
    at.y = static_cast<Sint16>(y);
    at.w = 0;
    at.h = 0;
    SDL_UpperBlit(source, source_rect, destination, &at);
}

// One blit per character, 6 pixels apart, no line breaks. Codes 0..31 have
// empty rectangles and draw nothing. Codes 127..255 have no rectangle at all:
// they draw nothing and read nothing, but the pen still moves on by one
// glyph, so every character of a line keeps its column. Positions wrap into
// the 16-bit fields like any other coordinate; the arithmetic before that is
// done wide so that no string length or anchor overflows it.
void draw_text_on(SDL_Surface *target, int x, int y, const char *text, int align)
{
    if (!font_image) return; // every blit would be refused: no sheet, no text

    const std::int64_t n = static_cast<std::int64_t>(std::strlen(text));
    std::int64_t s = x;
    if (align == align_centre)
        s = x - 3 * n + 3;
    else if (align == align_right)
        s = x - 6 * n;

    for (std::int64_t i = 0; i < n; i++) {
        const unsigned char code = static_cast<unsigned char>(text[i]);
        if (code >= glyph_count) continue;
        const Sint16 column = static_cast<Sint16>(static_cast<Uint16>(s + glyph_width * i));
        blit_at(column, y, font_image, target, &glyphs[code]);
    }
}

void draw_text(int x, int y, const char *text, int align)
{
    draw_text_on(screen, x, y, text, align);
}

} // namespace quill

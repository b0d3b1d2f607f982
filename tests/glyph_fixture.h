// A stand-in font sheet for the text and frame tests: every cell solid in a
// raw colour of its own, so each glyph drawn shows where it went and which
// code it was.
#pragma once

#include "render/font.h"
#include "sdl_fixture.h"

namespace quill_test {

inline Uint32 cell_colour(int code) { return 0x1000u + static_cast<Uint32>(code); }

inline SDL_Surface *make_fixture_sheet()
{
    using namespace quill;
    SDL_Surface *sheet = make_surface(95 * glyph_width, glyph_height, 16);
    for (int code = 32; code <= 126; code++) {
        SDL_Rect cell = {static_cast<Sint16>((code - 32) * glyph_width), 0, glyph_width,
                         glyph_height};
        SDL_FillRect(sheet, &cell, cell_colour(code));
    }
    SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, SDL_MapRGB(sheet->format, 0, 255, 255));
    return sheet;
}

} // namespace quill_test

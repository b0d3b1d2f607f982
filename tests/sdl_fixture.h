// Shared by the tests: real SDL on its dummy drivers, small real surfaces.
#pragma once

#include "render/surface.h"

#include <SDL.h>
#include <cstdlib>
#include <map>
#include <gtest/gtest.h>

namespace quill_test {

// Brings up SDL video on the dummy driver with a 320x240 16-bit screen, as
// the game opens it, once per test program.
inline SDL_Surface *open_test_screen()
{
    static bool opened = false;
    if (!opened) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        quill::screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
        opened = true;
    }
    return quill::screen;
}

// A software surface of the given depth (8 gets SDL's default palette).
inline SDL_Surface *make_surface(int w, int h, int bits)
{
    Uint32 r = 0, g = 0, b = 0;
    if (bits == 16) r = 0xF800, g = 0x07E0, b = 0x001F;
    if (bits == 24 || bits == 32) r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bits, r, g, b, 0);
}

// The first and last inked column of a row.
struct RowSpan {
    int left, right;
    bool operator==(const RowSpan &o) const { return left == o.left && right == o.right; }
};
using InkedRows = std::map<int, RowSpan>; // by row

// Every row of s with a non-zero pixel, as one span; a row with a gap fails
// the test, and so does a pixel other than ink when ink is given.
inline InkedRows inked_rows(SDL_Surface *s, Uint32 ink = 0)
{
    InkedRows found;
    for (int y = 0; y < s->h; y++) {
        int left = -1, right = -1, count = 0;
        for (int x = 0; x < s->w; x++) {
            const Uint32 p = quill::get_pixel(s, x, y);
            if (p == 0) continue;
            if (ink != 0) {
                EXPECT_EQ(p, ink) << "row " << y << " col " << x;
            }
            if (left < 0) left = x;
            right = x;
            count++;
        }
        if (left < 0) continue;
        EXPECT_EQ(count, right - left + 1) << "row " << y << " has a gap";
        found[y] = {left, right};
    }
    return found;
}

} // namespace quill_test

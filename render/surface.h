// Raw pixel access and the two image loaders.
#pragma once

#include <SDL.h>

namespace quill {

// The display surface: 320x240, 16 bits per pixel. Opened by the frame loop.
extern SDL_Surface *screen;

constexpr int screen_width = 320;
constexpr int screen_height = 240;

// Raw value of pixel (x, y) for 1 to 4 bytes per pixel; 3-byte pixels are
// little-endian on every host; any other depth reads 0. No bounds test: the
// caller keeps x and y inside the surface.
Uint32 get_pixel(SDL_Surface *surface, int x, int y);
void put_pixel(SDL_Surface *surface, int x, int y, Uint32 value);

// IMG_Load converted to the display format with per-pixel alpha; null on failure.
SDL_Surface *load_image(const char *path);
// IMG_Load converted to the display format, pure cyan (0, 255, 255) transparent.
SDL_Surface *load_image_keyed(const char *path);

} // namespace quill

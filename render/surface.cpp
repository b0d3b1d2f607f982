/*
 * Reads and writes one raw pixel value at any depth of 1 to 4 bytes, and loads image files
 * converted to the display's format: one keeps per-pixel alpha, the other makes pure cyan
 * transparent. Each loader frees the decoded image once converted, so only the returned surface is
 * left to free.
 */
#include "render/surface.h"

#include "files/image_file.h"

#include <SDL_image.h>

#include <cstring>

namespace quill {

SDL_Surface *screen = nullptr;

static Uint8 *pixel_address(SDL_Surface *surface, int x, int y)
{
    // Rows are pitch bytes apart, which may exceed the width times the pixel size: at 16 bits with
    // pitch 640, (10, 2) lies 1300 bytes in.
    return static_cast<Uint8 *>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

Uint32 get_pixel(SDL_Surface *surface, int x, int y)
{
    const Uint8 *p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1: return p[0];
    case 2: {
        Uint16 word;
        // Copied, not cast, so the pixel needs no aligned Uint16 address.
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    // Byte by byte: the low byte comes first whatever the host's byte order.
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    case 4: {
        Uint32 word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    default: return 0;
    }
}

void put_pixel(SDL_Surface *surface, int x, int y, Uint32 value)
{
    Uint8 *p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1: p[0] = static_cast<Uint8>(value); break;
    case 2: {
        const Uint16 word = static_cast<Uint16>(value);
        std::memcpy(p, &word, sizeof word);
        break;
    }
    case 3:
        p[0] = static_cast<Uint8>(value);
        p[1] = static_cast<Uint8>(value >> 8);
        p[2] = static_cast<Uint8>(value >> 16);
        break;
    case 4: std::memcpy(p, &value, sizeof value); break;
    default: break;
    }
}

SDL_Surface *load_image(const char *path)
{
    SDL_Surface *loaded = load_image_file(path);
    if (!loaded) return nullptr;
    SDL_Surface *converted = SDL_DisplayFormatAlpha(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

SDL_Surface *load_image_keyed(const char *path)
{
    SDL_Surface *loaded = load_image_file(path);
    if (!loaded) return nullptr;
    SDL_Surface *converted = SDL_DisplayFormat(loaded);
    // The key is mapped in the converted format, so it matches cyan as the display stores it.
    if (converted)
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY, SDL_MapRGB(converted->format, 0, 255, 255));
    SDL_FreeSurface(loaded);
    return converted;
}

} // namespace quill

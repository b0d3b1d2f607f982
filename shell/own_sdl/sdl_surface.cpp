// The SDL surface calls the game makes, on plain memory. The browser's SDL
// emulation keeps every surface as a 32-bit canvas (a 16-bit screen comes
// back RGBA, colour keys are ignored, a fill with 0 is transparent), and the
// libretro core has no SDL at all, so both get these few functions of our
// own instead: a real 565 screen, fills and blits that move the same 16-bit
// values as SDL does on the desktop, and a flip that shows the screen once
// per call.
#include "shell/own_sdl/own_sdl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// The browser builds these calls against Emscripten's SDL headers, which are
// SDL 1.3's; the libretro core against SDL 1.2's, which declare a few
// parameters otherwise.
#if SDL_VERSION_ATLEAST(1, 3, 0)
using ReadRect = const SDL_Rect; // a rectangle the call only reads
using ColorKeyFlags = int;
#else
using ReadRect = SDL_Rect;
using ColorKeyFlags = Uint32;
#endif

// The surface and everything it points to, in one allocation.
struct OwnSurface {
    SDL_Surface surface;
    SDL_PixelFormat format;
    SDL_Palette palette;
    SDL_Color colors[256];
    bool keyed;
    Uint32 key;
};

OwnSurface *own(SDL_Surface *surface) { return reinterpret_cast<OwnSurface *>(surface); }

SDL_Surface *video_surface = nullptr;

// Bits lost from 8 and the shift of one colour mask.
void describe_mask(Uint32 mask, Uint8 *loss, Uint8 *shift)
{
    *loss = 8;
    *shift = 0;
    if (mask == 0) return;
    while (!(mask & 1)) {
        mask >>= 1;
        (*shift)++;
    }
    while (mask & 1) {
        mask >>= 1;
        (*loss)--;
    }
}

Uint8 *pixel_at(SDL_Surface *s, int x, int y)
{
    return static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

Uint32 read_raw(const Uint8 *p, int bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: return static_cast<Uint32>(p[0] | p[1] << 8);
    case 3: return static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16);
    default: return static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16) | Uint32{p[3]} << 24;
    }
}

void write_raw(Uint8 *p, int bytes, Uint32 value)
{
    for (int i = 0; i < bytes; i++) p[i] = static_cast<Uint8>(value >> (8 * i));
}

// A channel of fewer than 8 bits widened as SDL widens it: v * 255 / max,
// rounded down, so 5-bit 31 is 255 and 5-bit 21 is 172.
Uint8 widen(Uint32 raw, Uint32 mask, Uint8 shift, Uint8 loss)
{
    if (loss >= 8) return 0;
    const Uint32 v = (raw & mask) >> shift;
    const Uint32 max = (1u << (8 - loss)) - 1;
    return static_cast<Uint8>(v * 255 / max);
}

SDL_Color colour_of(const SDL_PixelFormat *f, Uint32 raw)
{
    if (f->palette) return f->palette->colors[raw & 0xFF];
    SDL_Color c; // "unused" carries the alpha here
    c.r = widen(raw, f->Rmask, f->Rshift, f->Rloss);
    c.g = widen(raw, f->Gmask, f->Gshift, f->Gloss);
    c.b = widen(raw, f->Bmask, f->Bshift, f->Bloss);
    c.unused = f->Amask ? widen(raw, f->Amask, f->Ashift, f->Aloss) : 255;
    return c;
}

Uint32 map_rgba(const SDL_PixelFormat *f, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    if (f->palette) {
        // The nearest colour of the palette, as SDL picks it.
        Uint32 best = 0, best_distance = ~0u;
        for (int i = 0; i < f->palette->ncolors; i++) {
            const SDL_Color &c = f->palette->colors[i];
            const int dr = c.r - r, dg = c.g - g, db = c.b - b;
            const Uint32 distance = static_cast<Uint32>(dr * dr + dg * dg + db * db);
            if (distance < best_distance) {
                best = static_cast<Uint32>(i);
                best_distance = distance;
            }
        }
        return best;
    }
    return static_cast<Uint32>(r >> f->Rloss) << f->Rshift |
           static_cast<Uint32>(g >> f->Gloss) << f->Gshift |
           static_cast<Uint32>(b >> f->Bloss) << f->Bshift |
           (static_cast<Uint32>(a >> f->Aloss) << f->Ashift & f->Amask);
}

bool same_format(const SDL_PixelFormat *a, const SDL_PixelFormat *b)
{
    return a->BytesPerPixel == b->BytesPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask && !a->palette && !b->palette;
}

SDL_Surface *copy_converted(SDL_Surface *source, int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    if (!source) return nullptr;
    SDL_Surface *out = SDL_CreateRGBSurface(0, source->w, source->h, depth, r, g, b, a);
    if (!out) return nullptr;
    const SDL_PixelFormat *from = source->format;
    for (int y = 0; y < source->h; y++)
        for (int x = 0; x < source->w; x++) {
            const SDL_Color c =
                colour_of(from, read_raw(pixel_at(source, x, y), from->BytesPerPixel));
            write_raw(pixel_at(out, x, y), out->format->BytesPerPixel,
                      map_rgba(out->format, c.r, c.g, c.b, c.unused));
        }
    return out;
}

} // namespace

extern "C" {

SDL_Surface *SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask,
                                  Uint32 Gmask, Uint32 Bmask, Uint32 Amask)
{
    if (width < 0 || height < 0 || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        SDL_SetError("unsupported surface %dx%d at %d bits", width, height, depth);
        return nullptr;
    }
    OwnSurface *o = static_cast<OwnSurface *>(std::calloc(1, sizeof(OwnSurface)));
    const int bytes = depth / 8;
    const int pitch = (width * bytes + 3) & ~3; // rows start on 4-byte boundaries, as in SDL
    void *pixels = std::calloc(static_cast<size_t>(pitch) * static_cast<size_t>(height) + 1, 1);
    if (!o || !pixels) {
        std::free(o);
        std::free(pixels);
        SDL_SetError("out of memory");
        return nullptr;
    }
    SDL_PixelFormat &f = o->format;
    f.BitsPerPixel = static_cast<Uint8>(depth);
    f.BytesPerPixel = static_cast<Uint8>(bytes);
    if (depth == 8) {
        o->palette.ncolors = 256;
        o->palette.colors = o->colors;
        f.palette = &o->palette;
    } else {
        f.Rmask = Rmask;
        f.Gmask = Gmask;
        f.Bmask = Bmask;
        f.Amask = Amask;
        describe_mask(Rmask, &f.Rloss, &f.Rshift);
        describe_mask(Gmask, &f.Gloss, &f.Gshift);
        describe_mask(Bmask, &f.Bloss, &f.Bshift);
        describe_mask(Amask, &f.Aloss, &f.Ashift);
    }
    SDL_Surface &s = o->surface;
    s.flags = flags;
    s.format = &f;
    s.w = width;
    s.h = height;
    s.pitch = pitch;
    s.pixels = pixels;
    s.clip_rect.x = s.clip_rect.y = 0;
    s.clip_rect.w = static_cast<decltype(s.clip_rect.w)>(width);
    s.clip_rect.h = static_cast<decltype(s.clip_rect.h)>(height);
    s.refcount = 1;
    return &s;
}

void SDL_FreeSurface(SDL_Surface *surface)
{
    if (!surface) return;
    if (surface == video_surface) video_surface = nullptr;
    std::free(surface->pixels);
    std::free(own(surface));
}

int SDL_LockSurface(SDL_Surface *surface) { return surface ? 0 : -1; }
void SDL_UnlockSurface(SDL_Surface *) {}

Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b)
{
    return map_rgba(format, r, g, b, 255);
}

// Nothing here ever blends: every blit moves or maps values.
int SDL_SetAlpha(SDL_Surface *surface, Uint32, Uint8) { return surface ? 0 : -1; }

int SDL_SetColorKey(SDL_Surface *surface, ColorKeyFlags flag, Uint32 key)
{
    if (!surface) return -1;
    own(surface)->keyed = (flag & SDL_SRCCOLORKEY) != 0;
    own(surface)->key = key;
    return 0;
}

int SDL_FillRect(SDL_Surface *dst, ReadRect *rect, Uint32 color)
{
    if (!dst) return -1;
    const SDL_Rect &clip = dst->clip_rect;
    int x0 = clip.x, y0 = clip.y, x1 = clip.x + clip.w, y1 = clip.y + clip.h;
    if (rect) {
        if (rect->x > x0) x0 = rect->x;
        if (rect->y > y0) y0 = rect->y;
        if (rect->x + rect->w < x1) x1 = rect->x + rect->w;
        if (rect->y + rect->h < y1) y1 = rect->y + rect->h;
    }
    if (x1 <= x0 || y1 <= y0) return 0;
    const int bytes = dst->format->BytesPerPixel;
    // The first row pixel by pixel, every other one a copy of it.
    Uint8 *first = pixel_at(dst, x0, y0);
    if (bytes == 2) {
        Uint16 *row = reinterpret_cast<Uint16 *>(first);
        for (int x = x0; x < x1; x++) *row++ = static_cast<Uint16>(color);
    } else {
        for (Uint8 *p = first; p < first + (x1 - x0) * bytes; p += bytes)
            write_raw(p, bytes, color);
    }
    const size_t row_bytes = static_cast<size_t>((x1 - x0) * bytes);
    for (int y = y0 + 1; y < y1; y++) std::memcpy(pixel_at(dst, x0, y), first, row_bytes);
    return 0;
}

// Clipping as SDL 1.2 does it: the source rectangle to the source, then
// the destination to its clip rectangle; the rectangle drawn is written back.
int SDL_UpperBlit(SDL_Surface *src, ReadRect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect)
{
    if (!src || !dst) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    SDL_Rect whole = {0, 0, 0, 0};
    if (!dstrect) dstrect = &whole;
    int srcx, srcy, w, h;
    if (srcrect) {
        srcx = srcrect->x;
        w = srcrect->w;
        if (srcx < 0) {
            w += srcx;
            dstrect->x -= srcx;
            srcx = 0;
        }
        if (src->w - srcx < w) w = src->w - srcx;
        srcy = srcrect->y;
        h = srcrect->h;
        if (srcy < 0) {
            h += srcy;
            dstrect->y -= srcy;
            srcy = 0;
        }
        if (src->h - srcy < h) h = src->h - srcy;
    } else {
        srcx = srcy = 0;
        w = src->w;
        h = src->h;
    }
    const SDL_Rect &clip = dst->clip_rect;
    int d = clip.x - dstrect->x;
    if (d > 0) {
        w -= d;
        dstrect->x += d;
        srcx += d;
    }
    d = dstrect->x + w - clip.x - clip.w;
    if (d > 0) w -= d;
    d = clip.y - dstrect->y;
    if (d > 0) {
        h -= d;
        dstrect->y += d;
        srcy += d;
    }
    d = dstrect->y + h - clip.y - clip.h;
    if (d > 0) h -= d;
    if (w <= 0 || h <= 0) {
        dstrect->w = dstrect->h = 0;
        return 0;
    }
    dstrect->w = w;
    dstrect->h = h;

    const OwnSurface *from = own(src);
    const SDL_PixelFormat *sf = src->format, *df = dst->format;
    const bool same = same_format(sf, df);
    if (same && !from->keyed) { // the whole-screen copy of the backdrop, row by row
        const size_t row = static_cast<size_t>(w) * sf->BytesPerPixel;
        for (int y = 0; y < h; y++)
            std::memcpy(pixel_at(dst, dstrect->x, dstrect->y + y), pixel_at(src, srcx, srcy + y),
                        row);
        return 0;
    }
    if (same && sf->BytesPerPixel == 2) {
        // Every glyph onto the screen: 16-bit values moved as they are, the
        // key left out.
        const Uint32 key = from->key;
        for (int y = 0; y < h; y++) {
            const Uint16 *in = reinterpret_cast<const Uint16 *>(pixel_at(src, srcx, srcy + y));
            Uint16 *out = reinterpret_cast<Uint16 *>(pixel_at(dst, dstrect->x, dstrect->y + y));
            for (int x = 0; x < w; x++)
                if (in[x] != key) out[x] = in[x];
        }
        return 0;
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Uint32 raw = read_raw(pixel_at(src, srcx + x, srcy + y), sf->BytesPerPixel);
            if (from->keyed && raw == from->key) continue;
            Uint32 out = raw;
            if (!same) {
                const SDL_Color c = colour_of(sf, raw);
                out = map_rgba(df, c.r, c.g, c.b, c.unused);
            }
            write_raw(pixel_at(dst, dstrect->x + x, dstrect->y + y), df->BytesPerPixel, out);
        }
    return 0;
}

// The screen is always 320x240 at 16 bits, red 5, green 6, blue 5: the
// format the game draws in on every target.
SDL_Surface *SDL_SetVideoMode(int width, int height, int, Uint32 flags)
{
    if (video_surface) SDL_FreeSurface(video_surface);
    video_surface = SDL_CreateRGBSurface(flags, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    return video_surface;
}

SDL_Surface *SDL_GetVideoSurface(void) { return video_surface; }

SDL_Surface *SDL_DisplayFormat(SDL_Surface *surface)
{
    return copy_converted(surface, 16, 0xF800, 0x07E0, 0x001F, 0);
}

SDL_Surface *SDL_DisplayFormatAlpha(SDL_Surface *surface)
{
    return copy_converted(surface, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

int SDL_Flip(SDL_Surface *surface)
{
    if (surface && surface == video_surface) quill::show_screen(surface);
    return 0;
}

void SDL_WM_SetCaption(const char *, const char *) {}
int SDL_ShowCursor(int) { return 0; }

} // extern "C"

namespace quill {

// The screen's 565 pixels widened to RGBA bytes the way SDL widens them when
// it saves a BMP, so a shot in the browser has the desktop shot's colours.
// A table of all 65536 values, as this runs for every frame.
void screen_to_rgba(SDL_Surface *surface, Uint8 *rgba)
{
    static Uint32 table[65536];
    static bool made = false;
    if (!made) {
        for (Uint32 v = 0; v < 65536; v++) {
            const Uint32 r = widen(v, 0xF800, 11, 3), g = widen(v, 0x07E0, 5, 2);
            const Uint32 b = widen(v, 0x001F, 0, 3);
            table[v] = r | g << 8 | b << 16 | 0xFF000000u;
        }
        made = true;
    }
    for (int y = 0; y < surface->h; y++) {
        const Uint8 *row = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; x++, rgba += 4) {
            Uint16 v;
            std::memcpy(&v, row + 2 * x, 2);
            std::memcpy(rgba, &table[v], 4);
        }
    }
}

} // namespace quill

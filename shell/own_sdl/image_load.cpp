// IMG_Load without SDL_image: BMP read here, PNG through stb_image. Both give
// the surfaces SDL_image gives on the desktop (a paletted BMP keeps its
// palette indices, so the box table sees the same raw values), which the
// browser emulation's loader does not: it turns every image into RGBA.
#include "files/data_file.h"

#include <SDL.h>
#include <SDL_image.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Little-endian field readers; le32 goes through Sint32, so bytes 00 FF FF FF read as -256, which
// is how a negative (top-down) height arrives.
long le16(const Uint8 *p) { return p[0] | p[1] << 8; }
long le32(const Uint8 *p)
{
    return static_cast<Sint32>(static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 |
                               static_cast<Uint32>(p[2]) << 16 | static_cast<Uint32>(p[3]) << 24);
}

// Sets SDL's error text and returns null, so each failure in the readers is a single return
// statement.
SDL_Surface *fail(const char *why)
{
    SDL_SetError("%s", why);
    return nullptr;
}

// Uncompressed BMPs of 1, 4, 8, 24 and 32 bits, bottom-up or top-down.
// Depths below 8 are widened to one palette index a byte, as SDL does.
SDL_Surface *read_bmp(const std::vector<Uint8> &file)
{
    const long size = static_cast<long>(file.size());
    // 26 bytes is the 14-byte file header plus the smallest (12-byte) info header.
    if (size < 26) return fail("the BMP header is cut short");
    const Uint8 *d = file.data();
    const long data_offset = le32(d + 10), info_size = le32(d + 14);
    long width, height, bits, compression = 0, used = 0;
    // A 12-byte info header has 16-bit width, height and depth and no compression or colour count,
    // so those stay 0.
    if (info_size == 12) {
        width = le16(d + 18);
        height = le16(d + 20);
        bits = le16(d + 24);
    } else {
        // 54 bytes covers every field read below, the last being the colour count at offset 46.
        if (info_size < 40 || size < 14 + 40) return fail("the BMP header is cut short");
        width = le32(d + 18);
        height = le32(d + 22);
        bits = le16(d + 28);
        compression = le32(d + 30);
        used = le32(d + 46);
    }
    const bool top_down = height < 0;
    if (top_down && height >= -16384) height = -height; // the most negative has no opposite
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("the BMP has no pixels or too many");
    if (compression != 0) return fail("compressed BMPs are not read here");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return fail("the BMP has an unknown depth");
    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    const long row_bytes = (width * bits + 31) / 32 * 4;
    // Summed in 64 bits: a hostile header size near 2^31 must not wrap round
    // where long has 32 bits, as in the browser.
    if (data_offset < 14 + static_cast<long long>(info_size) || data_offset > size ||
        row_bytes * height > size - data_offset)
        return fail("the BMP is shorter than its header says");

    SDL_Surface *s = nullptr;
    if (bits <= 8) {
        s = SDL_CreateRGBSurface(0, static_cast<int>(width), static_cast<int>(height), 8, 0, 0, 0,
                                 0);
        if (!s) return nullptr;
        // Palette entries are blue, green, red, plus a padding byte except after a 12-byte header.
        const long entry = info_size == 12 ? 3 : 4;
        // A count of 0 or above 2^bits means a full palette, 256 colours at 8 bits.
        long colours = used > 0 && used <= (1L << bits) ? used : 1L << bits;
        const long palette_at = 14 + info_size;
        // The palette is cut to what fits before the pixel data: an offset of 54 + 64 with 4-byte
        // entries leaves 16 colours.
        if ((data_offset - palette_at) / entry < colours)
            colours = (data_offset - palette_at) / entry;
        s->format->palette->ncolors = static_cast<int>(colours > 0 ? colours : 0);
        for (long i = 0; i < colours; i++) {
            const Uint8 *e = d + palette_at + i * entry;
            s->format->palette->colors[i] = SDL_Color{e[2], e[1], e[0], 255};
        }
    } else if (bits == 24) {
        s = SDL_CreateRGBSurface(0, static_cast<int>(width), static_cast<int>(height), 24, 0xFF0000,
                                 0x00FF00, 0x0000FF, 0);
    } else {
        s = SDL_CreateRGBSurface(0, static_cast<int>(width), static_cast<int>(height), 32, 0xFF0000,
                                 0x00FF00, 0x0000FF, 0);
    }
    if (!s) return nullptr;
    for (long y = 0; y < height; y++) {
        // A bottom-up file stores the last row first, so surface row y comes from file row height
        // - 1 - y.
        const Uint8 *in = d + data_offset + (top_down ? y : height - 1 - y) * row_bytes;
        Uint8 *out = static_cast<Uint8 *>(s->pixels) + y * s->pitch;
        if (bits >= 8) {
            // 8, 24 and 32-bit rows are copied as they are; their blue, green, red byte order is
            // what the masks above describe on a little-endian machine.
            std::memcpy(out, in, static_cast<size_t>(width * (bits / 8)));
            continue;
        }
        const int per_byte = 8 / static_cast<int>(bits), mask = (1 << bits) - 1;
        for (long x = 0; x < width; x++) {
            // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0; at 1 bit, x = 0 shifts by 7.
            const int shift = 8 - static_cast<int>(bits) * (1 + static_cast<int>(x % per_byte));
            out[x] = static_cast<Uint8>(in[x / per_byte] >> shift & mask);
        }
    }
    return s;
}

SDL_Surface *read_png(const std::vector<Uint8> &file)
{
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels))
        return fail("the PNG cannot be read");
    // Grey, grey with alpha and paletted PNGs all come back as 4 channels; only a 3-channel image
    // stays 24-bit.
    const int wanted = channels == 3 ? 3 : 4;
    stbi_uc *pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h,
                                            &channels, wanted);
    if (!pixels) return fail("the PNG cannot be read");
    // Bytes R, G, B(, A) in memory: little-endian masks.
    SDL_Surface *s =
        wanted == 3
            ? SDL_CreateRGBSurface(0, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0)
            : SDL_CreateRGBSurface(0, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    // When the surface cannot be made, the decoded pixels are still freed and null is returned
    // with the creation's error.
    if (s)
        for (int y = 0; y < h; y++)
            std::memcpy(static_cast<Uint8 *>(s->pixels) + y * s->pitch,
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * wanted,
                        static_cast<size_t>(w) * static_cast<size_t>(wanted));
    stbi_image_free(pixels);
    return s;
}

} // namespace

extern "C" SDL_Surface *IMG_Load(const char *path)
{
    std::FILE *f = quill::open_data_file(path);
    if (!f) {
        SDL_SetError("Couldn't open %s", path);
        return nullptr;
    }
    std::vector<Uint8> file;
    Uint8 chunk[4096];
    // The whole file is read in 4096-byte chunks, as its size is not asked for first.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        file.insert(file.end(), chunk, chunk + got);
    std::fclose(f);
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return read_bmp(file);
    // Only two bytes of the PNG signature are checked here; stb_image rejects anything else that
    // is not a PNG.
    if (file.size() >= 8 && file[0] == 0x89 && file[1] == 'P') return read_png(file);
    return fail("Unsupported image format");
}

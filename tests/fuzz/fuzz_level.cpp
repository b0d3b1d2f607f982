// Fuzzes level loading: any bytes, decoded by SDL_image from memory, become a
// box table that keeps its promises: at most 5000 boxes, each inside the image
// but for its one extra column, no pixel covered twice, every covered pixel
// solid, and every solid pixel covered unless the table ran out of room.
#include "render/surface.h"
#include "world/box_table.h"

#include <SDL_image.h>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace quill;

static void check(bool ok)
{
    if (!ok) std::abort();
}

static uint32_t big_endian(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

static uint32_t little_endian(const uint8_t *p)
{
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

enum class Format { other, bmp, png };

static Format format_of(const uint8_t *data, size_t size)
{
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, png_signature, 8) == 0) return Format::png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Format::bmp;
    return Format::other;
}

// Small enough to check every pixel of at a good pace.
constexpr uint64_t largest_checked = 512 * 512;

// SDL_image's PNG reader ignores short reads, so a chunk whose length runs past
// the end of the data makes libpng walk stale buffer contents for ever (a PNG
// of 308 bytes hangs the loader: tests/data/fuzz_level_png_chunk_past_end.png).
static bool png_sound(const uint8_t *data, size_t size)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    if (static_cast<uint64_t>(big_endian(data + 16)) * big_endian(data + 20) > largest_checked)
        return false;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = big_endian(data + at);
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

// SDL_image allocates (and clears) the whole surface a BMP header declares
// before it reads a pixel, so 71 bytes can ask for 2 GB
// (tests/data/fuzz_level_bmp_huge_header.bmp).
static bool bmp_sound(const uint8_t *data, size_t size)
{
    if (size < 26) return false;
    uint64_t w, h;
    if (little_endian(data + 14) == 12) { // the old OS/2 header: 16-bit sizes
        w = static_cast<uint64_t>(data[18] | data[19] << 8);
        h = static_cast<uint64_t>(data[20] | data[21] << 8);
    } else {
        const int64_t sw = static_cast<int32_t>(little_endian(data + 18));
        const int64_t sh = static_cast<int32_t>(little_endian(data + 22)); // < 0: top-down
        w = static_cast<uint64_t>(sw < 0 ? -sw : sw);
        h = static_cast<uint64_t>(sh < 0 ? -sh : sh);
    }
    return w * h <= largest_checked;
}

// Decodes the bytes the way a level is read, BMP and PNG only (the font
// sheet is a PNG), leaving out what a loader has to refuse before SDL_image
// sees it. Every other format IMG_Load would sniff is a decoder of its own
// with faults of its own, and no level or sheet of the game uses one.
static SDL_Surface *decode(const uint8_t *data, size_t size)
{
    const Format format = format_of(data, size);
    if (format == Format::png && !png_sound(data, size)) return nullptr;
    if (format == Format::bmp && !bmp_sound(data, size)) return nullptr;
    if (format == Format::other) return nullptr;
    SDL_RWops *rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface *image = format == Format::png ? IMG_LoadPNG_RW(rw) : IMG_LoadBMP_RW(rw);
    SDL_RWclose(rw);
    // A header can understate what the decoder makes; keep to the checked size.
    if (image &&
        static_cast<uint64_t>(image->w) * static_cast<uint64_t>(image->h) > largest_checked) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    return image;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        ready = true;
    }
    SDL_Surface *image = decode(data, size);
    load_boxes(image);
    check(box_count >= 0 && box_count <= max_boxes);
    if (!image) {
        check(box_count == 0);
        return 0;
    }
    const int w = image->w, h = image->h;
    std::vector<unsigned char> covered(static_cast<size_t>(w) * h, 0);
    SDL_LockSurface(image);
    for (int i = 0; i < box_count; i++) {
        const Box &b = *boxes[i];
        const int x = static_cast<int>(b.x), y = static_cast<int>(b.y);
        const int bw = static_cast<int>(b.w) - 1, bh = static_cast<int>(b.h);
        check(x >= 0 && y >= 0 && bw >= 1 && bh >= 1 && x + bw <= w && y + bh <= h);
        for (int yy = y; yy < y + bh; yy++)
            for (int xx = x; xx < x + bw; xx++) {
                unsigned char &cell = covered[static_cast<size_t>(yy) * w + xx];
                check(cell == 0);
                cell = 1;
                check(get_pixel(image, xx, yy) != 0);
            }
    }
    if (box_count < level_box_limit + 1)
        for (int yy = 0; yy < h; yy++)
            for (int xx = 0; xx < w; xx++)
                check(covered[static_cast<size_t>(yy) * w + xx] || get_pixel(image, xx, yy) == 0);
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    return 0;
}

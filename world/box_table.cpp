// The box table and the conversion of a level bitmap into boxes: every solid
// pixel is covered by a greedy merge, a run along the row first, then grown
// down while the rows below are solid under the whole run.
#include "world/box_table.h"

#include "files/image_file.h"
#include "files/places.h"
#include "files/warn.h"
#include "world/player.h"

#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace quill {

Box::Box(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}

void add_box(float x, float y, float w, float h)
{
    if (world.box_count >= max_boxes) return;
    // A box that cannot be allocated is left out, like one past the table's end.
    Box *box = new (std::nothrow) Box(x, y, w, h);
    if (box) world.boxes[world.box_count++] = box;
}

void remove_box(int index)
{
    if (index < 0 || index >= world.box_count) return; // no such entry
    delete world.boxes[index];
    std::memmove(&world.boxes[index], &world.boxes[index + 1],
                 static_cast<std::size_t>(world.box_count - index - 1) * sizeof world.boxes[0]);
    world.box_count--;
}

// Same result as removing the first entry until none is left, without
// moving the rest of the table down each time.
static void empty_table()
{
    for (int i = 0; i < world.box_count; i++) delete world.boxes[i];
    world.box_count = 0;
}

// Whether pixel c of a row is solid, i.e. its raw value is not 0. A raw value
// is 0 exactly when all of its bytes are, so the byte order does not matter.
// Depths below 8 bits are packed, the leftmost pixel in the high bits.
template <int Bits> static inline bool solid(const Uint8 *row, std::size_t c)
{
    if constexpr (Bits < 8) {
        const std::size_t bit = c * Bits;
        const int shift = 8 - Bits - static_cast<int>(bit % 8);
        return (row[bit / 8] >> shift) & ((1 << Bits) - 1);
    } else if constexpr (Bits == 8) {
        return row[c] != 0;
    } else if constexpr (Bits == 16) {
        const Uint8 *p = row + c * 2;
        return (p[0] | p[1]) != 0;
    } else if constexpr (Bits == 24) {
        const Uint8 *p = row + c * 3;
        return (p[0] | p[1] | p[2]) != 0;
    } else {
        Uint32 word;
        std::memcpy(&word, row + c * 4, sizeof word);
        return word != 0;
    }
}

template <int Bits> static bool all_solid(const Uint8 *row, int x, int n)
{
    for (int c = x; c < x + n; c++)
        if (!solid<Bits>(row, static_cast<std::size_t>(c))) return false;
    return true;
}

// The first byte from p on that is not 0, or end; a word at a time, since
// most of a screen is empty.
static const Uint8 *first_nonzero(const Uint8 *p, const Uint8 *end)
{
    using Word = std::uintptr_t;
    while (p < end && reinterpret_cast<std::uintptr_t>(p) % sizeof(Word) != 0) {
        if (*p) return p;
        p++;
    }
    while (end - p >= static_cast<std::ptrdiff_t>(sizeof(Word))) {
        Word word;
        std::memcpy(&word, __builtin_assume_aligned(p, sizeof(Word)), sizeof word);
        if (word) break;
        p += sizeof(Word);
    }
    while (p < end && !*p) p++;
    return p;
}

// The first solid pixel of a row from column c on, or w.
template <int Bits> static int next_solid(const Uint8 *row, int c, int w)
{
    if constexpr (Bits < 8) {
        while (c < w && !solid<Bits>(row, static_cast<std::size_t>(c))) c++;
        return c;
    } else {
        constexpr std::size_t bytes = Bits / 8;
        const Uint8 *hit = first_nonzero(row + c * bytes, row + w * bytes);
        return static_cast<int>(static_cast<std::size_t>(hit - row) / bytes);
    }
}

// Working memory of the merge: two numbers per column.
struct Columns {
    // The first row not yet taken by a box in this column; 0 at the start.
    std::unique_ptr<int[]> covered_to;
    // The column just right of the box that took it (read only while taken).
    std::unique_ptr<int[]> box_end;
};

// The merge, scanning rows top to bottom and each row left to right. Instead
// of a mask of the whole image it keeps, per column, how far down boxes have
// taken it. A box only ever takes cells of its own first row and of the rows
// below it, and any earlier box that reaches a row below also covers this
// row, so its columns are outside this run: a cell is free when it is solid
// and not yet taken, and growing down needs only the pixels.
template <int Bits>
static void merge(const Uint8 *pixels, std::size_t pitch, int w, int h, Columns &columns)
{
    int *covered_to = columns.covered_to.get();
    int *box_end = columns.box_end.get();
    for (int y = 0; y < h && world.box_count <= level_box_limit; y++) {
        const Uint8 *row = pixels + static_cast<std::size_t>(y) * pitch;
        int x = next_solid<Bits>(row, 0, w);
        while (x < w && world.box_count <= level_box_limit) {
            if (covered_to[x] > y) {
                // Taken by a box from above: skip all of its columns.
                x = next_solid<Bits>(row, box_end[x], w);
                continue;
            }
            int n = 1;
            while (x + n < w && covered_to[x + n] <= y &&
                   solid<Bits>(row, static_cast<std::size_t>(x + n)))
                n++;
            int rows = 1;
            while (y + rows < h &&
                   all_solid<Bits>(pixels + static_cast<std::size_t>(y + rows) * pitch, x, n))
                rows++;
            for (int c = x; c < x + n; c++) {
                covered_to[c] = y + rows;
                box_end[c] = x + n;
            }
            // The box is one pixel wider than its run, as tall as its rows.
            add_box(static_cast<float>(x), static_cast<float>(y), static_cast<float>(n + 1),
                    static_cast<float>(rows));
            // The cell just after the run is not free, or past the end.
            x = next_solid<Bits>(row, x + n, w);
        }
    }
}

// Fills the (empty) table from an image. Null when all went well, otherwise
// why the image could not be read; the table is then left empty.
static const char *fill_table(SDL_Surface *image)
{
    const int w = image->w, h = image->h;
    if (w <= 0 || h <= 0) return nullptr;
    if (!image->format) return "the image has no pixel format";
    const int bytes = image->format->BytesPerPixel;
    int bits = image->format->BitsPerPixel;
    if (bits >= 8) {
        if (bytes < 1 || bytes > 4) return "unsupported pixel depth";
        bits = bytes * 8;
    } else if (bits != 1 && bits != 2 && bits != 4) {
        return "unsupported pixel depth";
    }
    const std::size_t pitch = image->pitch;
    if ((static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(bits) + 7) / 8 > pitch)
        return "its rows are longer than its pitch";

    const std::size_t columns_count = static_cast<std::size_t>(w);
    Columns columns{std::unique_ptr<int[]>(new (std::nothrow) int[columns_count]()),
                    std::unique_ptr<int[]>(new (std::nothrow) int[columns_count]())};
    if (!columns.covered_to || !columns.box_end) return "out of memory while reading it";

    const bool locked = SDL_MUSTLOCK(image);
    if (locked && SDL_LockSurface(image) < 0) return "cannot lock its pixels";
    const Uint8 *pixels = static_cast<const Uint8 *>(image->pixels);
    const char *why = nullptr;
    if (!pixels) {
        why = "the image has no pixels";
    } else {
        switch (bits) {
        case 1: merge<1>(pixels, pitch, w, h, columns); break;
        case 2: merge<2>(pixels, pitch, w, h, columns); break;
        case 4: merge<4>(pixels, pitch, w, h, columns); break;
        case 8: merge<8>(pixels, pitch, w, h, columns); break;
        case 16: merge<16>(pixels, pitch, w, h, columns); break;
        case 24: merge<24>(pixels, pitch, w, h, columns); break;
        default: merge<32>(pixels, pitch, w, h, columns); break;
        }
    }
    if (locked) SDL_UnlockSurface(image);
    return why;
}

static void replace_table(SDL_Surface *image, const char *name)
{
    empty_table();
    if (!image) return;
    if (const char *why = fill_table(image)) warn_file(name, why);
}

void load_boxes(SDL_Surface *image)
{
    char name[64] = "";
    if (image) std::snprintf(name, sizeof name, "a %dx%d bitmap", image->w, image->h);
    replace_table(image, name);
}

void load_level()
{
    const std::string path = media_path("level" + std::to_string(world.level) + ".bmp");
    SDL_Surface *image = load_image_file(path.c_str());
    // No bitmap, no boxes: the body falls to the bottom edge.
    if (!image) warn_file(path.c_str(), IMG_GetError());
    replace_table(image, path.c_str());
    if (image) SDL_FreeSurface(image);
}

} // namespace quill

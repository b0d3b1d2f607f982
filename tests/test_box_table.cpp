// The box table and the boxes made from level bitmaps.
#include "world/world.h"
#include "files/warn.h"
#include "sdl_fixture.h"
#include "temp_dir.h"
#include "world/box_table.h"
#include "world/player.h"

#include <SDL_image.h>

#include <cstdio>
#include <sys/stat.h>
#include <random>
#include <string>
#include <vector>

using namespace quill;
using namespace quill_test;

namespace {

struct Rect {
    float x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

void PrintTo(const Rect &r, std::ostream *os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

std::vector<Rect> table()
{
    std::vector<Rect> out;
    for (int i = 0; i < world.box_count; i++)
        out.push_back({world.boxes[i]->x, world.boxes[i]->y, world.boxes[i]->w, world.boxes[i]->h});
    return out;
}

// A bitmap drawn as text: '#' is solid (raw value `solid`), anything else 0.
SDL_Surface *from_art(const std::vector<std::string> &art, int bits, Uint32 solid)
{
    const int h = static_cast<int>(art.size());
    const int w = h ? static_cast<int>(art[0].size()) : 0;
    SDL_Surface *s = make_surface(w, h, bits);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put_pixel(s, x, y, art[y][x] == '#' ? solid : 0);
    return s;
}

// The merge exactly as the game describes it, the slow way: a whole mask,
// one get_pixel per pixel. The table must come out the same.
std::vector<Rect> reference_boxes(SDL_Surface *image)
{
    const int w = image->w, h = image->h;
    std::vector<unsigned char> mask(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) mask[y * w + x] = get_pixel(image, x, y) != 0;
    std::vector<Rect> out;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (!mask[y * w + x] || static_cast<int>(out.size()) > 4989) continue;
            int n = 0;
            while (x + n < w && mask[y * w + x + n]) mask[y * w + x + n++] = 0;
            int rows = 1;
            for (int r = y + 1; r < h; r++) {
                bool full = true;
                for (int c = x; c < x + n; c++) full = full && mask[r * w + c];
                if (!full) break;
                for (int c = x; c < x + n; c++) mask[r * w + c] = 0;
                rows++;
            }
            out.push_back({float(x), float(y), float(n + 1), float(rows)});
        }
    }
    return out;
}

class BoxTable : public ::testing::Test {
  protected:
    void SetUp() override
    {
        open_test_screen();
        reset_world();
        reset_warnings();
    }
    void TearDown() override { reset_world(); }
};

struct ArtCase {
    const char *name;
    std::vector<std::string> art;
    std::vector<Rect> expected;
};

TEST_F(BoxTable, MergesRunsThenGrowsDown)
{
    const ArtCase cases[] = {
        {"single pixel", {"....", "..#.", "...."}, {{2, 1, 2, 1}}},
        {"10x5 rectangle",
         {"............", ".##########.", ".##########.", ".##########.", ".##########.",
          ".##########.", "............"},
         {{1, 1, 11, 5}}},
        // The upper run grows down as far as the rows are full under it; the
        // rest of the longer lower row becomes a box of its own.
        {"L with the longer row below",
         {"##....", "##....", "######"},
         {{0, 0, 3, 3}, {2, 2, 5, 1}}},
        {"longer row above", {"####", "##.."}, {{0, 0, 5, 1}, {0, 1, 3, 1}}},
        {"gap in the row below", {"###.", "#.##"}, {{0, 0, 4, 1}, {0, 1, 2, 1}, {2, 1, 3, 1}}},
        // Boxes overlap their right neighbour by the extra pixel.
        {"runs one apart", {"#.#"}, {{0, 0, 2, 1}, {2, 0, 2, 1}}},
        {"scan order", {"...#", "#..#", "#..."}, {{3, 0, 2, 2}, {0, 1, 2, 2}}},
        {"run reaching the right edge", {"..###", "..###"}, {{2, 0, 4, 2}}},
        {"all black", {"....", "...."}, {}},
    };
    for (const ArtCase &c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface *image = from_art(c.art, 8, 1);
        load_boxes(image);
        EXPECT_EQ(table(), c.expected);
        SDL_FreeSurface(image);
    }
}

// Only raw value 0 is empty: a palette index 0 that shows white is still
// empty, a pixel that is nearly black is solid, and so is one whose only
// bits are outside the colour masks.
TEST_F(BoxTable, EveryDepthSolidMeansRawValueNotZero)
{
    const struct {
        int bits;
        Uint32 solid;
    } cases[] = {{8, 1},         {8, 255},       {16, 0x0001},     {16, 0x8000},
                 {24, 0x000001}, {24, 0x010000}, {32, 0x00000001}, {32, 0xFF000000}};
    const std::vector<std::string> art = {"#..##", "#..##", "....."};
    for (const auto &c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits) + " value " + std::to_string(c.solid));
        SDL_Surface *image = from_art(art, c.bits, c.solid);
        load_boxes(image);
        EXPECT_EQ(table(), (std::vector<Rect>{{0, 0, 2, 2}, {3, 0, 3, 2}}));
        SDL_FreeSurface(image);
    }
}

TEST_F(BoxTable, SameTableAsThePlainMergeOnRandomBitmaps)
{
    std::mt19937 random(12345);
    const int depths[] = {8, 16, 24, 32};
    for (int round = 0; round < 400; round++) {
        const int w = 1 + random() % 40, h = 1 + random() % 30, bits = depths[round % 4];
        SDL_Surface *image = make_surface(w, h, bits);
        // Solid blocks, for runs that grow down, and scattered pixels.
        const int blocks = random() % 8;
        for (int b = 0; b < blocks; b++) {
            const int bx = random() % w, by = random() % h;
            const int bw = 1 + random() % 12, bh = 1 + random() % 10;
            for (int y = by; y < by + bh && y < h; y++)
                for (int x = bx; x < bx + bw && x < w; x++) put_pixel(image, x, y, 0x010101);
        }
        const int density = random() % 100;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (static_cast<int>(random() % 100) < density / 3)
                    put_pixel(image, x, y, random() % 2 ? 0xFFFFFF : 0);
        load_boxes(image);
        ASSERT_EQ(table(), reference_boxes(image))
            << "round " << round << ", " << w << "x" << h << " at " << bits << " bits";
        SDL_FreeSurface(image);
    }
}

// Isolated pixels make one box each; the merge stops once the table has
// passed 4989 boxes, so no level has more than 4990.
TEST_F(BoxTable, StopsAfter4990Boxes)
{
    const struct {
        int pixels, per_row, boxes;
    } cases[] = {{4989, 100, 4989},
                 {4990, 100, 4990},
                 {4991, 100, 4990},
                 {6000, 100, 4990},
                 // the 4989th box ends a row, the 4990th starts the next one
                 {4990, 1663, 4990},
                 {4991, 1663, 4990}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " pixels, " + std::to_string(c.per_row) + " a row");
        const int rows = (c.pixels + c.per_row - 1) / c.per_row;
        SDL_Surface *image = make_surface(2 * c.per_row, 2 * rows, 8);
        for (int k = 0; k < c.pixels; k++)
            put_pixel(image, 2 * (k % c.per_row), 2 * (k / c.per_row), 1);
        load_boxes(image);
        ASSERT_EQ(world.box_count, c.boxes);
        const int last = c.boxes - 1;
        EXPECT_EQ(table().back(),
                  (Rect{float(2 * (last % c.per_row)), float(2 * (last / c.per_row)), 2, 1}));
        SDL_FreeSurface(image);
    }
}

TEST_F(BoxTable, AddAndRemove)
{
    for (int i = 0; i < 3; i++) add_box(float(i), 0, 1, 1);
    remove_box(2); // the last: nothing moves
    EXPECT_EQ(table(), (std::vector<Rect>{{0, 0, 1, 1}, {1, 0, 1, 1}}));
    add_box(2, 0, 1, 1);
    remove_box(0); // later entries move down, in order
    EXPECT_EQ(table(), (std::vector<Rect>{{1, 0, 1, 1}, {2, 0, 1, 1}}));
    remove_box(-1); // no such entries: nothing happens
    remove_box(2);
    EXPECT_EQ(world.box_count, 2);

    while (world.box_count < max_boxes) add_box(1, 2, 3, 4);
    add_box(9, 9, 9, 9); // full: ignored
    EXPECT_EQ(world.box_count, max_boxes);
    EXPECT_EQ(table().back(), (Rect{1, 2, 3, 4}));
}

TEST_F(BoxTable, LoadingReplacesTheTable)
{
    for (int i = 0; i < 100; i++) add_box(0, 0, 1, 1);
    SDL_Surface *image = from_art({".#"}, 16, 0xFFFF);
    load_boxes(image);
    EXPECT_EQ(table(), (std::vector<Rect>{{1, 0, 2, 1}}));
    load_boxes(nullptr);
    EXPECT_EQ(world.box_count, 0);
    SDL_FreeSurface(image);
}

// Packed depths below a byte per pixel, leftmost pixel in the high bits.
// SDL here widens them to 8 bits, so the surfaces are put together by hand.
TEST_F(BoxTable, PackedDepths)
{
    const struct {
        int bits;
        std::vector<Uint8> row0, row1; // two rows of 10 pixels
    } cases[] = {
        // pixels 0, 2, 3, 9 solid in both rows
        {1, {0xB0, 0x40}, {0xB0, 0x7F}}, // row 1 has its padding bits set
        {2, {0xC6, 0x00, 0x10, 0x00}, {0x4B, 0x00, 0x3F, 0xFF}},
        {4, {0x10, 0x12, 0x00, 0x00, 0x01}, {0xF0, 0xFF, 0x00, 0x00, 0x01}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        std::vector<Uint8> pixels = c.row0;
        pixels.insert(pixels.end(), c.row1.begin(), c.row1.end());
        SDL_PixelFormat format = {};
        format.BitsPerPixel = static_cast<Uint8>(c.bits);
        format.BytesPerPixel = 1;
        SDL_Surface image = {};
        image.format = &format;
        image.w = 10;
        image.h = 2;
        image.pitch = static_cast<Uint16>(c.row0.size());
        image.pixels = pixels.data();
        load_boxes(&image);
        EXPECT_EQ(table(), (std::vector<Rect>{{0, 0, 2, 2}, {2, 0, 3, 2}, {9, 0, 2, 2}}));
    }
}

// Surfaces no loader makes (a fuzzer's, or a broken one) give an empty table
// and a warning, and are never read outside their pixels.
TEST_F(BoxTable, UnreadableSurfacesGiveAnEmptyTable)
{
    Uint8 pixels[64] = {};
    for (Uint8 &p : pixels) p = 1;
    SDL_PixelFormat format = {};
    const struct {
        const char *name;
        int bits, bytes, w, h, pitch;
        bool has_pixels;
    } cases[] = {
        {"huge, rows past the pitch", 8, 1, 2147483647, 2147483647, 65535, true},
        {"rows past the pitch", 32, 4, 17, 1, 64, true},
        {"packed rows past the pitch", 1, 1, 513, 1, 64, true},
        {"five bytes per pixel", 40, 5, 2, 2, 10, true},
        {"three bits per pixel", 3, 1, 3, 2, 2, true},
        {"no pixels", 8, 1, 8, 8, 8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        add_box(1, 1, 1, 1);
        format.BitsPerPixel = static_cast<Uint8>(c.bits);
        format.BytesPerPixel = static_cast<Uint8>(c.bytes);
        SDL_Surface image = {};
        image.format = &format;
        image.w = c.w;
        image.h = c.h;
        image.pitch = static_cast<Uint16>(c.pitch);
        image.pixels = c.has_pixels ? pixels : nullptr;
        testing::internal::CaptureStderr();
        load_boxes(&image);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(world.box_count, 0);
        EXPECT_NE(err.find("cannot load a " + std::to_string(c.w) + "x" + std::to_string(c.h)),
                  std::string::npos)
            << err;
    }
}

// No mask of the whole image is needed, so a very tall bitmap is fine.
TEST_F(BoxTable, TallBitmap)
{
    SDL_Surface *image = make_surface(4, 30000, 8);
    ASSERT_NE(image, nullptr);
    put_pixel(image, 3, 29999, 7);
    for (int y = 100; y < 20000; y++) put_pixel(image, 1, y, 7);
    load_boxes(image);
    EXPECT_EQ(table(), (std::vector<Rect>{{1, 100, 2, 19900}, {3, 29999, 2, 1}}));
    SDL_FreeSurface(image);
}

class LevelFiles : public BoxTable {
  protected:
    TempDir dir;
    void SetUp() override
    {
        BoxTable::SetUp();
        ASSERT_FALSE(dir.path().empty());
        mkdir("Media", 0755);
    }
    void TearDown() override
    {
        BoxTable::TearDown();
        world.level = first_level;
    }
};

// Palette index 0 is empty whatever colour it shows; index 1 here shows black.
TEST_F(LevelFiles, EightBitPalettizedBitmap)
{
    SDL_Surface *image = from_art({"......", ".##...", ".##..#"}, 8, 1);
    SDL_Color colours[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    SDL_SetColors(image, colours, 0, 2);
    ASSERT_EQ(SDL_SaveBMP(image, "Media/level4.bmp"), 0);
    SDL_FreeSurface(image);
    world.level = 4;
    load_level();
    EXPECT_EQ(table(), (std::vector<Rect>{{1, 1, 3, 2}, {5, 2, 2, 1}}));
}

TEST_F(LevelFiles, TwentyFourBitBitmap)
{
    SDL_Surface *image = from_art({"#.....", "......", "..####"}, 24, 0x000001);
    put_pixel(image, 5, 0, 0x800000);
    ASSERT_EQ(SDL_SaveBMP(image, "Media/level11.bmp"), 0);
    SDL_FreeSurface(image);
    world.level = 11;
    load_level();
    EXPECT_EQ(table(), (std::vector<Rect>{{0, 0, 2, 1}, {5, 0, 2, 1}, {2, 2, 5, 1}}));
}

TEST_F(LevelFiles, MissingOrCorruptFileEmptiesTheTableWithOneWarning)
{
    std::FILE *file = std::fopen("Media/level98.bmp", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("BM not really a bitmap", file);
    std::fclose(file);
    for (int broken : {97, 98}) {
        SCOPED_TRACE(broken);
        add_box(0, 0, 5, 5);
        world.level = broken;
        testing::internal::CaptureStderr();
        load_level();
        load_level(); // the same file is not reported twice
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(world.box_count, 0);
        const std::string path = "Media/level" + std::to_string(broken) + ".bmp";
        EXPECT_EQ(err.find("cannot load " + path), err.rfind("cannot load " + path)) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

} // namespace

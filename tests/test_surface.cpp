// Raw pixel access at every depth and the colour-keyed loader.
#include "render/surface.h"
#include "sdl_fixture.h"
#include "temp_dir.h"

using namespace quill;
using quill_test::make_surface;

namespace {

TEST(Pixels, RoundTripAtEveryDepth)
{
    quill_test::open_test_screen();
    const struct {
        int bits;
        Uint32 value;
    } table[] = {{8, 0xA5}, {16, 0xBEEF}, {24, 0x123456}, {32, 0x89ABCDEF}};
    for (const auto &row : table) {
        SDL_Surface *s = make_surface(5, 4, row.bits);
        ASSERT_NE(s, nullptr);
        put_pixel(s, 3, 2, row.value);
        EXPECT_EQ(get_pixel(s, 3, 2), row.value) << row.bits << " bits";
        // Neighbours keep their zero: the write is exactly one pixel wide.
        EXPECT_EQ(get_pixel(s, 2, 2), 0u) << row.bits;
        EXPECT_EQ(get_pixel(s, 4, 2), 0u) << row.bits;
        EXPECT_EQ(get_pixel(s, 3, 1), 0u) << row.bits;
        EXPECT_EQ(get_pixel(s, 3, 3), 0u) << row.bits;
        SDL_FreeSurface(s);
    }
}

TEST(Pixels, ThreeBytePixelsAreLowByteFirst)
{
    SDL_Surface *s = make_surface(4, 2, 24);
    ASSERT_NE(s, nullptr);
    // Row 1 starts one pitch in, and pixel 1 at 3 bytes times 1, which is byte 3; so 0x11, 0x22
    // and 0x33 read back as 0x332211, lowest byte first.
    Uint8 *row = static_cast<Uint8 *>(s->pixels) + s->pitch;
    row[3] = 0x11; // pixel (1, 1)
    row[4] = 0x22;
    row[5] = 0x33;
    EXPECT_EQ(get_pixel(s, 1, 1), 0x332211u);
    // Pixel 2 starts at byte 6, and put_pixel stores 0xCC, 0xBB, 0xAA there.
    put_pixel(s, 2, 1, 0xAABBCC);
    EXPECT_EQ(row[6], 0xCC);
    EXPECT_EQ(row[7], 0xBB);
    EXPECT_EQ(row[8], 0xAA);
    SDL_FreeSurface(s);
}

TEST(Pixels, PitchIsHonoured)
{
    // A 3-pixel-wide 16-bit surface is padded to a 4-byte multiple per row.
    SDL_Surface *s = make_surface(3, 3, 16);
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->pitch, 6);
    put_pixel(s, 0, 2, 0x1234);
    // Row 2 starts at 2 * pitch, not 2 * 6 bytes, so a put_pixel that ignored the padding would
    // leave this spot empty.
    const Uint8 *p = static_cast<Uint8 *>(s->pixels) + 2 * s->pitch;
    EXPECT_EQ(p[0] | p[1] << 8, 0x1234);
    SDL_FreeSurface(s);
}

TEST(Loaders, KeyedImageLeavesCyanTransparent)
{
    SDL_Surface *target = quill_test::open_test_screen();
    ASSERT_NE(target, nullptr);
    quill_test::TempDir dir;

    // Two pixels: cyan (the key) and red.
    SDL_Surface *art = make_surface(2, 1, 24);
    put_pixel(art, 0, 0, SDL_MapRGB(art->format, 0, 255, 255));
    put_pixel(art, 1, 0, SDL_MapRGB(art->format, 255, 0, 0));
    ASSERT_EQ(SDL_SaveBMP(art, "art.bmp"), 0);
    SDL_FreeSurface(art);

    // The keyed loader converts the image to the screen's depth, which the next check confirms,
    // and makes cyan transparent.
    SDL_Surface *keyed = load_image_keyed("art.bmp");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->format->BitsPerPixel, target->format->BitsPerPixel);

    const Uint32 white = SDL_MapRGB(target->format, 255, 255, 255);
    SDL_FillRect(target, nullptr, white);
    SDL_Rect at = {10, 10, 0, 0};
    SDL_BlitSurface(keyed, nullptr, target, &at);
    // The cyan pixel is skipped by the blit, so the white fill shows through, while the red one is
    // copied.
    EXPECT_EQ(get_pixel(target, 10, 10), white);
    EXPECT_EQ(get_pixel(target, 11, 10), SDL_MapRGB(target->format, 255, 0, 0));
    SDL_FreeSurface(keyed);

    SDL_Surface *plain = load_image("art.bmp");
    ASSERT_NE(plain, nullptr);
    SDL_FreeSurface(plain);
}

TEST(Loaders, MissingOrCorruptFilesGiveNull)
{
    quill_test::open_test_screen();
    quill_test::TempDir dir;
    std::FILE *f = std::fopen("junk.png", "wb");
    // A PNG signature followed by junk, so the loaders must reject a file whose header looks valid
    // but whose body is not.
    std::fputs("\x89PNG\r\n\x1a\n not really", f);
    std::fclose(f);
    // Each loader gives null for a missing file, a corrupt file, and "." which is a directory.
    for (const char *path : {"missing.png", "junk.png", "."}) {
        EXPECT_EQ(load_image(path), nullptr) << path;
        EXPECT_EQ(load_image_keyed(path), nullptr) << path;
    }
}

} // namespace

// The gate in front of SDL_image: headers that promise more than the file
// holds, formats the game never ships, and the files it does ship.
#include "files/image_file.h"
#include "sdl_fixture.h"
#include "temp_dir.h"

#include <SDL_image.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace quill;

namespace {

// Writes the low 16 bits of v little-endian, so 0x1234 at 26 puts 0x34 in b[26] and 0x12 in b[27].
void put16(std::vector<unsigned char> &b, size_t at, long v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void put32(std::vector<unsigned char> &b, size_t at, long v)
{
    // Going through unsigned long lets a negative value keep its two's-complement bytes: the
    // top-down height -240 is written as F0 FF FF FF.
    for (int i = 0; i < 4; i++) b[at + i] = (static_cast<unsigned long>(v) >> (8 * i)) & 0xFF;
}

// The first 54 bytes of a BMP with a 40-byte info header.
std::vector<unsigned char> bmp_head(long w, long h, long bits, long compression = 0,
                                    long offset = 54)
{
    // Little-endian fields as BMP lays them out: pixel data offset at 10, info header size at 14,
    // width at 18, height at 22, one plane at 26, bits per pixel at 28 and compression at 30; the
    // rest stays zero.
    std::vector<unsigned char> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, compression);
    return b;
}

std::vector<unsigned char> png_head(unsigned long w, unsigned long h)
{
    // The 8-byte PNG signature, then an IHDR chunk of length 13 whose big-endian width and height
    // follow at bytes 16 and 24.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (unsigned long v : {w, h})
        for (int i = 3; i >= 0; i--) b.push_back((v >> (8 * i)) & 0xFF);
    // 8 + 4 + 4 + 13 + 4 = 33: zeros fill the rest of IHDR and its CRC.
    b.resize(33, 0);
    return b;
}

const char *problem(const std::vector<unsigned char> &head, long file_size)
{
    // The head's size is the count of bytes read and file_size is the whole file, so a short head
    // can claim far more than the file holds.
    return image_file_problem(head.data(), static_cast<long>(head.size()), file_size);
}

TEST(ImageFile, HeadersAreCheckedAgainstTheFileSize)
{
    // 54 header bytes plus 240 rows of 320 * 3 = 960 bytes, already a multiple of 4, gives 230454.
    const long screen24 = 54 + 320 * 3 * 240;
    const struct {
        const char *name;
        std::vector<unsigned char> head;
        long file_size;
        const char *problem; // null: fine
    } table[] = {
        {"24-bit screen", bmp_head(320, 240, 24), screen24, nullptr},
        {"one byte short", bmp_head(320, 240, 24), screen24 - 1, "the BMP is shorter"},
        {"top-down rows", bmp_head(320, -240, 24), screen24, nullptr},
        {"8-bit rows padded to 4 bytes", bmp_head(3, 2, 8, 0, 54 + 1024), 54 + 1024 + 8, nullptr},
        {"gigabytes in 71 bytes", bmp_head(8193, 65281, 32), 71, "the image is too large"},
        {"no width", bmp_head(0, 240, 24), screen24, "the image has no pixels"},
        {"lowest height", bmp_head(320, -2147483647L - 1, 24), screen24, "the image has no pixels"},
        {"odd depth", bmp_head(320, 240, 7), screen24, "the BMP has an unknown depth"},
        {"run-length data may be small", bmp_head(320, 240, 8, 1, 54 + 1024), 2000, nullptr},
        {"pixels past the end", bmp_head(2, 2, 24, 0, 5000), 100, "the BMP's pixels lie outside"},
        {"cut-short BMP header", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, 10, "the BMP header is cut"},
        {"font-sized PNG", png_head(570, 10), 2000, nullptr},
        {"huge PNG", png_head(100000, 100000), 2000, "the image is too large"},
        {"PNG of no pixels", png_head(0, 10), 2000, "the image has no pixels"},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, 10, "not a BMP or PNG"},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, 6, "not a BMP or PNG"},
        {"empty", {}, 0, "not a BMP or PNG"},
    };
    for (const auto &row : table) {
        const char *found = problem(row.head, row.file_size);
        if (!row.problem) {
            EXPECT_EQ(found, nullptr) << row.name << ": " << found;
        } else {
            ASSERT_NE(found, nullptr) << row.name;
            // rfind at position 0 matches only at the start, so the message must begin with the
            // expected text and may carry detail after it.
            EXPECT_EQ(std::string(found).rfind(row.problem, 0), 0u) << row.name << ": " << found;
        }
    }
}

std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the file whole in binary; a missing file gives an empty string, which the size asserts
    // below catch.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ImageFile, ShippedFilesOpenAndBrokenOnesAreRefused)
{
    quill_test::open_test_screen();
    const std::string sheet = read_bytes(std::string(SOURCE_DIR) + "/Media/fontimage.png");
    const std::string level = read_bytes(std::string(SOURCE_DIR) + "/Media/level1.bmp");
    ASSERT_GT(sheet.size(), 100u);
    ASSERT_GT(level.size(), 100u);
    quill_test::TempDir dir;
    const struct {
        const char *name;
        std::string bytes;
        const char *problem;
    } table[] = {
        {"sheet.png", sheet, nullptr},
        {"level.bmp", level, nullptr},
        {"half_sheet.png", sheet.substr(0, sheet.size() / 2), "a PNG chunk runs past the end"},
        {"sheet_without_end.png", sheet.substr(0, sheet.size() - 12), "the PNG has no end"},
        {"half_level.bmp", level.substr(0, level.size() / 2), "the BMP is shorter"},
        {"chunk_past_end.png",
         read_bytes(std::string(SOURCE_DIR) + "/tests/data/fuzz_level_png_chunk_past_end.png"),
         "a PNG chunk runs past the end"},
    };
    for (const auto &row : table) {
        // Each file is written by its bare name, relative to the working directory, before
        // load_image_file reads it back.
        std::ofstream(row.name, std::ios::binary) << row.bytes;
        SDL_Surface *image = load_image_file(row.name);
        if (!row.problem) {
            EXPECT_NE(image, nullptr) << row.name << ": " << IMG_GetError();
        } else {
            EXPECT_EQ(image, nullptr) << row.name;
            // Unlike the header test, the expected text may appear anywhere in IMG_GetError's
            // message.
            EXPECT_NE(std::strstr(IMG_GetError(), row.problem), nullptr)
                << row.name << ": " << IMG_GetError();
        }
        if (image) SDL_FreeSurface(image);
    }
    // A name that does not exist and a directory both give null.
    EXPECT_EQ(load_image_file("missing.png"), nullptr);
    EXPECT_EQ(load_image_file("."), nullptr); // a directory
}

} // namespace

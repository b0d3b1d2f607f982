// make_levels: turns the text art of the thirteen screens into the level
// bitmaps the game loads.
//
//   make_levels [SRC_DIR [OUT_DIR]]   (defaults: tools/levels and Media)
//
// Reads SRC_DIR/level1.txt .. level13.txt and writes OUT_DIR/level1.bmp ..
// level13.bmp: 320x240, 8 bits a pixel, palette index 0 (black) empty and
// index 1 (white) solid. A source is 60 rows of 80 characters, one character
// a 4x4-pixel cell: '#' solid, '.' empty. Lines starting with ';' are notes
// for the designer and are skipped. Run tools/check_levels afterwards, with
// --escape and --reach: a jump from high ground, off a corner or across an
// edge carries the body a long way up, so every screen keeps its ground in
// the bottom third, clear of its story lines.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int cell = 4;
constexpr int columns = 80;
constexpr int rows = 60;
constexpr int width = columns * cell; // 320
constexpr int height = rows * cell;   // 240
constexpr int screen_count = 13;

bool read_art(const std::string &path, std::vector<std::string> *art, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == ';') continue;
        if (static_cast<int>(line.size()) != columns) {
            *error = "line " + std::to_string(number) + ": " + std::to_string(line.size()) +
                     " characters, want " + std::to_string(columns);
            return false;
        }
        for (char c : line) {
            if (c != '#' && c != '.') {
                *error = "line " + std::to_string(number) + ": only '#' and '.' are allowed";
                return false;
            }
        }
        art->push_back(line);
    }
    if (static_cast<int>(art->size()) != rows) {
        *error = std::to_string(art->size()) + " rows, want " + std::to_string(rows);
        return false;
    }
    return true;
}

void put16(std::vector<unsigned char> *out, unsigned v)
{
    out->push_back(static_cast<unsigned char>(v & 0xff));
    out->push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char> *out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// An uncompressed 8-bit BMP with a two-entry palette; rows are stored bottom
// up, and 320 bytes a row need no padding.
std::vector<unsigned char> bmp(const std::vector<std::string> &art)
{
    const std::uint32_t palette_bytes = 2 * 4;
    const std::uint32_t offset = 14 + 40 + palette_bytes;
    const std::uint32_t image_bytes = width * height;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    put32(&out, offset + image_bytes);
    put32(&out, 0);
    put32(&out, offset);
    put32(&out, 40);
    put32(&out, width);
    put32(&out, height);
    put16(&out, 1);
    put16(&out, 8);
    put32(&out, 0); // no compression
    put32(&out, image_bytes);
    put32(&out, 2835); // 72 dpi
    put32(&out, 2835);
    put32(&out, 2); // palette entries used
    put32(&out, 2);
    put32(&out, 0x00000000); // 0: black, empty
    put32(&out, 0x00ffffff); // 1: white, solid
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++)
            out.push_back(art[static_cast<size_t>(y / cell)][static_cast<size_t>(x / cell)] == '#');
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string src = argc > 1 ? argv[1] : "tools/levels";
    const std::string dst = argc > 2 ? argv[2] : "Media";
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: make_levels [SRC_DIR [OUT_DIR]]\n");
        return 2;
    }
    int failures = 0;
    for (int n = 1; n <= screen_count; n++) {
        const std::string in = src + "/level" + std::to_string(n) + ".txt";
        const std::string out = dst + "/level" + std::to_string(n) + ".bmp";
        std::vector<std::string> art;
        std::string error;
        if (!read_art(in, &art, &error)) {
            std::fprintf(stderr, "make_levels: %s: %s\n", in.c_str(), error.c_str());
            failures++;
            continue;
        }
        const std::vector<unsigned char> data = bmp(art);
        std::FILE *f = std::fopen(out.c_str(), "wb");
        bool written = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
        if (f && std::fclose(f) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "make_levels: cannot write %s\n", out.c_str());
            failures++;
        }
    }
    return failures ? 1 : 0;
}

// The glyph table, text placement on the 16-bit screen, and the font sheet
// shipped in Media/ (tests run from the repository root).
#include "files/warn.h"
#include "render/font.h"
#include "tests/glyph_fixture.h"
#include "tests/sdl_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quill;

namespace {

constexpr Uint32 paper = 0xFFFF; // white on the 565 screen

using quill_test::cell_colour;
using quill_test::make_fixture_sheet;

class Font : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        quill_test::open_test_screen();
        load_font(); // the real sheet, from the repository's Media/
        real_sheet = font_image;
        fixture_sheet = make_fixture_sheet();
    }
    static void TearDownTestSuite()
    {
        SDL_FreeSurface(fixture_sheet);
        fixture_sheet = nullptr;
        free_font(); // the real sheet
    }
    void SetUp() override
    {
        ASSERT_NE(screen, nullptr);
        SDL_FillRect(screen, nullptr, paper);
        font_image = fixture_sheet;
        reset_warnings();
    }
    void TearDown() override { font_image = real_sheet; }

    // The code whose cell colour covers glyph box (x, y), -1 for paper, -2 for
    // a box that is neither all one glyph nor all paper.
    static int glyph_at(int x, int y)
    {
        const Uint32 first = get_pixel(screen, x, y);
        for (int dy = 0; dy < glyph_height; dy++)
            for (int dx = 0; dx < glyph_width; dx++)
                if (get_pixel(screen, x + dx, y + dy) != first) return -2;
        return first == paper ? -1 : static_cast<int>(first - 0x1000u);
    }
    static int inked_pixels()
    {
        int n = 0;
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++) n += get_pixel(screen, x, y) != paper;
        return n;
    }

    static SDL_Surface *real_sheet;
    static SDL_Surface *fixture_sheet;
};

SDL_Surface *Font::real_sheet = nullptr;
SDL_Surface *Font::fixture_sheet = nullptr;

} // namespace

TEST_F(Font, GlyphTable)
{
    const struct {
        int code;
        SDL_Rect want;
    } cases[] = {{0, {0, 0, 0, 0}},
                 {31, {0, 0, 0, 0}},
                 {32, {0, 0, 6, 10}},
                 {65, {198, 0, 6, 10}},
                 {126, {564, 0, 6, 10}}};
    for (const auto &c : cases) {
        const SDL_Rect &r = glyphs[c.code];
        EXPECT_EQ(r.x, c.want.x) << c.code;
        EXPECT_EQ(r.y, c.want.y) << c.code;
        EXPECT_EQ(r.w, c.want.w) << c.code;
        EXPECT_EQ(r.h, c.want.h) << c.code;
    }
}

TEST_F(Font, PlacementByAlignment)
{
    const struct {
        const char *text;
        int x, align;
        int first; // left edge of the first glyph
    } cases[] = {
        {"ab", 100, align_left, 100},
        {"ab", 100, align_centre, 97}, // 3 pixels right of exact centring
        {"ab", 100, align_right, 88},  // right edge of the last glyph at 100
        {"press select to exit", 160, align_centre, 103},
        {"xyz", 150, align_right, 132},
        {"ab", 100, 0, 100}, // any other value is left
        {"ab", 100, 4, 100},
        {"ab", 100, -1, 100},
    };
    for (const auto &c : cases) {
        SDL_FillRect(screen, nullptr, paper);
        draw_text(c.x, 50, c.text, c.align);
        const int n = static_cast<int>(std::string(c.text).size());
        for (int i = 0; i < n; i++)
            EXPECT_EQ(glyph_at(c.first + 6 * i, 50), static_cast<unsigned char>(c.text[i]))
                << c.text << " align " << c.align << " glyph " << i;
        EXPECT_EQ(inked_pixels(), 60 * n) << c.text << " align " << c.align;
    }
}

TEST_F(Font, EmptyStringDrawsNothing)
{
    for (int align : {1, 2, 3}) draw_text(100, 50, "", align);
    EXPECT_EQ(inked_pixels(), 0);
}

TEST_F(Font, CodesWithoutAGlyphStillMoveThePen)
{
    // Control codes have empty cells; 127..255 have none. Neither draws, and
    // neither breaks the line: B stays four columns on from A.
    draw_text(10, 20,
              "A\t\x7f\xff"
              "B\n",
              align_left);
    EXPECT_EQ(glyph_at(10, 20), 'A');
    for (int i = 1; i <= 3; i++) EXPECT_EQ(glyph_at(10 + 6 * i, 20), -1) << i;
    EXPECT_EQ(glyph_at(34, 20), 'B');
    EXPECT_EQ(inked_pixels(), 120);
    // Centring counts them too: four bytes around x = 100 start at 91.
    SDL_FillRect(screen, nullptr, paper);
    draw_text(100, 20,
              "\x80"
              "AB\x80",
              align_centre);
    EXPECT_EQ(glyph_at(97, 20), 'A');
    EXPECT_EQ(glyph_at(103, 20), 'B');
}

TEST_F(Font, GlyphsAtTheEdgesAreClippedNotWrapped)
{
    draw_text(-3, 235, "AB", align_left);
    // A keeps its right half, B its top five rows; nothing on row 0 or column 319.
    EXPECT_EQ(get_pixel(screen, 0, 235), cell_colour('A'));
    EXPECT_EQ(get_pixel(screen, 2, 239), cell_colour('A'));
    EXPECT_EQ(get_pixel(screen, 3, 235), cell_colour('B'));
    EXPECT_EQ(inked_pixels(), 3 * 5 + 6 * 5);
    SDL_FillRect(screen, nullptr, paper);
    draw_text(316, 0, "AB", align_left);
    EXPECT_EQ(inked_pixels(), 4 * 10);
    EXPECT_EQ(glyphs['A'].w, 6) << "a clipped blit must leave the table alone";
}

TEST_F(Font, ShippedSheetHasOneBlackGlyphPerCellOnCyan)
{
    ASSERT_NE(real_sheet, nullptr) << "Media/fontimage.png did not load";
    ASSERT_GE(real_sheet->w, 570);
    ASSERT_GE(real_sheet->h, 10);
    font_image = real_sheet;
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    std::vector<std::vector<Uint32>> seen;
    for (int code = 32; code <= 126; code++) {
        SDL_FillRect(screen, nullptr, paper);
        const char text[2] = {static_cast<char>(code), 0};
        draw_text(100, 100, text, align_left);
        std::vector<Uint32> cell;
        int ink = 0;
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++) {
                const Uint32 p = get_pixel(screen, x, y);
                const bool inside = x >= 100 && x < 106 && y >= 100 && y < 110;
                if (inside) cell.push_back(p);
                if (p == paper) continue;
                EXPECT_TRUE(inside) << "code " << code << " inks " << x << "," << y;
                EXPECT_EQ(p, black) << "code " << code;
                ink++;
            }
        if (code == ' ') {
            EXPECT_EQ(ink, 0) << "the space cell must be all key colour";
        } else {
            EXPECT_GT(ink, 0) << "code " << code << " is blank";
            for (const auto &other : seen) EXPECT_NE(cell, other) << "code " << code;
        }
        seen.push_back(cell);
    }
}

// The dots of . , : ; are solid squares of at most 2x2 pixels, the full
// stop's and the lower ones sitting on the letters' baseline: a dot drawn as
// a small plus turns "..." into "+++" once the screen is scaled up. The
// comma's and semicolon's tails hang below the baseline and are not dots.
TEST_F(Font, ShippedSheetDrawsStopsAsSquareDots)
{
    ASSERT_NE(real_sheet, nullptr) << "Media/fontimage.png did not load";
    font_image = real_sheet;
    constexpr int baseline = 7; // the last row of "x" and of the capitals
    struct Case {
        char code;
        int dots;
    };
    for (const Case c : {Case{'.', 1}, Case{',', 1}, Case{':', 2}, Case{';', 2}}) {
        SDL_FillRect(screen, nullptr, paper);
        const char text[2] = {c.code, 0};
        draw_text(100, 100, text, align_left);
        bool ink[glyph_height][glyph_width] = {};
        for (int y = 0; y <= baseline; y++)
            for (int x = 0; x < glyph_width; x++)
                ink[y][x] = get_pixel(screen, 100 + x, 100 + y) != paper;
        // Each run of inked rows is one dot; its ink must fill its box.
        int dots = 0, lowest = -1;
        for (int y = 0; y <= baseline; y++) {
            bool row_inked = false;
            for (int x = 0; x < glyph_width; x++) row_inked = row_inked || ink[y][x];
            if (!row_inked) continue;
            int top = y, bottom = y;
            while (bottom + 1 <= baseline) {
                bool next = false;
                for (int x = 0; x < glyph_width; x++) next = next || ink[bottom + 1][x];
                if (!next) break;
                bottom++;
            }
            int left = glyph_width, right = -1;
            for (int yy = top; yy <= bottom; yy++)
                for (int x = 0; x < glyph_width; x++)
                    if (ink[yy][x]) left = std::min(left, x), right = std::max(right, x);
            EXPECT_LE(bottom - top, 1) << "'" << c.code << "' dot rows " << top << ".." << bottom;
            EXPECT_LE(right - left, 1)
                << "'" << c.code << "' dot columns " << left << ".." << right;
            for (int yy = top; yy <= bottom; yy++)
                for (int x = left; x <= right; x++)
                    EXPECT_TRUE(ink[yy][x])
                        << "'" << c.code << "' dot has a hole at " << x << "," << yy;
            dots++;
            lowest = bottom;
            y = bottom;
        }
        EXPECT_EQ(dots, c.dots) << "'" << c.code << "'";
        EXPECT_EQ(lowest, baseline) << "'" << c.code << "' does not sit on the baseline";
    }
}

// Runs in a directory without Media/: no sheet, one warning, no text, and the
// glyph table filled all the same.
TEST_F(Font, MissingSheetWarnsOnceAndDrawsNoText)
{
    char dir[] = "/tmp/quill-font-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char *here = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir), 0);
    for (auto &g : glyphs) g = SDL_Rect{0, 0, 0, 0};

    testing::internal::CaptureStderr();
    load_font();
    load_font();
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(font_image, nullptr);
    EXPECT_NE(warned.find("Media/fontimage.png"), std::string::npos) << warned;
    EXPECT_EQ(warned.find('\n'), warned.size() - 1) << "one line only: " << warned;
    EXPECT_EQ(glyphs[65].x, 198);
    EXPECT_EQ(glyphs[126].w, 6);

    draw_text(10, 10, "no sheet, no text", align_left);
    EXPECT_EQ(inked_pixels(), 0);

    ASSERT_EQ(chdir(here), 0);
    std::free(here);
    rmdir(dir);
}

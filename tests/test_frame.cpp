// One whole frame: the story table, layer order, positions, colours and the
// truncation of the player and the boxes; and golden frames of the game
// itself, shot by the replay runner.
#include "render/backdrop.h"
#include "render/font.h"
#include "render/polygon.h"
#include "render/frame.h"
#include "render/story.h"
#include "tests/glyph_fixture.h"
#include "tests/sdl_fixture.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quill;

namespace {

// Characters in each story line, screen by screen: the lengths are part of
// the look (the longest line ends at x 296), so a reworded line keeps its own.
const std::vector<std::vector<size_t>> line_lengths = {
    {},   {13},         {31, 20},     {35, 44, 42}, {37, 45, 41, 22}, {36, 18}, {41, 46, 34},
    {41}, {42, 44, 14}, {36, 38, 16}, {35, 44},     {46, 39},         {34, 19}, {15},
};

} // namespace

TEST(Story, TableShape)
{
    int total = 0;
    size_t longest = 0;
    for (int screen_number = 1; screen_number <= 13; screen_number++) {
        const StoryScreen &page = story_lines[screen_number];
        const std::vector<size_t> &lengths = line_lengths[static_cast<size_t>(screen_number)];
        ASSERT_EQ(page.line_count, static_cast<int>(lengths.size())) << "screen " << screen_number;
        for (int k = 0; k < page.line_count; k++) {
            const char *line = page.lines[k];
            ASSERT_NE(line, nullptr) << "screen " << screen_number << " line " << k;
            const size_t n = std::strlen(line);
            EXPECT_EQ(n, lengths[static_cast<size_t>(k)])
                << "screen " << screen_number << ": " << line;
            EXPECT_LE(n, 50u) << line; // 20 + 6 * 50 = 320: the screen's width
            for (const char *c = line; *c; c++)
                EXPECT_TRUE(*c >= 32 && *c <= 126) << "screen " << screen_number << ": " << line;
            longest = std::max(longest, n);
            total++;
        }
    }
    EXPECT_EQ(total, 29);
    EXPECT_EQ(longest, 46u);
    EXPECT_STREQ(story_lines[1].lines[0], "Quillomere...");
    EXPECT_EQ(std::strlen(credit_line), 26u);
    EXPECT_STREQ(exit_hint, "press select to exit");
}

namespace {

using quill_test::cell_colour;
using quill_test::make_fixture_sheet;

class Frame : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        quill_test::open_test_screen();
        load_font();
        fixture_sheet = make_fixture_sheet();
    }
    static void TearDownTestSuite()
    {
        SDL_FreeSurface(fixture_sheet);
        fixture_sheet = nullptr;
        free_font();
    }
    void SetUp() override
    {
        ASSERT_NE(screen, nullptr);
        saved_font = font_image;
        font_image = fixture_sheet;
        reset_world();
        world.player_x = -1000.0f; // out of the way unless a test places it
        world.player_y = 120.0f;
        world.player_angle = 0.0f;
        world.player_sides = 4;
        white = SDL_MapRGB(screen->format, 255, 255, 255);
        black = SDL_MapRGB(screen->format, 0, 0, 0);
        grey = SDL_MapRGB(screen->format, 175, 175, 175);
    }
    void TearDown() override
    {
        font_image = saved_font;
        reset_world();
    }

    static Uint32 at(int x, int y) { return get_pixel(screen, x, y); }
    // Text drawn at (x, y) with the fixture: each glyph box solid in its colour,
    // and white just left of the first glyph and just right of the last.
    void expect_text(const char *text, int x, int y, const std::string &what) const
    {
        const int n = static_cast<int>(std::strlen(text));
        for (int i = 0; i < n; i++)
            for (int dy = 0; dy < glyph_height; dy++)
                for (int dx = 0; dx < glyph_width; dx++)
                    ASSERT_EQ(at(x + 6 * i + dx, y + dy),
                              cell_colour(static_cast<unsigned char>(text[i])))
                        << what << ": glyph " << i << " of \"" << text << "\"";
        for (int dy = 0; dy < glyph_height; dy++) {
            EXPECT_EQ(at(x - 1, y + dy), white) << what;
            if (x + 6 * n < screen_width) {
                EXPECT_EQ(at(x + 6 * n, y + dy), white) << what;
            }
        }
    }
    static std::vector<Uint32> pixels()
    {
        std::vector<Uint32> all;
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++) all.push_back(at(x, y));
        return all;
    }

    static SDL_Surface *fixture_sheet;
    SDL_Surface *saved_font = nullptr;
    Uint32 white = 0, black = 0, grey = 0;
};

SDL_Surface *Frame::fixture_sheet = nullptr;

} // namespace

TEST_F(Frame, EveryScreenShowsItsLinesTenPixelsApart)
{
    for (int screen_number = 1; screen_number <= 13; screen_number++) {
        world.level = screen_number;
        draw_frame();
        const std::string what = "screen " + std::to_string(screen_number);
        expect_text(credit_line, 5, 5, what + " credit");
        expect_text(exit_hint, 5, 15, what + " exit hint");
        const StoryScreen &page = story_lines[screen_number];
        for (int k = 0; k < page.line_count; k++)
            expect_text(page.lines[k], 20, 35 + 10 * k, what + " line " + std::to_string(k));
        // Nothing else: below the last line the screen is white.
        for (int y = 35 + 10 * page.line_count; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++)
                ASSERT_EQ(at(x, y), white) << what << " row " << y;
    }
}

TEST_F(Frame, ScreenNumbersOutsideTheStoryShowNoLines)
{
    for (int screen_number : {0, 14, -1, std::numeric_limits<int>::min()}) {
        world.level = screen_number;
        draw_frame();
        expect_text(exit_hint, 5, 15, "fixed line");
        for (int y = 25; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++)
                ASSERT_EQ(at(x, y), white) << "level " << screen_number << " row " << y;
    }
}

TEST_F(Frame, BoxesCoverThePlayerAndThePlayerCoversText)
{
    // The square over the start of the credit line: grey inside, a black rim,
    // text left around it.
    world.player_x = 40.0f;
    world.player_y = 10.0f;
    draw_frame();
    EXPECT_EQ(at(40, 10), grey);
    EXPECT_EQ(at(26, 10), black); // between radius 12 and 15 on the left
    EXPECT_EQ(at(40, 24), black);
    EXPECT_EQ(at(5, 5), cell_colour('h'));

    add_box(35.0f, 5.0f, 10.0f, 10.0f);
    draw_frame();
    for (int y = 5; y < 15; y++)
        for (int x = 35; x < 45; x++) ASSERT_EQ(at(x, y), 0u) << x << "," << y;
    EXPECT_EQ(at(40, 16), grey);
    EXPECT_EQ(at(40, 24), black);
}

TEST_F(Frame, PlayerCentreIsTruncatedNotRounded)
{
    const struct {
        float x, y;
        float same_x, same_y;
    } cases[] = {{100.99f, 150.7f, 100.0f, 150.0f}, {-0.5f, 200.9f, 0.0f, 200.0f}};
    for (const auto &c : cases) {
        world.player_x = c.same_x;
        world.player_y = c.same_y;
        draw_frame();
        const std::vector<Uint32> whole = pixels();
        world.player_x = c.x;
        world.player_y = c.y;
        draw_frame();
        EXPECT_EQ(pixels(), whole) << c.x << "," << c.y;
        EXPECT_EQ(at(static_cast<int>(c.same_x) + 1, static_cast<int>(c.same_y)), grey);
    }
}

TEST_F(Frame, BoxesAreTruncatedAndHeldToTheirFields)
{
    // Each box alone; the black it leaves must be exactly the expected
    // rectangle. Values past a field are held at its end, never wrapped:
    // x = 40000 wrapped would be -25536 and reach onto the screen.
    const float nan = std::nanf("");
    const struct {
        float x, y, w, h;
        SDL_Rect want; // on the screen
    } cases[] = {
        {10.9f, 200.9f, 5.9f, 3.9f, {10, 200, 5, 3}},
        {-0.5f, -0.9f, 2.9f, 1.9f, {0, 0, 2, 1}},
        {40000.0f, 50.0f, 30000.0f, 5.0f, {0, 0, 0, 0}},
        {-1e9f, 100.0f, 2e9f, 1.0f, {0, 100, 320, 1}}, // -32768, 65535 wide
        {5.0f, 5.0f, -3.0f, 4.0f, {0, 0, 0, 0}},       // a negative width is empty
        {nan, 30.0f, 300.0f, 300.0f, {0, 30, 300, 210}},
        {0.0f, 120.0f, nan, 3.0f, {0, 0, 0, 0}},
        {-1e30f, -1e30f, 1e30f, 1e30f, {0, 0, 320, 240}},
    };
    world.level = 0;
    for (const auto &c : cases) {
        load_boxes(nullptr);
        add_box(c.x, c.y, c.w, c.h);
        draw_frame();
        int wrong = 0;
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++) {
                const bool inside = x >= c.want.x && x < c.want.x + c.want.w && y >= c.want.y &&
                                    y < c.want.y + c.want.h;
                wrong += (at(x, y) == 0) != inside;
            }
        EXPECT_EQ(wrong, 0) << "box " << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(Frame, ColoursAreMappedForTheScreenOfTheDay)
{
    // Drawn on a 32-bit surface, the same frame must come out in that
    // surface's values: nothing may keep a colour mapped for another format.
    SDL_Surface *game_screen = screen;
    screen = quill_test::make_surface(320, 240, 32);
    font_image = nullptr; // a 16-bit sheet would be converted; text is not the point here
    world.player_x = 100.0f;
    world.player_y = 100.0f;
    add_box(200.0f, 200.0f, 4.0f, 4.0f);
    draw_frame();
    EXPECT_EQ(at(0, 239), 0xFFFFFFu);
    EXPECT_EQ(at(100, 100), 0xAFAFAFu);
    EXPECT_EQ(at(86, 100), 0x000000u);
    EXPECT_EQ(at(201, 201), 0u);
    SDL_FreeSurface(screen);
    screen = game_screen;
}

TEST_F(Frame, MissingSheetLeavesTheRestOfTheFrame)
{
    world.player_x = 160.0f;
    world.player_y = 150.0f;
    add_box(0.0f, 220.0f, 320.0f, 20.0f);
    world.level = 4;
    font_image = fixture_sheet;
    draw_frame();
    std::vector<Uint32> with_text = pixels();
    font_image = nullptr;
    draw_frame();
    const std::vector<Uint32> without = pixels();
    // Only the text rows differ, and there the frame is plain white.
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++) {
            const size_t i = static_cast<size_t>(y) * screen_width + x;
            if (y < 75)
                ASSERT_EQ(without[i], white) << x << "," << y;
            else
                ASSERT_EQ(without[i], with_text[i]) << x << "," << y;
        }
}

// The frame as it was painted before the backdrop: everything from white up,
// in the order it is seen to lie, the boxes last and whole.
static std::vector<Uint32> painted_from_white()
{
    SDL_Rect whole = {0, 0, screen_width, screen_height};
    SDL_FillRect(screen, &whole, SDL_MapRGB(screen->format, 255, 255, 255));
    draw_text(5, 5, credit_line, align_left);
    draw_text(5, 15, exit_hint, align_left);
    if (world.level >= 1 && world.level <= 13)
        for (int k = 0; k < story_lines[world.level].line_count; k++)
            draw_text(20, 35 + 10 * k, story_lines[world.level].lines[k], align_left);
    const int cx = static_cast<int>(world.player_x), cy = static_cast<int>(world.player_y);
    draw_polygon(screen, cx, cy, world.player_sides, player_radius, world.player_angle,
                 SDL_MapRGB(screen->format, 0, 0, 0));
    draw_polygon(screen, cx, cy, world.player_sides, 12.0f, world.player_angle,
                 SDL_MapRGB(screen->format, 175, 175, 175));
    for (int i = 0; i < world.box_count; i++) {
        SDL_Rect r = box_rect(*world.boxes[i]);
        SDL_FillRect(screen, &r, 0);
    }
    std::vector<Uint32> all;
    for (int y = 0; y < screen_height; y++)
        for (int x = 0; x < screen_width; x++) all.push_back(get_pixel(screen, x, y));
    return all;
}

// The backdrop is painted once a screen and copied after, and the boxes go
// back over the body only where it was drawn: every frame must be the one
// painting it all anew gives, through screen changes both ways, a moving
// body half under a box, boxes changing on one screen, a font coming and
// going and a screen of another format.
TEST_F(Frame, ACopiedBackdropIsThePaintedOne)
{
    enum Boxes { floor_only, over_the_body, none };
    const struct {
        int level;
        float x, y;
        Boxes boxes;
        bool no_font;
    } steps[] = {
        {1, 160.0f, 120.0f, floor_only, false},    {1, 160.0f, 215.0f, floor_only, false},
        {1, 160.0f, 120.0f, over_the_body, false}, {1, 170.0f, 110.0f, over_the_body, false},
        {2, 40.0f, 10.0f, over_the_body, false},   {4, 300.0f, 60.0f, floor_only, false},
        {3, 300.0f, 60.0f, floor_only, false},     {3, 300.0f, 60.0f, floor_only, true},
        {3, 10.0f, 230.0f, none, false},           {0, 10.0f, 230.0f, floor_only, false},
        {14, 160.0f, 40.0f, floor_only, false},    {13, -20.0f, 228.0f, floor_only, false},
        {13, 330.0f, 40.0f, over_the_body, false},
    };
    SDL_Surface *game_screen = screen;
    SDL_Surface *wide = quill_test::make_surface(320, 240, 32);
    for (SDL_Surface *target : {game_screen, wide}) {
        screen = target;
        for (const auto &step : steps) {
            world.level = step.level;
            world.player_x = step.x;
            world.player_y = step.y;
            world.player_angle += 0.3f;
            font_image = step.no_font ? nullptr : fixture_sheet;
            load_boxes(nullptr);
            if (step.boxes != none) add_box(0.0f, 220.0f, 320.0f, 20.0f);
            if (step.boxes == over_the_body) add_box(step.x - 4.0f, step.y - 30.0f, 9.5f, 33.0f);
            draw_frame();
            const std::vector<Uint32> copied = pixels();
            EXPECT_EQ(painted_from_white(), copied)
                << target->format->BitsPerPixel << " bits, screen " << step.level << " at "
                << step.x << "," << step.y;
        }
    }
    screen = game_screen;
    SDL_FreeSurface(wide);
    reset_backdrop();
}

// Golden frames: the replay runner plays a committed script in a scratch
// directory (with Media/ linked in) and shoots the screen; the shot must match
// the committed picture pixel for pixel. After a deliberate change of the
// look, rerun with QUILL_UPDATE_GOLDEN=1 to rewrite the pictures, and look
// at them before committing.
namespace {

struct Golden {
    const char *script;
    int ms;
    const char *picture;
};

const Golden goldens[] = {
    {"render_idle.txt", 300, "golden_screen1_falling.bmp"},
    {"render_walk_and_jump.txt", 1900, "golden_screen2_jump.bmp"},
    {"render_walk_and_jump.txt", 7500, "golden_screen4_text.bmp"},
    {"render_walk_and_jump.txt", 10900, "golden_screen5.bmp"},
};

std::string shell_quote(const std::string &s) { return "'" + s + "'"; }

} // namespace

TEST(GoldenFrame, ReplayShotsMatch)
{
    const std::string replay = std::string(BINARY_DIR) + "/quillomere-replay";
    ASSERT_EQ(access(replay.c_str(), X_OK), 0) << "build quillomere-replay first: " << replay;
    char dir[] = "/tmp/quill-golden-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string work = dir;
    const std::string media = std::string(SOURCE_DIR) + "/Media";
    ASSERT_EQ(access((media + "/level1.bmp").c_str(), R_OK), 0)
        << "the level bitmaps are missing from " << media;
    ASSERT_EQ(symlink(media.c_str(), (work + "/Media").c_str()), 0);
    const bool update = std::getenv("QUILL_UPDATE_GOLDEN") != nullptr;

    for (const Golden &g : goldens) {
        const std::string script = std::string(SOURCE_DIR) + "/tests/data/" + g.script;
        const std::string golden = std::string(SOURCE_DIR) + "/tests/data/" + g.picture;
        const std::string shot = work + "/" + g.picture;
        const std::string command = "cd " + shell_quote(work) +
                                    " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    shell_quote(replay) + " " + shell_quote(script) +
                                    " --until-ms " + std::to_string(g.ms) + " --shot " +
                                    std::to_string(g.ms) + ":" + shell_quote(shot) + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        SDL_Surface *got = SDL_LoadBMP(shot.c_str());
        ASSERT_NE(got, nullptr) << shot;
        if (update) {
            const std::string copy = "cp " + shell_quote(shot) + " " + shell_quote(golden);
            ASSERT_EQ(std::system(copy.c_str()), 0);
        }
        SDL_Surface *want = SDL_LoadBMP(golden.c_str());
        ASSERT_NE(want, nullptr) << golden << " is missing (QUILL_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        ASSERT_EQ(got->format->BitsPerPixel, want->format->BitsPerPixel);
        int differ = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < want->h; y++)
            for (int x = 0; x < want->w; x++)
                if (get_pixel(got, x, y) != get_pixel(want, x, y)) {
                    if (differ++ == 0) first_x = x, first_y = y;
                }
        EXPECT_EQ(differ, 0) << g.picture << " differs from the shot at " << g.ms << " ms of "
                             << g.script << ", first at (" << first_x << ", " << first_y
                             << "); the shot is kept at " << shot;
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
        if (differ == 0) std::remove(shot.c_str());
    }
    unlink((work + "/Media").c_str());
    std::remove((work + "/volume.setting").c_str());
    rmdir(dir);
}

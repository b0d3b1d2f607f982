// Inputs the fuzzers found, fed back through the game's own loaders from a
// scratch Media/ directory. Each case runs in a child process with a deadline
// and is measured for memory, so a hang or a runaway allocation fails the case
// instead of stalling or swamping the suite.
//
// Each hung or took gigabytes before the game checked a file's header against
// its size before handing it to SDL_image.
#include "render/font.h"
#include "sdl_fixture.h"
#include "temp_dir.h"
#include "world/box_table.h"
#include "world/player.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quill;

namespace {

constexpr unsigned deadline_seconds = 20;
constexpr long most_growth_kb = 64 * 1024; // the handheld's whole memory

struct Regression {
    const char *data;       // under tests/data/
    const char *media_name; // where it goes in Media/
    bool (*load)();         // true when the loader refused the file cleanly
};

bool level_refused()
{
    world.level = 1;
    load_level();
    return world.box_count == 0;
}

bool font_refused()
{
    load_font();
    return font_image == nullptr;
}

long peak_kb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void put_in_media(const Regression &r)
{
    std::ifstream in(std::string(SOURCE_DIR) + "/tests/data/" + r.data, std::ios::binary);
    ASSERT_TRUE(in) << r.data;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mkdir("Media", 0755);
    std::ofstream(std::string("Media/") + r.media_name, std::ios::binary) << bytes;
}

// Exit 0: refused in time and within memory; 1: not refused; 2: too much memory.
[[noreturn]] void load_in_child(const Regression &r)
{
    alarm(deadline_seconds);
    const long before = peak_kb();
    const bool refused = r.load();
    const long growth = peak_kb() - before;
    if (growth > most_growth_kb) {
        fprintf(stderr, "%s took %ld KB\n", r.data, growth);
        _exit(2);
    }
    _exit(refused ? 0 : 1);
}

void expect_refused(const Regression &r)
{
    quill_test::open_test_screen();
    quill_test::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    put_in_media(r);
    EXPECT_EXIT(load_in_child(r), ::testing::ExitedWithCode(0), "") << r.data;
}

// A PNG whose second chunk claims 637 MB: SDL_image's PNG reader ignores
// short reads, so libpng walks stale buffer contents for ever.
const Regression png_chunk_past_end_as_level = {"fuzz_level_png_chunk_past_end.png", "level1.bmp",
                                                level_refused};
const Regression png_chunk_past_end_as_font = {"fuzz_level_png_chunk_past_end.png", "fontimage.png",
                                               font_refused};
// 71 bytes of BMP header declaring 8193 x 65281 pixels at 32 bits: the whole
// 2 GB surface is allocated and cleared before the first pixel is read.
const Regression bmp_huge_header_as_level = {"fuzz_level_bmp_huge_header.bmp", "level1.bmp",
                                             level_refused};

} // namespace

TEST(FuzzRegressions, LevelPngWithAChunkPastTheEndIsRefused)
{
    expect_refused(png_chunk_past_end_as_level);
}

TEST(FuzzRegressions, FontPngWithAChunkPastTheEndIsRefused)
{
    expect_refused(png_chunk_past_end_as_font);
}

TEST(FuzzRegressions, LevelBmpDeclaringGigabytesIsRefusedCheaply)
{
    expect_refused(bmp_huge_header_as_level);
}

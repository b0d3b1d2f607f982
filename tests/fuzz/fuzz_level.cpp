// Fuzzes level loading: any bytes, opened the way the game opens a level
// file, are either refused or become a box table that keeps its promises: at
// most 5000 boxes, each inside the image but for its one extra column, no
// pixel covered twice, every covered pixel solid, and every solid pixel
// covered unless the table ran out of room. A hang or a huge allocation in
// the opener is a finding too (libFuzzer's -timeout and -rss_limit_mb).
#include "files/image_file.h"
#include "render/surface.h"
#include "world/box_table.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quill;

static void check(bool ok)
{
    if (!ok) std::abort();
}

// Small enough to check every pixel of at a good pace; larger pictures still
// go through the merge, and their boxes are checked.
constexpr long largest_checked = 512 * 512;

static std::string scratch_path;

static void remove_scratch() { std::remove(scratch_path.c_str()); }

// The bytes go through the game's own opener as a file, as a level does: its
// checks of the header against the file, then SDL_image.
static SDL_Surface *decode(const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(scratch_path.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
    return load_image_file(scratch_path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        scratch_path = std::string(dir) + "/quillomere-fuzz-level-" + std::to_string(getpid());
        std::atexit(remove_scratch);
        ready = true;
    }
    SDL_Surface *image = decode(data, size);
    load_boxes(image);
    check(world.box_count >= 0 && world.box_count <= max_boxes);
    if (!image) {
        check(world.box_count == 0);
        return 0;
    }
    const int w = image->w, h = image->h;
    check(static_cast<long>(w) * h <= max_image_pixels);
    for (int i = 0; i < world.box_count; i++) {
        const Box &b = *world.boxes[i];
        const int x = static_cast<int>(b.x), y = static_cast<int>(b.y);
        const int bw = static_cast<int>(b.w) - 1, bh = static_cast<int>(b.h);
        check(x >= 0 && y >= 0 && bw >= 1 && bh >= 1 && x + bw <= w && y + bh <= h);
    }
    if (static_cast<long>(w) * h > largest_checked) {
        SDL_FreeSurface(image);
        return 0;
    }
    std::vector<unsigned char> covered(static_cast<size_t>(w) * h, 0);
    SDL_LockSurface(image);
    for (int i = 0; i < world.box_count; i++) {
        const Box &b = *world.boxes[i];
        const int x = static_cast<int>(b.x), y = static_cast<int>(b.y);
        const int bw = static_cast<int>(b.w) - 1, bh = static_cast<int>(b.h);
        for (int yy = y; yy < y + bh; yy++)
            for (int xx = x; xx < x + bw; xx++) {
                unsigned char &cell = covered[static_cast<size_t>(yy) * w + xx];
                check(cell == 0);
                cell = 1;
                check(get_pixel(image, xx, yy) != 0);
            }
    }
    if (world.box_count < level_box_limit + 1)
        for (int yy = 0; yy < h; yy++)
            for (int xx = 0; xx < w; xx++)
                check(covered[static_cast<size_t>(yy) * w + xx] || get_pixel(image, xx, yy) == 0);
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    return 0;
}

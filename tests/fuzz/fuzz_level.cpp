// Fuzzes level loading: any bytes, decoded by SDL_image from memory, become a
// box table that keeps its promises: at most 5000 boxes, each inside the image
// but for its one extra column, no pixel covered twice, every covered pixel
// solid, and every solid pixel covered unless the table ran out of room.
#include "render/surface.h"
#include "world/box_table.h"

#include <SDL_image.h>
#include <cstdlib>
#include <vector>

using namespace quill;

static void check(bool ok)
{
    if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        ready = true;
    }
    SDL_RWops *rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface *image = rw ? IMG_Load_RW(rw, 1) : nullptr;
    // Keep each run small: a huge image is the loader's business, not this check's.
    if (image && static_cast<long>(image->w) * image->h > 512 * 512) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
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

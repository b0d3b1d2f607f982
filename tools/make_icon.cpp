// make_icon: draws the game's icon, the player's body as the game draws it (a
// black polygon with the smaller grey one on it), at the sizes of the desktop
// icon theme, with the game's own polygon code.
//
//   make_icon OUT_DIR [SIZE...]   (default sizes: 16 22 24 32 48 64 128 256)
//
// Writes OUT_DIR/<N>x<N>/apps/quillomere.png for each size N: a square
// 32-bit picture, transparent around the body, in the layout of the hicolor
// theme. The body is the first screen's square, tilted as if rolling, filling
// the picture but for a one-pixel margin. Exit 1 when a file cannot be written.
#include "render/polygon.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace quill;

namespace {

// The game draws a body of radius 15 with a grey inside of radius 12.
constexpr float inner_share = 12.0f / 15.0f;
constexpr int sides = 4;
constexpr float tilt = 0.3f; // radians: a square caught mid-roll reads as moving

bool make_dirs(const std::string &path)
{
    for (std::size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0) {
            struct stat info;
            if (stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        }
    }
    return true;
}

bool write_png(const std::string &path, SDL_Surface *picture)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture->w),
                 static_cast<png_uint_32>(picture->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(picture->w) * 4);
    for (int y = 0; y < picture->h; y++) {
        const Uint32 *pixels = reinterpret_cast<const Uint32 *>(
            static_cast<const Uint8 *>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; x++)
            SDL_GetRGBA(pixels[x], picture->format, &row[x * 4], &row[x * 4 + 1], &row[x * 4 + 2],
                        &row[x * 4 + 3]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool make_icon(const std::string &out_dir, int size)
{
    SDL_Surface *picture = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 32, 0x000000ffu,
                                                0x0000ff00u, 0x00ff0000u, 0xff000000u);
    if (!picture) return false;
    SDL_FillRect(picture, nullptr, 0); // fully transparent
    const int centre = size / 2;
    const float radius = static_cast<float>(size) / 2.0f - 1.0f;
    draw_polygon(picture, centre, centre, sides, radius, tilt,
                 SDL_MapRGBA(picture->format, 0, 0, 0, 255));
    draw_polygon(picture, centre, centre, sides, radius * inner_share, tilt,
                 SDL_MapRGBA(picture->format, 175, 175, 175, 255));
    const std::string dir =
        out_dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    const bool written = make_dirs(dir) && write_png(dir + "/quillomere.png", picture);
    SDL_FreeSurface(picture);
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icon OUT_DIR [SIZE...]\n");
        return 2;
    }
    std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    if (argc > 2) {
        sizes.clear();
        for (int i = 2; i < argc; i++) {
            const int size = std::atoi(argv[i]);
            if (size < 8 || size > 1024) {
                std::fprintf(stderr, "make_icon: bad size '%s' (8..1024)\n", argv[i]);
                return 2;
            }
            sizes.push_back(size);
        }
    }
    for (int size : sizes) {
        if (!make_icon(argv[1], size)) {
            std::fprintf(stderr, "make_icon: cannot write the %dx%d icon under %s\n", size, size,
                         argv[1]);
            return 1;
        }
    }
    return 0;
}

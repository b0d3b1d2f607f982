// The SDL calls the game makes, on a table of cases, printing what each
// leaves behind: a hash of the screen's pixels and the rectangle SDL wrote
// back. Built twice by test_browser.py, against the desktop's SDL and against
// the browser's own calls (shell/own_sdl/), whose outputs must be the same.
//
//   sdl_calls MEDIA_DIR [FOLDER]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
namespace quill {
// The browser's flip shows the screen on the page; there is none here.
void show_screen(SDL_Surface *) {}
} // namespace quill
#endif

static unsigned long hash_pixels(SDL_Surface *s)
{
    unsigned long h = 2166136261u;
    const int row_bytes = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < row_bytes; x++) h = (h ^ row[x]) * 16777619u & 0xFFFFFFFFu;
    }
    return h;
}

static void report(const char *what, SDL_Surface *s, const SDL_Rect *r)
{
    std::printf("%s: %lu", what, hash_pixels(s));
    if (r) std::printf(" rect %d,%d %dx%d", int(r->x), int(r->y), int(r->w), int(r->h));
    std::printf("\n");
}

int main(int argc, char **argv)
{
    if (argc < 2) return 2;
    const std::string media = argv[1];
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface *screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    if (!screen) return 1;
    std::printf("screen: %d bits, pitch %d, masks %x %x %x\n", screen->format->BitsPerPixel,
                screen->pitch, screen->format->Rmask, screen->format->Gmask, screen->format->Bmask);
    const Uint32 colours[] = {
        SDL_MapRGB(screen->format, 255, 255, 255), SDL_MapRGB(screen->format, 175, 175, 175),
        SDL_MapRGB(screen->format, 0, 255, 255), SDL_MapRGB(screen->format, 7, 130, 250), 0};
    for (Uint32 c : colours) std::printf("map: %x\n", c);

    // Fills inside, across every edge, empty, outside, and of the whole.
    const int fills[][4] = {{10, 10, 50, 20},   {-5, -7, 30, 30},  {300, 230, 40, 40},
                            {-20, 100, 400, 3}, {100, 100, 0, 10}, {400, 10, 5, 5},
                            {10, 300, 5, 5},    {0, 0, 320, 240},  {319, 239, 1, 1}};
    int k = 0;
    for (const auto &f : fills) {
        SDL_Rect r;
        r.x = Sint16(f[0]);
        r.y = Sint16(f[1]);
        r.w = Uint16(f[2]);
        r.h = Uint16(f[3]);
        SDL_FillRect(screen, &r, colours[k++ % 5]);
        char name[32];
        std::snprintf(name, sizeof name, "fill %d", k);
        report(name, screen, nullptr);
    }
    SDL_FillRect(screen, nullptr, colours[0]);
    report("fill whole", screen, nullptr);

    // A 24-bit sheet as a PNG loads, with cyan in it, made the screen's format
    // and keyed on cyan, then blitted across every edge.
    SDL_Surface *sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 10, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 24; x++) {
            Uint8 *p = static_cast<Uint8 *>(sheet->pixels) + y * sheet->pitch + x * 3;
            const bool cyan = (x + y) % 3 == 0;
            p[0] = cyan ? 0 : Uint8(x * 10);
            p[1] = cyan ? 255 : Uint8(y * 25);
            p[2] = cyan ? 255 : Uint8(255 - x * 7);
        }
    SDL_Surface *glyphs = SDL_DisplayFormat(sheet);
    report("display format", glyphs, nullptr);
    SDL_SetColorKey(glyphs, SDL_SRCCOLORKEY, SDL_MapRGB(glyphs->format, 0, 255, 255));
    const int blits[][6] = {{0, 0, 6, 10, 20, 20},    {6, 0, 6, 10, -3, 5},
                            {12, 0, 6, 10, 317, 235}, {-2, -3, 8, 12, 50, 50},
                            {20, 0, 10, 10, 100, 90}, {0, 0, 6, 10, -10, 5},
                            {0, 0, 6, 10, 330, 5},    {0, 0, 24, 10, 150, -4}};
    k = 0;
    for (const auto &b : blits) {
        SDL_Rect from, at;
        from.x = Sint16(b[0]);
        from.y = Sint16(b[1]);
        from.w = Uint16(b[2]);
        from.h = Uint16(b[3]);
        at.x = Sint16(b[4]);
        at.y = Sint16(b[5]);
        at.w = at.h = 0;
        SDL_UpperBlit(glyphs, &from, screen, &at);
        char name[32];
        std::snprintf(name, sizeof name, "blit %d", ++k);
        report(name, screen, &at);
    }
    SDL_Rect whole_at = {40, 60, 0, 0};
    SDL_UpperBlit(glyphs, nullptr, screen, &whole_at);
    report("blit whole", screen, &whole_at);

    // The game's files as the game opens them.
    for (const char *name : {"level1.bmp", "level9.bmp", "fontimage.png"}) {
        SDL_Surface *image = IMG_Load((media + "/" + name).c_str());
        if (!image) {
            std::printf("%s: none\n", name);
            continue;
        }
        std::printf("%s: %d bits, pitch %d, ", name, image->format->BitsPerPixel, image->pitch);
        report("pixels", image, nullptr);
        SDL_Surface *shown = SDL_DisplayFormat(image);
        report("  shown", shown, nullptr);
        SDL_FreeSurface(shown);
        SDL_FreeSurface(image);
    }

    // Hostile headers, written into FOLDER (default MEDIA_DIR): sizes near
    // 2^31 that wrap round where long has 32 bits, as in the browser, whose
    // loader must refuse each. (The desktop's SDL_image reads the first two
    // as it finds them; the game's checked opener refuses them before.)
    struct Hostile {
        const char *name;
        Sint32 data_offset, info_size, width, height;
        int bits;
    };
    const Hostile hostile[] = {
        {"info size near 2^31, paletted", 1078, 0x7FFFFFFA, 1, 1, 8},
        {"info size near 2^31, 24 bits", 54, 0x7FFFFFFA, 1, 1, 24},
        {"data offset near 2^31", 0x7FFFFFF0, 40, 1, 1, 24},
        {"height the most negative", 54, 40, 1, -2147483647 - 1, 24},
        {"width near 2^31", 54, 40, 0x7FFFFFFF, 1, 32},
    };
    const std::string folder = argc > 2 ? argv[2] : media;
    for (const Hostile &h : hostile) {
        Uint8 file[1100] = {'B', 'M'};
        const Uint32 fields[][2] = {{2, sizeof file},          {10, Uint32(h.data_offset)},
                                    {14, Uint32(h.info_size)}, {18, Uint32(h.width)},
                                    {22, Uint32(h.height)},    {26, 1 | Uint32(h.bits) << 16}};
        for (const auto &f : fields)
            for (int i = 0; i < 4; i++) file[f[0] + i] = Uint8(f[1] >> (8 * i));
        const std::string path = folder + "/hostile.bmp";
        std::FILE *out = std::fopen(path.c_str(), "wb");
        if (!out) return 1;
        std::fwrite(file, 1, sizeof file, out);
        std::fclose(out);
        SDL_Surface *image = IMG_Load(path.c_str());
        std::printf("hostile %s: %s\n", h.name, image ? "loaded" : "refused");
        SDL_FreeSurface(image);
        std::remove(path.c_str());
    }
    return 0;
}

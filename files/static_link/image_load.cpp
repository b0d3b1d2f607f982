// SDL_image's IMG_Load for the console's one static program, with the BMP
// and PNG readers alone. SDL_image keeps IMG_Load and IMG_Init in one object
// with a table of every reader it was built with, so linking its IMG_Load
// brings in the JPEG, TIFF and WebP codecs too (2.3 MB of a 4.7 MB program)
// for a game that opens two formats. Defined here, next to Debian's own
// compiled readers (IMG_bmp.o and IMG_png.o of libSDL_image.a, which the
// linker then takes alone), these make the choice SDL_image makes for the
// game's files: it tries TGA only for a name ending in .tga, then CUR and
// ICO by headers that neither a BMP nor a PNG can pass, then BMP, then PNG.
// Built only into the static link (QUILLOMERE_STATIC_SDL); should any other
// part of SDL_image's dispatcher be wanted, the link fails on a duplicate
// symbol instead of quietly taking both.
#include <SDL_image.h>

extern "C" {

int IMG_InitPNG(); // IMG_png.o's own, not in SDL_image's header

// PNG is the one reader with something to set up: IMG_InitPNG fills its
// table of libpng functions (linked in, so it cannot fail).
int IMG_Init(int flags) { return (flags & IMG_INIT_PNG) && IMG_InitPNG() == 0 ? IMG_INIT_PNG : 0; }

SDL_Surface *IMG_Load(const char *file)
{
    SDL_RWops *src = SDL_RWFromFile(file, "rb");
    if (!src) return nullptr; // SDL_RWFromFile has said why
    SDL_Surface *image = nullptr;
    if (SDL_RWseek(src, 0, RW_SEEK_CUR) < 0)
        IMG_SetError("Can't seek in this data source");
    else if (IMG_isBMP(src))
        image = IMG_LoadBMP_RW(src);
    else if (IMG_isPNG(src))
        image = IMG_LoadPNG_RW(src);
    else
        IMG_SetError("Unsupported image format");
    SDL_RWclose(src);
    return image;
}

} // extern "C"

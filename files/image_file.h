// Opening the game's image files safely. SDL_image guesses a file's format
// from its contents and trusts its header: a few bytes claiming a picture of
// gigabytes are allocated in full, and a PNG chunk that runs past the end of
// the file sends its reader round for ever. The game ships BMPs and PNGs only,
// so only those are opened, and only when the file holds what it promises.
#pragma once

#include <SDL.h>

namespace quill {

// No image the game opens needs more pixels than this (its screens are
// 320x240, its font sheet 570x10).
constexpr long max_image_pixels = 4096L * 4096L;

// IMG_Load of a BMP or PNG file whose header agrees with its size; null (with
// SDL's error set to the reason) for anything else.
SDL_Surface *load_image_file(const char *path);

// The check alone, on the file's first bytes and its size: null when fine,
// else the reason.
const char *image_file_problem(const unsigned char *head, long head_size, long file_size);

} // namespace quill

/*
 * Checks a BMP or PNG file's header, and a PNG's chunk lengths, against the file's real size
 * before SDL_image reads it. load_image_file opens the file through open_data_file, measures it,
 * reads up to 64 leading bytes and passes them to image_file_problem. That function picks a format
 * by its signature and checks the stated size and depth with bmp_problem or png_problem. For a
 * PNG, png_chunks_problem then walks every chunk. Only when nothing is found does IMG_Load open
 * the path again.
 */
#include "files/image_file.h"

#include "files/data_file.h"

#include <SDL_image.h>
#include <cstdio>
#include <cstring>

namespace quill {

// Little-endian 16 bits: the bytes 0x40 0x01 read as 320.
static long little16(const unsigned char *p) { return p[0] | p[1] << 8; }
static long little32s(const unsigned char *p)
{
    // The bytes are put together unsigned and only then made signed, so FF FF FF FF reads as -1
    // without a signed shift into the top bit.
    const Uint32 u = static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 |
                     static_cast<Uint32>(p[2]) << 16 | static_cast<Uint32>(p[3]) << 24;
    return static_cast<Sint32>(u);
}
static unsigned long big32(const unsigned char *p)
{
    return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
           static_cast<unsigned long>(p[2]) << 8 | p[3];
}

// Rejects empty sizes and any product over max_image_pixels. It divides instead of multiplying, so
// nothing overflows: a width of 4096 with a height of 4096 passes (16777216 / 4096 = 4096), and a
// width of 4097 fails.
static const char *size_problem(long width, long height)
{
    if (width <= 0 || height <= 0) return "the image has no pixels";
    if (width > max_image_pixels / height) return "the image is too large";
    return nullptr;
}

static const char *bmp_problem(const unsigned char *head, long head_size, long file_size)
{
    // 26 bytes reach the end of the oldest header's depth field at offset 24, after the data
    // offset at 10 and the header size at 14.
    if (head_size < 26) return "the BMP header is cut short";
    const long data_offset = little32s(head + 10);
    const long info_size = little32s(head + 14);
    long width, height, bits, compression = 0;
    if (info_size == 12) { // the oldest header: 16-bit sizes
        width = little16(head + 18);
        height = little16(head + 20);
        bits = little16(head + 24);
    } else {
        // The larger headers need 34 bytes, to cover the compression field at offset 30.
        if (info_size < 40 || head_size < 34) return "the BMP header is cut short";
        width = little32s(head + 18);
        height = little32s(head + 22);
        // The most negative height has no positive counterpart in 32 bits, so it becomes 0 and
        // size_problem rejects it.
        if (height < 0) height = height == -2147483647L - 1 ? 0 : -height; // top-down rows
        bits = little16(head + 28);
        compression = little32s(head + 30);
    }
    if (const char *problem = size_problem(width, height)) return problem;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "the BMP has an unknown depth";
    // Summed in 64 bits: a hostile header size near 2^31 must not wrap round
    // where long has 32 bits (the console, the browser).
    if (data_offset < 14 + static_cast<long long>(info_size) || data_offset > file_size)
        return "the BMP's pixels lie outside the file";
    // Uncompressed rows are all there; run-length data can be far smaller
    // than the picture, which the pixel limit above keeps in bounds.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    // Each row is padded to a multiple of 4 bytes. For width 3 at 24 bits, (72 + 31) / 32 * 4
    // gives 12 bytes where 9 hold pixels. For width 320 it gives 960.
    const long long row_bytes = (static_cast<long long>(width) * bits + 31) / 32 * 4;
    // The rows must fit in the bytes from data_offset to the end; the product is formed in 64
    // bits.
    if (uncompressed && row_bytes * height > static_cast<long long>(file_size) - data_offset)
        return "the BMP is shorter than its header says";
    return nullptr;
}

// The 33 bytes are the 8-byte signature plus the first chunk: 4 bytes of length, the type at
// offset 12, 13 bytes of data holding the width at 16 and the height at 20, and a 4-byte CRC.
static const char *png_problem(const unsigned char *head, long head_size)
{
    // The first chunk must be the header, with the picture's size.
    if (head_size < 33 || std::memcmp(head + 12, "IHDR", 4) != 0) return "the PNG has no header";
    const unsigned long width = big32(head + 16), height = big32(head + 20);
    // Values above 2^31 - 1 are turned away before the cast, since long may have 32 bits.
    if (width > 0x7FFFFFFFUL || height > 0x7FFFFFFFUL) return "the image is too large";
    return size_problem(static_cast<long>(width), static_cast<long>(height));
}

const char *image_file_problem(const unsigned char *head, long head_size, long file_size)
{
    if (head_size >= 2 && head[0] == 'B' && head[1] == 'M')
        return bmp_problem(head, head_size, file_size);
    // The standard 8-byte PNG signature, compared whole.
    static const unsigned char png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (head_size >= 8 && std::memcmp(head, png_signature, 8) == 0)
        return png_problem(head, head_size);
    return "not a BMP or PNG image";
}

// Every chunk of a PNG must end inside the file; a chunk running past the end
// is what sends the reader round for ever.
static const char *png_chunks_problem(std::FILE *file, long file_size)
{
    // Starts past the signature, at the first chunk's length field.
    long at = 8;
    while (at < file_size) {
        unsigned char chunk[8];
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, file) != 8)
            return "the PNG is cut short";
        const unsigned long length = big32(chunk);
        // A chunk takes 12 bytes (length, type, CRC) plus its data, and must end by file_size.
        // With file_size 100 and at 8, a length of 80 fits exactly (at becomes 100), and 81 fails.
        if (length > 0x7FFFFFFFUL || static_cast<long>(length) > file_size - at - 12)
            return "a PNG chunk runs past the end of the file";
        at += 12 + static_cast<long>(length);
        // IEND is checked after at has moved, so its own bounds were already checked.
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return nullptr;
    }
    // The chunks reached the end of the file without an IEND.
    return "the PNG has no end";
}

SDL_Surface *load_image_file(const char *path)
{
    std::FILE *file = open_data_file(path);
    if (!file) {
        IMG_SetError("Couldn't open '%s'", path);
        return nullptr;
    }
    // Zeroed, and got is passed on, so a file shorter than 64 bytes is judged only on the bytes it
    // has.
    unsigned char head[64] = {};
    long file_size = -1;
    const char *problem = nullptr;
    // The size comes from seeking to the end; -1 is left when that fails.
    if (std::fseek(file, 0, SEEK_END) == 0) file_size = std::ftell(file);
    if (file_size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        problem = "the file cannot be read";
    } else {
        const long got = static_cast<long>(std::fread(head, 1, sizeof head, file));
        problem = image_file_problem(head, got, file_size);
        // Only a file that passed the PNG signature can start with 0x89; a BMP starts with 'B'.
        if (!problem && head[0] == 0x89) problem = png_chunks_problem(file, file_size);
    }
    // Closed before IMG_Load, which opens the path itself.
    std::fclose(file);
    if (problem) {
        IMG_SetError("%s", problem);
        return nullptr;
    }
    return IMG_Load(path);
}

} // namespace quill

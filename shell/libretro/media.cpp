// The data files go inside the core: a player copies one file to a front
// end, on a phone as on a desktop, and the core always plays the data it
// was built with. The assembler puts each file's bytes between two labels;
// the list of files is made by CMake from Media/ (media_table.inc).
#include "shell/libretro/media.h"

#include <cerrno>
#include <cstring>

#define MEDIA_FILE(index, name, file)                                                              \
    asm(".pushsection .rodata\n"                                                                   \
        ".balign 16\n"                                                                             \
        ".globl quill_media_" #index "\n"                                                          \
        ".hidden quill_media_" #index "\n"                                                         \
        "quill_media_" #index ":\n"                                                                \
        ".incbin \"" file "\"\n"                                                                   \
        ".globl quill_media_end_" #index "\n"                                                      \
        ".hidden quill_media_end_" #index "\n"                                                     \
        "quill_media_end_" #index ":\n"                                                            \
        ".popsection\n");                                                                          \
    extern "C" __attribute__((visibility("hidden"))) const unsigned char quill_media_##index[],    \
        quill_media_end_##index[];
#include "media_table.inc"
#undef MEDIA_FILE

namespace quill {

const MediaFile media_files[] = {
#define MEDIA_FILE(index, name, file) {name, quill_media_##index, quill_media_end_##index},
#include "media_table.inc"
#undef MEDIA_FILE
};
const int media_file_count = sizeof media_files / sizeof media_files[0];

std::FILE *open_built_in_file(const char *path)
{
    for (const MediaFile &file : media_files) {
        if (std::strcmp(file.path, path) != 0) continue;
        // Read only: fmemopen's "r" never writes to the buffer.
        void *bytes = const_cast<unsigned char *>(file.begin);
        return fmemopen(bytes, static_cast<size_t>(file.end - file.begin), "r");
    }
    errno = ENOENT;
    return nullptr;
}

} // namespace quill

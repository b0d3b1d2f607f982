// The game's data files, built into the core.
#pragma once

#include <cstdio>

namespace quill {

struct MediaFile {
    const char *path; // as media_path names it: "Media/level1.bmp"
    const unsigned char *begin, *end;
};

// Every file of Media/ when the core was built, by name.
extern const MediaFile media_files[];
extern const int media_file_count;

// open_data_file for the core: the built-in copy of a data file, read as a
// file; null (errno ENOENT) for any other path.
std::FILE *open_built_in_file(const char *path);

} // namespace quill

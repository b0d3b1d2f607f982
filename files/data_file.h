// How the game's data files are opened. Every target reads them from the
// file system, except the libretro core, which carries its data inside itself
// and points open_data_file at its own copy before start-up.
#pragma once

#include <cstdio>

namespace quill {

// Opens a data file (a path made by media_path) for reading, binary; null
// with errno set when it cannot. fopen(path, "rb") unless a target says
// otherwise.
extern std::FILE *(*open_data_file)(const char *path);

// The file system's: fopen(path, "rb").
std::FILE *open_data_file_on_disk(const char *path);

} // namespace quill

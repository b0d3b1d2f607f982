/*
 * Points open_data_file at a binary fopen unless a target repoints it.
 */
#include "files/data_file.h"

namespace quill {

std::FILE *open_data_file_on_disk(const char *path) { return std::fopen(path, "rb"); }

std::FILE *(*open_data_file)(const char *path) = open_data_file_on_disk;

} // namespace quill

/*
 * Reports each failing path once on stderr until reset_warnings.
 */
#include "files/warn.h"

#include <cstdio>

namespace quill {

std::set<std::string> warned_paths;

void warn_file(const char *path, const char *why)
{
    // insert's second is false when the path was already in the set.
    if (!warned_paths.insert(path).second) return;
    std::fprintf(stderr, "quillomere: cannot load %s: %s\n", path,
                 why && *why ? why : "unknown error");
}

void reset_warnings() { warned_paths.clear(); }

} // namespace quill

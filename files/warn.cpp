#include "files/warn.h"

#include <cstdio>
#include <set>
#include <string>

namespace quill {

void warn_file(const char *path, const char *why)
{
    static std::set<std::string> warned;
    if (!warned.insert(path).second) return;
    std::fprintf(stderr, "quillomere: cannot load %s: %s\n", path,
                 why && *why ? why : "unknown error");
}

} // namespace quill

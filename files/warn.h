// The few lines a person needs to see: a missing file, a screen that could not open.
#pragma once

#include <set>
#include <string>

namespace quill {

// The paths already warned about.
extern std::set<std::string> warned_paths;

// One line on stderr, "quillomere: cannot load PATH: WHY", the first time only
// for each path (a missing level is not re-reported at every screen change).
void warn_file(const char *path, const char *why);

// Every path may be warned about again.
void reset_warnings();

} // namespace quill

// The text of "volume.setting": one number, read and written with the C
// library alone (the console's program carries no stream or locale code).
#pragma once

#include <cstdio>
#include <string>

namespace quill {

// Reads the first number of a settings file into *out, accepting and refusing
// exactly what formatted input of a float does in the classic locale: blanks
// skipped, an optional sign, digits with at most one point, an exponent only
// after a digit, the number ending at the first character that cannot extend
// it ("12abc" is 12, "1e" and "." are nothing). False (and *out untouched)
// when the file does not start with a number or it is past a float's range.
bool read_volume(std::FILE *in, float *out);

// The stored text of a volume: general notation with 6 significant digits
// (30, 42.5, 33.3333, 3e+38), then two newlines.
std::string volume_text(float volume);

} // namespace quill

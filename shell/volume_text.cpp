#include "shell/volume_text.h"

#include <cmath>
#include <cstdlib>

namespace quill {

// The blanks formatted input skips in the classic locale.
static bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The file a block at a time: getc locks the file on every call, which makes
// a file of megabytes of digits take half a second.
namespace {
struct BlockReader {
    std::FILE *file = nullptr;
    char block[4096];
    std::size_t at = 0, size = 0;

    int next()
    {
        if (at == size) {
            size = std::fread(block, 1, sizeof block, file);
            at = 0;
            if (size == 0) return EOF;
        }
        return static_cast<unsigned char>(block[at++]);
    }
};
} // namespace

// Gathers the longest prefix that could still become a number, as the stream
// does: a sign, leading zeros kept as one, digits, one point before any
// exponent, and an exponent (with its own sign) once a digit has been seen.
// Returns the text gathered, which may still be no number at all ("-", "1e+").
static std::string gather_number(std::FILE *file)
{
    BlockReader in;
    in.file = file;
    std::string text;
    int c = in.next();
    while (is_blank(c)) c = in.next();
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = in.next();
    }
    bool mantissa = false;
    while (c == '0') {
        if (!mantissa) text += '0';
        mantissa = true;
        c = in.next();
    }
    bool point = false, exponent = false;
    while (c != EOF) {
        if (is_digit(c)) {
            text += static_cast<char>(c);
            mantissa = true;
        } else if (c == '.' && !point && !exponent) {
            text += '.';
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            text += 'e';
            exponent = true;
            c = in.next();
            if (c != '+' && c != '-') continue; // the character after the e is looked at anew
            text += static_cast<char>(c);
        } else {
            break;
        }
        c = in.next();
    }
    return text;
}

bool read_volume(std::FILE *in, float *out)
{
    const std::string text = gather_number(in);
    // The whole gathered text must be one number, and a finite float: the
    // infinities strtof gives past the range are refused like the stream's
    // overflow. The program never changes its C locale, so the point is '.'.
    char *end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return false;
    if (!std::isfinite(value)) return false;
    *out = value;
    return true;
}

std::string volume_text(float volume)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g\n\n", static_cast<double>(volume));
    return text;
}

} // namespace quill

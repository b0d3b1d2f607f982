// Float to integer the drawing code's way, read from the float's bits: the
// same results as comparing and converting the floats themselves.
#include "render/convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace quill;

namespace {

// What the drawing code computed before, with float comparisons and a
// float conversion.
long long by_float(float v, long long lo, long long hi)
{
    if (!(v == v)) return 0 < lo ? lo : (0 > hi ? hi : 0);
    if (v <= static_cast<float>(lo)) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<long long>(v);
}

// The ranges the frame uses: centres and rim offsets, box positions and sizes.
const long long ranges[][2] = {{INT_MIN, INT_MAX}, {-32768, 32767}, {0, 65535}};

float from_bits(std::uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// One bit pattern against every range; false after reporting a difference.
bool same_everywhere(std::uint32_t bits)
{
    const float v = from_bits(bits);
    for (const auto &range : ranges) {
        const long long want = by_float(v, range[0], range[1]);
        const long long got = truncate_clamped(v, range[0], range[1]);
        if (got != want) {
            ADD_FAILURE() << std::hex << "bits 0x" << bits << std::dec << " (" << v << ") in "
                          << range[0] << ".." << range[1] << ": " << got << ", not " << want;
            return false;
        }
    }
    return true;
}

} // namespace

TEST(TruncateClamped, Cases)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        long long lo, hi, want;
    } table[] = {
        {119.9f, INT_MIN, INT_MAX, 119},
        {-0.5f, INT_MIN, INT_MAX, 0},
        {-1.5f, INT_MIN, INT_MAX, -1},
        {-0.0f, 0, 65535, 0},
        {2147483520.0f, INT_MIN, INT_MAX, 2147483520},
        {2147483648.0f, INT_MIN, INT_MAX, INT_MAX},
        {-2147483648.0f, INT_MIN, INT_MAX, INT_MIN},
        {32767.9f, -32768, 32767, 32767},
        {-32768.5f, -32768, 32767, -32768},
        {-1.0f, 0, 65535, 0},
        {1e30f, 0, 65535, 65535},
        {inf, -32768, 32767, 32767},
        {-inf, -32768, 32767, -32768},
        {std::nanf(""), -32768, 32767, 0},
        {std::nanf(""), 5, 9, 5},
        {1e-40f, INT_MIN, INT_MAX, 0},
    };
    for (const auto &row : table) {
        EXPECT_EQ(truncate_clamped(row.v, row.lo, row.hi), row.want) << row.v;
        EXPECT_EQ(by_float(row.v, row.lo, row.hi), row.want) << row.v;
    }
}

// Every sign and exponent, both infinities and NaNs among them, with the
// mantissas at both ends of each and a spread between. QUILL_EVERY_FLOAT=1
// checks all 2^32 bit patterns instead (minutes; docs/handheld.md has the
// result).
TEST(TruncateClamped, TheFloatsOwnAnswerForEveryExponent)
{
    if (std::getenv("QUILL_EVERY_FLOAT")) {
        for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits++)
            if (!same_everywhere(static_cast<std::uint32_t>(bits))) return;
        return;
    }
    for (std::uint32_t top = 0; top < 512; top++) {
        const std::uint32_t base = top << 23;
        for (std::uint32_t m = 0; m < 256; m++) {
            if (!same_everywhere(base | m)) return;
            if (!same_everywhere(base | (0x7FFFFF - m))) return;
        }
        for (std::uint32_t m = 256; m < 0x7FFFFF - 256; m += 4093)
            if (!same_everywhere(base | m)) return;
    }
}

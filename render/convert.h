// Float to integer the drawing code's way: truncated toward zero, held to the
// range of the destination so that no value (huge, infinite or NaN) makes the
// conversion undefined.
#pragma once

#include <cstdint>
#include <cstring>

namespace quill {

// Truncates v toward zero and clamps the result to lo..hi; NaN gives 0 (or
// the nearest end of lo..hi when 0 lies outside it). lo and hi lie within
// +-2^62.
//
// Read from the float's bits with integer operations alone: on the console,
// which has no FPU, a float comparison or conversion is a library call of
// dozens of instructions, and a frame makes a few dozen of these. The same
// result as comparing v with lo and hi as floats and converting what lies
// between, whenever the float nearest each bound lies on its far side or on
// it (every int bound does: INT_MAX's float is 2^31).
inline long long truncate_clamped(float v, long long lo, long long hi)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int exponent = static_cast<int>(bits >> 23 & 0xFF);
    const std::uint32_t mantissa = bits & 0x7FFFFF;
    long long whole;
    if (exponent == 0xFF && mantissa != 0) {
        whole = 0; // NaN
    } else {
        long long size;
        if (exponent < 127) // below 1, subnormals and zeros included
            size = 0;
        else if (exponent >= 150 + 39) // 2^62 and beyond, the infinities too: past any bound
            size = 1LL << 62;
        else if (exponent >= 150) // a whole number already
            size = static_cast<long long>(mantissa | 0x800000) << (exponent - 150);
        else // the fraction's bits shifted out
            size = static_cast<long long>((mantissa | 0x800000) >> (150 - exponent));
        whole = bits >> 31 ? -size : size;
    }
    return whole < lo ? lo : (whole > hi ? hi : whole);
}

} // namespace quill

// Float to integer the drawing code's way: truncated toward zero, held to the
// range of the destination so that no value (huge, infinite or NaN) makes the
// conversion undefined.
#pragma once

namespace quill {

// Truncates v toward zero and clamps the result to lo..hi; NaN gives 0 (or
// the nearest end of lo..hi when 0 lies outside it).
inline long long truncate_clamped(float v, long long lo, long long hi)
{
    if (!(v == v)) return 0 < lo ? lo : (0 > hi ? hi : 0);
    if (v <= static_cast<float>(lo)) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<long long>(v);
}

} // namespace quill

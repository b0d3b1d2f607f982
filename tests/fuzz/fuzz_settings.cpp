// Fuzzes the settings reader: any bytes in "volume.setting" give either no
// value or a finite one, the same verdict and the same bits as a float's
// formatted stream input (what the reader replaces), and the mixer value made
// from it stays in 0..128.
#include "shell/volume.h"
#include "shell/volume_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace quill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    float by_stream = 30.0f;
    std::istringstream stream(text);
    const bool stream_read = (stream >> by_stream) && std::isfinite(by_stream);

    // fmemopen wants a writable buffer, even to read, and refuses an empty one.
    std::FILE *in = size ? fmemopen(&text[0], text.size(), "r") : std::tmpfile();
    if (!in) return 0;
    float value = 30.0f;
    const bool read = read_volume(in, &value);
    std::fclose(in);

    if (read && !std::isfinite(value)) std::abort();
    if (read != stream_read) std::abort();
    if (read && std::memcmp(&value, &by_stream, sizeof value) != 0) std::abort();
    const int mixer = mixer_volume(value);
    if (mixer < 0 || mixer > 128) std::abort();
    return 0;
}

// Fuzzes the settings reader: any bytes in "volume.setting" give either no
// value or a finite one, and the mixer value made from it stays in 0..128.
#include "shell/volume.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace quill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    float value = 30.0f;
    if (read_volume(in, &value) && !std::isfinite(value)) std::abort();
    const int mixer = mixer_volume(value);
    if (mixer < 0 || mixer > 128) std::abort();
    return 0;
}

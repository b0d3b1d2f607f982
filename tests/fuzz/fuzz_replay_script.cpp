// Fuzzes the replay script reader: any bytes are read or refused with a
// message naming a line, and every event read is in range.
#include "tools/replay_script.h"

#include <cstdlib>
#include <sstream>
#include <string>

using namespace quill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::vector<ReplayEvent> events;
    std::string error;
    if (!parse_replay_script(in, &events, &error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (const ReplayEvent &event : events) {
        if (event.ms < 0 || event.ms > replay_max_ms) std::abort();
        if (event.action != ReplayAction::quit && (event.button < 0 || event.button > 255))
            std::abort();
    }
    if (default_until_ms(events) > replay_max_ms + 1000) std::abort();
    return 0;
}

/*
 * Turns the runner's command line and script text into ReplayOptions and a list of ReplayEvent,
 * refusing anything it cannot read exactly with one message in *error. Numbers go through
 * parse_whole, which allows plain digits up to a bound, so signs, spaces and fractions are refused
 * everywhere. default_until_ms picks the stop time from the parsed events when --until-ms is not
 * given.
 */
#include "tools/replay_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace quill {

// A whole decimal number in 0..max, nothing else around it.
static bool parse_whole(const std::string &text, std::int64_t max, std::int64_t *out)
{
    // At most 18 digits keeps value * 10 inside int64 before the bound is checked.
    if (text.empty() || text.size() > 18) return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > max) return false;
    *out = value;
    return true;
}

static bool fail(std::string *error, const std::string &message)
{
    // error may be null; then only the false result reports the failure.
    if (error) *error = message;
    return false;
}

bool parse_replay_script(std::istream &in, std::vector<ReplayEvent> *events, std::string *error)
{
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message is the file's own
        // line.
        number++;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string time, action, button, extra;
        if (!(words >> time)) continue; // blank or comment only
        // Missing words stay empty, so a line holding only a time is refused as unknown action ''.
        words >> action >> button >> extra;

        ReplayEvent event{};
        if (!parse_whole(time, replay_max_ms, &event.ms))
            return fail(error, where + "bad time '" + time + "' (whole milliseconds expected)");
        if (action == "quit") {
            // For quit the button word is the second word after the time, so anything following
            // quit is refused here.
            if (!button.empty()) return fail(error, where + "'quit' takes no button");
            event.action = ReplayAction::quit;
        } else if (action == "down" || action == "up") {
            event.action = action == "down" ? ReplayAction::down : ReplayAction::up;
            std::int64_t value = 0;
            if (!parse_whole(button, 255, &value))
                return fail(error, where + "bad button '" + button + "' (0 to 255 expected)");
            event.button = static_cast<int>(value);
            if (!extra.empty()) return fail(error, where + "unexpected '" + extra + "'");
        } else {
            return fail(error, where + "unknown action '" + action + "' (down, up or quit)");
        }
        // Events are appended in file order, unsorted, and events from lines before a failing line
        // stay in *events.
        events->push_back(event);
    }
    return true;
}

static bool parse_frame_list(const std::string &text, std::vector<std::int64_t> *out)
{
    std::vector<std::int64_t> list;
    std::size_t start = 0;
    bool moves = false;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? comma : comma - start);
        std::int64_t value = 0;
        // A frame of up to a day is a hostile test, not an error.
        if (!parse_whole(item, 86400000, &value)) return false;
        moves = moves || value > 0;
        list.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // "0,33" passes because one item moves the clock; "0,0" does not.
    if (!moves) return false; // the clock would never move
    *out = list;
    return true;
}

bool parse_replay_args(int argc, const char *const *argv, ReplayOptions *options,
                       std::string *error)
{
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options->help = true;
            return true;
        }
        // The word after an option is always its value, even one starting with '-', so "--trace -"
        // names stdout.
        const bool has_value = i + 1 < argc;
        if (arg == "--frame-ms" || arg == "--until-ms" || arg == "--trace" || arg == "--shot") {
            if (!has_value) return fail(error, arg + " needs a value");
            const std::string value = argv[++i];
            // A later --frame-ms, --until-ms or --trace replaces an earlier one; each --shot adds
            // to the list.
            if (arg == "--frame-ms") {
                if (!parse_frame_list(value, &options->frame_ms))
                    return fail(error, "bad --frame-ms '" + value +
                                           "' (comma-separated whole ms, not all zero)");
            } else if (arg == "--until-ms") {
                if (!parse_whole(value, replay_max_ms, &options->until_ms))
                    return fail(error, "bad --until-ms '" + value + "'");
            } else if (arg == "--trace") {
                if (value.empty()) return fail(error, "--trace needs a file name");
                options->trace_path = value;
            } else {
                // The split is at the first colon, so the file name may hold colons; "500:" and
                // ":a.bmp" are refused.
                const std::size_t colon = value.find(':');
                ReplayShot shot;
                if (colon == std::string::npos ||
                    !parse_whole(value.substr(0, colon), replay_max_ms, &shot.ms) ||
                    colon + 1 == value.size())
                    return fail(error, "bad --shot '" + value + "' (MS:FILE expected)");
                shot.path = value.substr(colon + 1);
                options->shots.push_back(shot);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail(error, "unknown option '" + arg + "'");
        } else if (options->script_path.empty()) {
            options->script_path = arg;
        } else {
            return fail(error, "more than one script given ('" + arg + "')");
        }
    }
    if (options->script_path.empty()) return fail(error, "no script given");
    return true;
}

std::int64_t default_until_ms(const std::vector<ReplayEvent> &events)
{
    std::int64_t last = -1;
    for (const ReplayEvent &event : events)
        if (event.ms > last) last = event.ms;
    // Events at 500 and 2300 give 3300; no events give 1000.
    return last < 0 ? 1000 : last + 1000;
}

} // namespace quill

// The replay runner's scripts and command line.
#include "tools/replay_script.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace quill;

namespace {

TEST(ReplayScript, ReadsEventsInFileOrder)
{
    // Comments after '#' and blank lines are skipped, fields may be split by spaces or tabs, and
    // events keep file order: the 0 ms event stays third, after 250, and is not sorted ahead.
    std::istringstream in("# a comment\n"
                          "\n"
                          "100 down 6   # hold right\n"
                          "  250\tup 6\n"
                          "0 down 255\n"
                          "400 quit\n");
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(parse_replay_script(in, &events, &error)) << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].ms, 100);
    EXPECT_EQ(events[0].action, ReplayAction::down);
    EXPECT_EQ(events[0].button, 6);
    EXPECT_EQ(events[1].action, ReplayAction::up);
    EXPECT_EQ(events[2].ms, 0);
    // 255 is accepted here, while 256 is refused in the bad-line table, so a button must fit
    // 0..255.
    EXPECT_EQ(events[2].button, 255);
    EXPECT_EQ(events[3].action, ReplayAction::quit);
    // The script's latest time, 400, plus 1000 gives 1400; an empty script gives 1000 alone.
    EXPECT_EQ(default_until_ms(events), 1400);
}

TEST(ReplayScript, BadLinesAreNamedByNumber)
{
    const struct {
        const char *text;
        const char *message;
    } table[] = {
        {"x down 6", "line 1: bad time"},
        {"-5 down 6", "line 1: bad time"},
        {"\n\n10 down 256", "line 3: bad button"},
        {"10 down", "line 1: bad button"},
        {"10 down six", "line 1: bad button"},
        {"10 up 6 7", "line 1: unexpected"},
        {"10 press 6", "line 1: unknown action"},
        {"10", "line 1: unknown action"},
        {"10 quit 3", "line 1: 'quit' takes no button"},
        {"99999999999 quit", "line 1: bad time"},
        {"1.5 quit", "line 1: bad time"},
    };
    for (const auto &row : table) {
        std::istringstream in(row.text);
        std::vector<ReplayEvent> events;
        std::string error;
        EXPECT_FALSE(parse_replay_script(in, &events, &error)) << row.text;
        // rfind from position 0 matches only at the start, so this checks that the error begins
        // with the expected text and allows any detail after it.
        EXPECT_EQ(error.rfind(row.message, 0), 0u) << row.text << " -> " << error;
    }
}

TEST(ReplayScript, EmptyScriptRunsOneSecond) { EXPECT_EQ(default_until_ms({}), 1000); }

// Puts the program name in front as argv[0], so tables list only the real arguments.
bool parse(std::vector<const char *> args, ReplayOptions *options, std::string *error)
{
    args.insert(args.begin(), "quillomere-replay");
    return parse_replay_args(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(ReplayArgs, ReadsEveryOption)
{
    ReplayOptions options;
    std::string error;
    // A shot splits at its first colon: "0:b:c.bmp" gives time 0 and path "b:c.bmp"; zeros may
    // appear inside a frame list that also holds non-zero steps.
    ASSERT_TRUE(parse({"s.txt", "--frame-ms", "16,33,0,7", "--until-ms", "5000", "--trace", "-",
                       "--shot", "100:a.bmp", "--shot", "0:b:c.bmp"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.script_path, "s.txt");
    EXPECT_EQ(options.frame_ms, (std::vector<std::int64_t>{16, 33, 0, 7}));
    EXPECT_EQ(options.until_ms, 5000);
    EXPECT_EQ(options.trace_path, "-");
    ASSERT_EQ(options.shots.size(), 2u);
    EXPECT_EQ(options.shots[1].ms, 0);
    EXPECT_EQ(options.shots[1].path, "b:c.bmp");
}

TEST(ReplayArgs, DefaultsToSixteenMillisecondFrames)
{
    ReplayOptions options;
    std::string error;
    ASSERT_TRUE(parse({"s.txt"}, &options, &error));
    EXPECT_EQ(options.frame_ms, (std::vector<std::int64_t>{16}));
    // until_ms stays -1 when no --until-ms is given.
    EXPECT_EQ(options.until_ms, -1);
    EXPECT_TRUE(options.trace_path.empty());
}

TEST(ReplayArgs, HelpNeedsNoScript)
{
    // Help wins even with no script, and even when an unknown option comes after it, as in the
    // last row.
    const std::vector<std::vector<const char *>> table = {
        {"--help"}, {"-h"}, {"s.txt", "--help"}, {"--until-ms", "5", "-h", "--bogus"}};
    for (const auto &args : table) {
        ReplayOptions options;
        std::string error;
        EXPECT_TRUE(parse(args, &options, &error)) << error;
        EXPECT_TRUE(options.help);
    }
}

TEST(ReplayArgs, BadUsageIsRefused)
{
    // Refused inputs include no script, a frame list of only zeros, an empty or negative frame
    // step, an option without its value, a shot with no colon, an empty path or a non-numeric
    // time, an empty trace path, an unknown option, and a second script.
    const std::vector<std::vector<const char *>> table = {
        {},
        {"--frame-ms", "16"},
        {"s.txt", "--frame-ms", "0"},
        {"s.txt", "--frame-ms", "0,0,0"},
        {"s.txt", "--frame-ms", "16,,5"},
        {"s.txt", "--frame-ms", "-16"},
        {"s.txt", "--frame-ms"},
        {"s.txt", "--until-ms", "soon"},
        {"s.txt", "--shot", "100"},
        {"s.txt", "--shot", "100:"},
        {"s.txt", "--shot", "x:a.bmp"},
        {"s.txt", "--trace", ""},
        {"s.txt", "--speed", "2"},
        {"s.txt", "t.txt"},
    };
    for (const auto &args : table) {
        ReplayOptions options;
        std::string error;
        // Labels each failure with its last argument, or "(none)" for the empty row.
        EXPECT_FALSE(parse(args, &options, &error)) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

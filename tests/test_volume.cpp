// The music volume: the buttons, the mixer value and the settings file.
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume.h"
#include "shell/volume_text.h"
#include "sdl_fixture.h"
#include "temp_dir.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest-spi.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

using namespace quill;

namespace {

std::string read_file(const char *path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const char *path, const std::string &text) { std::ofstream(path) << text; }

TEST(MixerVolume, PercentToMixerScale)
{
    const struct {
        float percent;
        int mixer;
    } table[] = {{30, 38},
                 {50, 64},
                 {99.5f, 127},
                 {100, 128},
                 {0, 0},
                 // Stored values outside 0..100 stand until a key is pressed;
                 // they must never overflow the conversion.
                 {250, 128},
                 {-5, 0},
                 {3e38f, 128},
                 {-3e38f, 0}};
    for (const auto &row : table) EXPECT_EQ(mixer_volume(row.percent), row.mixer) << row.percent;
}

class VolumeButtons : public ::testing::Test {
  protected:
    void SetUp() override
    {
        reset_buttons();
        reset_audio();
    }
    void TearDown() override
    {
        reset_buttons();
        reset_audio();
    }
};

TEST_F(VolumeButtons, OneSecondRaisesThirtyAtAnyFrameRate)
{
    for (int frames_per_second : {20, 30, 60, 144}) {
        audio.volume = 30.0f;
        buttons.keys[button_volume_up] = key_held;
        for (int i = 0; i < frames_per_second; i++) update_volume(60.0f / frames_per_second);
        EXPECT_NEAR(audio.volume, 60.0f, 0.01f) << frames_per_second << " fps";
    }
    audio.volume = 90.0f;
    for (int i = 0; i < 60; i++) update_volume(1.0f);
    EXPECT_EQ(audio.volume, 100.0f);
}

TEST_F(VolumeButtons, BothKeysCancel)
{
    buttons.keys[button_volume_up] = key_pressed;
    buttons.keys[button_volume_down] = key_held;
    update_volume(1.0f);
    EXPECT_EQ(audio.volume, 30.0f);
}

TEST_F(VolumeButtons, ClampOnlyWhileAKeyIsDown)
{
    audio.volume = 250.0f;
    update_volume(1.0f);
    EXPECT_EQ(audio.volume, 250.0f);
    buttons.keys[button_volume_down] = key_pressed;
    update_volume(1.0f);
    EXPECT_EQ(audio.volume, 100.0f);

    audio.volume = -5.0f;
    buttons.keys[button_volume_down] = key_up;
    update_volume(1.0f);
    EXPECT_EQ(audio.volume, -5.0f);
    buttons.keys[button_volume_up] = key_pressed;
    update_volume(1.0f);
    EXPECT_EQ(audio.volume, 0.0f); // -4.5 after the step, clamped now that a key is down
}

// The desktop's sound: the track's rate, 16-bit, stereo, a buffer a sound server
// keeps fed; the mixer must really run in it, not in the console's 8 bits.
TEST(Mixer, OpensInTheTargetsFormat)
{
    // CTest's list of variables for these tests keeps only the first, so the
    // audio driver is named here: no sound card is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_AUDIO);
    load_settings();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1) << Mix_GetError() << SDL_GetError();
    EXPECT_EQ(rate, audio_format.rate);
    EXPECT_EQ(format, audio_format.format);
    EXPECT_EQ(channels, audio_format.channels);
    if (std::string(PLATFORM) == "desktop") {
        EXPECT_EQ(audio_format.rate, 22050); // the track's own: the mixer converts nothing
        EXPECT_EQ(audio_format.format, AUDIO_S16SYS);
        EXPECT_EQ(audio_format.channels, 2);
        EXPECT_GE(audio_format.buffer, 512);
        EXPECT_LE(audio_format.buffer, 1024);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// What the settings file was read with before: formatted input of a float,
// kept only when finite. The C library reader must agree with it everywhere.
bool stream_reads(const std::string &text, float *out)
{
    std::istringstream in(text);
    float value = 0.0f;
    if (!(in >> value) || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool file_reads(const std::string &text, float *out)
{
    std::string buffer = text; // fmemopen wants a writable buffer, even to read
    std::FILE *in = fmemopen(buffer.empty() ? nullptr : &buffer[0], buffer.size(), "r");
    if (!in) in = std::tmpfile(); // an empty file
    const bool read = read_volume(in, out);
    std::fclose(in);
    return read;
}

// Both readers on one text: the same verdict and, when read, the same bits.
void expect_same_as_stream(const std::string &text)
{
    float by_stream = -123.0f, by_file = -123.0f;
    const bool stream = stream_reads(text, &by_stream);
    const bool file = file_reads(text, &by_file);
    const std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    ASSERT_EQ(file, stream) << '"' << shown << '"';
    ASSERT_EQ(std::memcmp(&by_file, &by_stream, sizeof by_file), 0)
        << '"' << shown << "\": " << by_file << " against " << by_stream;
}

TEST(SettingsFile, ReadsOnlyAFiniteLeadingNumber)
{
    const struct {
        const char *text;
        bool read;
        float value;
    } table[] = {
        {"42.5\n\n", true, 42.5f},
        {"  7", true, 7.0f},
        {"\t\v\f\r\n 7", true, 7.0f},
        {"-5\n", true, -5.0f},
        {"+5", true, 5.0f},
        {"250", true, 250.0f},
        {"12abc", true, 12.0f},
        {"1.5e1x", true, 15.0f},
        {"1E+1", true, 10.0f},
        {"5e-1", true, 0.5f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"0042", true, 42.0f},
        {"-0", true, -0.0f},
        {"1.2.3", true, 1.2f},
        {"1e1e1", true, 10.0f},
        {"0x10", true, 0.0f},
        {"1e-50", true, 0.0f},
        {"3.4028235e38", true, 3.4028235e38f},
        {"", false, 0},
        {"garbage", false, 0},
        {"nan", false, 0},
        {"NaN", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"infinity", false, 0},
        {"1e39", false, 0},
        {"-1e39", false, 0},
        {"3.5e38", false, 0},
        {"\n\n", false, 0},
        {"--3", false, 0},
        {"+-3", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"-.e1", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e-x", false, 0},
        {"1ex", false, 0},
        {"x1", false, 0},
        {"\xff\xfe", false, 0},
        {"1,5", true, 1.0f},
    };
    for (const auto &row : table) {
        float value = -123.0f;
        EXPECT_EQ(file_reads(row.text, &value), row.read) << '"' << row.text << '"';
        EXPECT_EQ(value, row.read ? row.value : -123.0f) << '"' << row.text << '"';
        expect_same_as_stream(row.text);
    }
    // A NUL ends the number like any other character that cannot extend it.
    expect_same_as_stream(std::string("4\0"
                                      "2",
                                      3));
    expect_same_as_stream(std::string("\0"
                                      "42",
                                      3));
}

// 10 MB of digits: a number past the range is refused however it is spelt,
// and leading zeros cost nothing. Shorter runs show that zeros after the
// point, blanks and a long mantissa's rounding are the stream's too.
TEST(SettingsFile, TenMegabytesOfDigits)
{
    const std::size_t many = 10u << 20, some = 64u << 10;
    const std::string huge = "1" + std::string(many, '0');
    const std::string zeros = std::string(many, '0') + "42";
    float value = -123.0f;
    EXPECT_FALSE(file_reads(huge, &value));
    EXPECT_TRUE(file_reads(zeros, &value));
    EXPECT_EQ(value, 42.0f);
    const std::string cases[] = {
        huge,
        zeros,
        "0." + std::string(some, '0') + "1",
        "-0." + std::string(some, '3'),
        "1" + std::string(30, '0') + "e-" + std::string(some, '0') + "25",
        std::string(some, ' ') + "7",
        std::string(some, '9'),
    };
    for (const std::string &text : cases) expect_same_as_stream(text);
}

// Every text of up to five characters from the ones a number is made of,
// and a few it is not: the same verdict and value as the stream everywhere.
TEST(SettingsFile, EveryShortTextReadsAsTheStreamReadsIt)
{
    const char alphabet[] = {'0', '1', '9', '.', '+', '-', 'e', 'E', ' ', 'x'};
    const int letters = sizeof alphabet;
    std::string text;
    for (int length = 0; length <= 5; length++) {
        int combinations = 1;
        for (int i = 0; i < length; i++) combinations *= letters;
        text.assign(length, ' ');
        for (int n = 0; n < combinations; n++) {
            for (int i = 0, rest = n; i < length; i++, rest /= letters)
                text[i] = alphabet[rest % letters];
            expect_same_as_stream(text);
            if (HasFatalFailure()) return;
        }
    }
}

// The stored text is what the stream wrote: general notation, 6 significant
// digits, two newlines; checked over floats spread through every exponent.
TEST(SettingsFile, WritesWhatTheStreamWrote)
{
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 40503) {
        const std::uint32_t word = static_cast<std::uint32_t>(bits);
        float volume;
        std::memcpy(&volume, &word, sizeof volume);
        std::ostringstream stream;
        stream << static_cast<double>(volume) << "\n" << std::endl;
        ASSERT_EQ(volume_text(volume), stream.str()) << std::hex << word;
    }
    EXPECT_EQ(volume_text(30.0f), "30\n\n");
    EXPECT_EQ(volume_text(100.0f / 3.0f), "33.3333\n\n");
}

TEST(SettingsFile, FreshInstallWritesThirty)
{
    quill_test::TempDir dir;
    audio.volume = 30.0f;
    load_settings();
    EXPECT_EQ(audio.volume, 30.0f);
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read_file("volume.setting"), "30\n\n");
    Mix_CloseAudio();
}

TEST(SettingsFile, RoundTripKeepsSixSignificantDigits)
{
    quill_test::TempDir dir;
    const struct {
        float volume;
        const char *text;
    } table[] = {{42.5f, "42.5\n\n"},
                 {100.0f / 3.0f, "33.3333\n\n"},
                 {0.0f, "0\n\n"},
                 {-5.0f, "-5\n\n"},
                 {3e38f, "3e+38\n\n"}};
    for (const auto &row : table) {
        audio.volume = row.volume;
        ASSERT_TRUE(save_settings());
        EXPECT_EQ(read_file("volume.setting"), row.text);
        audio.volume = 1.0f;
        load_settings();
        Mix_CloseAudio();
        EXPECT_FLOAT_EQ(audio.volume, std::stof(row.text));
    }
}

TEST(SettingsFile, HostileFilesLeaveThirty)
{
    quill_test::TempDir dir;
    for (const char *text : {"", "garbage", "nan", "inf", "1e39", "\xff\xfe"}) {
        write_file("volume.setting", text);
        audio.volume = 30.0f;
        load_settings();
        Mix_CloseAudio();
        EXPECT_EQ(audio.volume, 30.0f) << text;
    }
    std::remove("volume.setting");
    ASSERT_EQ(mkdir("volume.setting", 0755), 0);
    audio.volume = 30.0f;
    load_settings();
    Mix_CloseAudio();
    EXPECT_EQ(audio.volume, 30.0f);
}

TEST(SettingsFile, AFailedSaveKeepsTheStoredValue)
{
    quill_test::TempDir dir;
    // The settings path is a directory: nothing can be stored, nothing is lost.
    ASSERT_EQ(mkdir("volume.setting", 0755), 0);
    audio.volume = 55.0f;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    // One line that names the file and says why.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "quillomere: cannot save volume.setting: Is a directory\n");
    struct stat info;
    ASSERT_EQ(stat("volume.setting", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_NE(stat("volume.setting.tmp", &info), 0); // no litter
}

TEST(SettingsFile, AnUnwritableTemporaryKeepsTheOldFile)
{
    quill_test::TempDir dir;
    write_file("volume.setting", "42\n\n");
    // Something in the way of the temporary file (root ignores permissions,
    // so a directory stands in for a read-only spot).
    ASSERT_EQ(mkdir("volume.setting.tmp", 0755), 0);
    audio.volume = 55.0f;
    EXPECT_FALSE(save_settings());
    EXPECT_EQ(read_file("volume.setting"), "42\n\n");
}

TEST(SettingsFile, AMissingFolderIsMadeAndABlockedOneIsNamed)
{
    quill_test::TempDir dir;
    const std::string saved = settings_path;
    audio.volume = 64.0f;
    settings_path = dir.path() + "/config/quillomere/volume.setting";
    EXPECT_TRUE(save_settings());
    EXPECT_EQ(read_file(settings_path.c_str()), "64\n\n");

    // A file where the folder should be: nothing stored, one line naming it.
    write_file("blocked", "a file");
    settings_path = dir.path() + "/blocked/quillomere/volume.setting";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_settings());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quillomere: cannot save " + settings_path + ": Not a directory\n");
    EXPECT_EQ(read_file("blocked"), "a file");
    settings_path = saved;
}

// The settings tests' scratch directory, when none can be made: the test
// fails, nothing crashes, and the tests keep working where they were.
TEST(ScratchDirectory, NoDirectoryFailsTheTestWithoutMoving)
{
    const char *old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    char before[4096], after[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    setenv("TMPDIR", "/nonexistent-quillomere-dir", 1);
    EXPECT_NONFATAL_FAILURE(
        {
            quill_test::TempDir dir;
            EXPECT_TRUE(dir.path().empty());
        },
        "cannot make a scratch directory");
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

} // namespace

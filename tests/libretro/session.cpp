/*
 * Gives the test front end its side of a libretro session. open_core fills one global table of
 * entry points through dlsym, and a Session hands the core this file's callbacks, runs retro_init
 * and starts the core with no content. The callbacks reach the live session only through
 * `current`, so exactly one Session may exist at a time and the core must call back only while one
 * does. Each run checks one picture and this pass's share of the 22050 Hz, 60-pass sound schedule.
 * save appends the pass count after the core's state and load strips it off again. fail only
 * prints and counts; failures gives the total for the exit code.
 */
#include "tests/libretro/session.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Failed checks across every session; fail adds one and failures reports the total.
int failed = 0;

// The core's entry points, as a front end finds them.
struct Core {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)();
    void (*deinit)();
    void (*get_system_info)(retro_system_info *);
    void (*get_system_av_info)(retro_system_av_info *);
    bool (*load_game)(const retro_game_info *);
    void (*unload_game)();
    void (*run)();
    void (*reset)();
    size_t (*serialize_size)();
    bool (*serialize)(void *, size_t);
    bool (*unserialize)(const void *, size_t);
} core;

// Set by the constructor and cleared by the destructor; a second Session made while one lives
// would take the callbacks from the first.
Session *current = nullptr;

// Casts the dlsym result to the member's pointer type; a missing symbol is reported by name and
// gives false, which stops open_core's && chain at the first one missing.
template <class F> bool find(void *library, const char *name, F *out)
{
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (!*out) fail("the core has no %s", name);
    return *out != nullptr;
}

struct PadName {
    const char *name;
    unsigned id;
};
// The names parse_pad accepts, also the buttons check_description expects described exactly once
// each; each id is a bit position in PadInput::buttons.
const PadName pad_names[] = {
    {"b", RETRO_DEVICE_ID_JOYPAD_B},           {"y", RETRO_DEVICE_ID_JOYPAD_Y},
    {"select", RETRO_DEVICE_ID_JOYPAD_SELECT}, {"start", RETRO_DEVICE_ID_JOYPAD_START},
    {"up", RETRO_DEVICE_ID_JOYPAD_UP},         {"down", RETRO_DEVICE_ID_JOYPAD_DOWN},
    {"left", RETRO_DEVICE_ID_JOYPAD_LEFT},     {"right", RETRO_DEVICE_ID_JOYPAD_RIGHT},
    {"a", RETRO_DEVICE_ID_JOYPAD_A},           {"x", RETRO_DEVICE_ID_JOYPAD_X},
    {"l", RETRO_DEVICE_ID_JOYPAD_L},           {"r", RETRO_DEVICE_ID_JOYPAD_R},
    {"l2", RETRO_DEVICE_ID_JOYPAD_L2},         {"r2", RETRO_DEVICE_ID_JOYPAD_R2},
};

bool environment(unsigned what, void *data)
{
    Session &s = *current;
    switch (what) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        s.no_game = *static_cast<const bool *>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        s.pixel_format = *static_cast<const retro_pixel_format *>(data);
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        s.descriptors.clear();
        s.descriptions.clear();
        // The array ends at the first entry with a null description; both lists are cleared first,
        // so a repeated call replaces the lists rather than adding to them.
        for (auto *d = static_cast<const retro_input_descriptor *>(data); d->description; d++) {
            s.descriptors.push_back(*d);
            s.descriptions.push_back(d->description);
        }
        return true;
    // Allowing duplicates lets the core pass null to video for an unchanged frame, which run(true)
    // requires.
    case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool *>(data) = true; return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        // With a system folder set, the save folder is refused, so volume.setting has to go to the
        // system folder, as system_folder_only checks.
        if (!s.system_dir.empty()) return false; // a front end with a system folder only
        *static_cast<const char **>(data) = s.save_dir.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        if (s.system_dir.empty()) return false;
        *static_cast<const char **>(data) = s.system_dir.c_str();
        return true;
    case RETRO_ENVIRONMENT_SHUTDOWN: s.shutdown_asked = true; return true;
    default: return false;
    }
}

void video(const void *data, unsigned width, unsigned height, size_t pitch)
{
    Session &s = *current;
    s.video_calls++;
    // A null data pointer means a repeated frame: dupe records it and the last picture is kept.
    s.dupe = data == nullptr;
    if (!data) return;
    if (width != 320 || height != 240 || pitch < width * 2)
        fail("a picture of %ux%u, %zu bytes a row", width, height, pitch);
    s.picture.width = width;
    s.picture.height = height;
    s.picture.pixels.resize(size_t{width} * height);
    // Copies width*2 bytes per row and drops any padding, so pixels holds packed rows; with a
    // pitch of 768, only the first 640 bytes of each row are kept.
    for (unsigned y = 0; y < height; y++)
        std::memcpy(&s.picture.pixels[size_t{y} * width],
                    static_cast<const char *>(data) + y * pitch, width * 2);
}

void audio_sample(int16_t, int16_t) { fail("a sample came alone, not in a batch"); }

size_t audio_batch(const int16_t *data, size_t frames)
{
    // Frames are interleaved left and right, so a batch of n frames adds 2n shorts to samples but
    // n to sent_samples.
    current->samples.insert(current->samples.end(), data, data + 2 * frames);
    current->sent_samples += frames;
    return frames;
}

void input_poll() {}

// Only port 0 answers. Joypad ids below 32 read bit id of buttons; for the left stick, the X axis
// gives stick_x and any other id gives stick_y.
int16_t input_state(unsigned port, unsigned device, unsigned index, unsigned id)
{
    const PadInput &pad = current->pad;
    if (port != 0) return 0;
    if (device == RETRO_DEVICE_JOYPAD && index == 0 && id < 32)
        return (pad.buttons >> id & 1) ? 1 : 0;
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT)
        return static_cast<int16_t>(id == RETRO_DEVICE_ID_ANALOG_X ? pad.stick_x : pad.stick_y);
    return 0;
}

} // namespace

void fail(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::printf("FAIL: ");
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
    failed++;
}

int failures() { return failed; }

bool open_core(const char *path)
{
    // RTLD_NOW resolves every symbol at load time, so a core with an unresolved dependency fails
    // here rather than partway through a session.
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fail("cannot load the core: %s", dlerror());
        return false;
    }
    return find(library, "retro_set_environment", &core.set_environment) &&
           find(library, "retro_set_video_refresh", &core.set_video_refresh) &&
           find(library, "retro_set_audio_sample", &core.set_audio_sample) &&
           find(library, "retro_set_audio_sample_batch", &core.set_audio_sample_batch) &&
           find(library, "retro_set_input_poll", &core.set_input_poll) &&
           find(library, "retro_set_input_state", &core.set_input_state) &&
           find(library, "retro_init", &core.init) && find(library, "retro_deinit", &core.deinit) &&
           find(library, "retro_get_system_info", &core.get_system_info) &&
           find(library, "retro_get_system_av_info", &core.get_system_av_info) &&
           find(library, "retro_load_game", &core.load_game) &&
           find(library, "retro_unload_game", &core.unload_game) &&
           find(library, "retro_run", &core.run) && find(library, "retro_reset", &core.reset) &&
           find(library, "retro_serialize_size", &core.serialize_size) &&
           find(library, "retro_serialize", &core.serialize) &&
           find(library, "retro_unserialize", &core.unserialize);
}

// Done in 64 bits, then floored: 61 passes give 61000/60 = 1016 ms.
unsigned clock_after(unsigned passes) { return static_cast<unsigned>(passes * 1000ull / 60); }

unsigned long samples_until(unsigned passes)
{
    // The floor of n*367.5: one pass gives 367 and two give 735, so passes alternate between 367
    // and 368 samples.
    return static_cast<unsigned long>(passes * 22050ull / 60);
}

PadInput parse_pad(const std::string &names)
{
    PadInput pad;
    std::istringstream parts(names);
    // "right+b" sets the RIGHT and B bits, "-" adds nothing and "stick=100,-5" sets both axes; an
    // unknown name is reported but parsing goes on.
    for (std::string name; std::getline(parts, name, '+');) {
        if (name == "-") continue;
        if (std::sscanf(name.c_str(), "stick=%d,%d", &pad.stick_x, &pad.stick_y) == 2) continue;
        bool known = false;
        for (const PadName &button : pad_names)
            if (name == button.name) {
                pad.buttons |= 1u << button.id;
                known = true;
            }
        if (!known) fail("no RetroPad button is called %s", name.c_str());
    }
    return pad;
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    // Only the last folder in the path is made; an existing folder makes mkdir fail without
    // effect.
    mkdir(folder.c_str(), 0700);
    std::ofstream(path, std::ios::binary) << text;
}

int level_of_last_row(const std::string &trace)
{
    // Skips trailing newlines and takes the last row, then reads the number after its first comma:
    // "1200,3,..." gives 3. An empty trace or a row with no comma gives 0.
    const size_t end = trace.find_last_not_of('\n');
    if (end == std::string::npos) return 0;
    const size_t start = trace.rfind('\n', end);
    const std::string row = trace.substr(start == std::string::npos ? 0 : start + 1);
    const size_t comma = row.find(',');
    return comma == std::string::npos ? 0 : std::atoi(row.c_str() + comma + 1);
}

unsigned long Picture::hash() const
{
    // The 64-bit FNV-1a offset basis and prime, folding in each 16-bit pixel whole rather than
    // byte by byte.
    unsigned long h = 1469598103934665603ul;
    for (std::uint16_t v : pixels) h = (h ^ v) * 1099511628211ul;
    return h;
}

Session::Session(const std::string &save_folder, const std::string &trace,
                 const std::string &system_folder)
    : save_dir(save_folder), trace_path(trace), system_dir(system_folder)
{
    mkdir(save_dir.c_str(), 0700);
    if (!system_dir.empty()) mkdir(system_dir.c_str(), 0700);
    // Set before init and load_game; an empty path unsets the variable, so a benchmark run writes
    // no trace.
    if (trace_path.empty())
        unsetenv("QUILLOMERE_TRACE");
    else
        setenv("QUILLOMERE_TRACE", trace_path.c_str(), 1);
    // Must come before the set_* calls, since environment reads current whenever the core calls
    // it.
    current = this;
    core.set_environment(environment);
    core.set_video_refresh(video);
    core.set_audio_sample(audio_sample);
    core.set_audio_sample_batch(audio_batch);
    core.set_input_poll(input_poll);
    core.set_input_state(input_state);
    core.init();
    // Null game info is the no-content start that SET_SUPPORT_NO_GAME announces.
    if (!core.load_game(nullptr)) fail("the core would not start with no content");
}

Session::~Session()
{
    // Undoes load, then init; current is cleared last, so callbacks made during teardown still
    // find the session.
    core.unload_game();
    core.deinit();
    current = nullptr;
}

void Session::check_description()
{
    retro_system_info info = {};
    core.get_system_info(&info);
    if (!info.library_name || std::strcmp(info.library_name, "Quillomere") != 0 ||
        info.need_fullpath)
        fail("the core's description: %s, need_fullpath %d", info.library_name, info.need_fullpath);
    retro_system_av_info av = {};
    core.get_system_av_info(&av);
    if (av.geometry.base_width != 320 || av.geometry.base_height != 240 || av.timing.fps != 60.0 ||
        av.timing.sample_rate != 22050.0)
        fail("the core says %ux%u at %g passes a second, sound at %g Hz", av.geometry.base_width,
             av.geometry.base_height, av.timing.fps, av.timing.sample_rate);
    // no_game, pixel_format and descriptors are filled only by environment calls made before this,
    // during init or load_game.
    if (!no_game) fail("the core did not say it starts with no content");
    if (pixel_format != RETRO_PIXEL_FORMAT_RGB565)
        fail("pixel format %d, not RGB565", pixel_format);
    for (const PadName &pad : pad_names) {
        int named = 0;
        for (const retro_input_descriptor &d : descriptors)
            named += d.port == 0 && d.device == RETRO_DEVICE_JOYPAD && d.id == pad.id;
        if (named != 1) fail("the RetroPad's %s is named %d times", pad.name, named);
    }
    int stick_axes = 0;
    for (const retro_input_descriptor &d : descriptors)
        stick_axes += d.device == RETRO_DEVICE_ANALOG && d.index == RETRO_DEVICE_INDEX_ANALOG_LEFT;
    if (stick_axes != 2) fail("the left stick's axes are named %d times, not 2", stick_axes);
}

void Session::run(bool ended)
{
    // Reset each pass so the checks below see only this retro_run.
    video_calls = 0;
    const unsigned long before = sent_samples;
    // An ended pass is not counted: the extra frame after the quit expects no new samples.
    if (!ended) passes_++;
    core.run();
    if (video_calls != 1) fail("pass %u: %u pictures", passes_, video_calls);
    if (ended) {
        if (!dupe) fail("after the game ended the core sent a new picture, not the last one again");
        return;
    }
    if (dupe) fail("pass %u: no new picture", passes_);
    // The difference of the two floors: pass 2 expects 735 - 367 = 368.
    const unsigned long expected = samples_until(passes_) - samples_until(passes_ - 1);
    if (sent_samples - before != expected)
        fail("pass %u: %lu samples, not %lu", passes_, sent_samples - before, expected);
}

void Session::restart()
{
    core.reset();
    // The sample schedule starts again from pass 1, in step with the new game.
    passes_ = 0;
}

std::vector<unsigned char> Session::save()
{
    // The core's serialize_size bytes, then passes_ copied raw in host byte order.
    std::vector<unsigned char> state(core.serialize_size() + sizeof passes_);
    if (!core.serialize(state.data(), state.size() - sizeof passes_))
        fail("the core would not save");
    std::memcpy(&state[state.size() - sizeof passes_], &passes_, sizeof passes_);
    return state;
}

// The state as save() made it: the core's part, then the pass count for our
// own checks of the sound.
bool Session::load(const std::vector<unsigned char> &state)
{
    // A state shorter than the pass count is refused before the core sees it; passes_ changes only
    // once the core accepts its part.
    if (state.size() < sizeof passes_) return false;
    const size_t size = state.size() - sizeof passes_;
    if (!core.unserialize(state.data(), size)) return false;
    std::memcpy(&passes_, &state[size], sizeof passes_);
    return true;
}

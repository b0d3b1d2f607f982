// A small libretro front end of our own: it loads the built core with dlopen,
// as a real front end does, drives it through its callbacks with scripted
// RetroPad input, and checks what the core hands back.
//
//   libretro_front_end CORE MEDIA_DIR SCRIPT WORK_DIR [PASSES]
//
// Three sessions of the one loaded core, each from retro_init to
// retro_deinit:
//   play    SCRIPT's play (a row per change: from pass N the RetroPad holds
//           these buttons, and the console sees these button events); checks
//           the core's description, the picture's size and format, the sound
//           handed over each pass, the quit on SELECT and the stored volume.
//           Writes what tests/libretro_core.sh holds against the replay
//           runner: the script in the runner's terms (replay.txt), the core's
//           trace (core_trace.csv) and a few pictures (pass_N.ppm).
//   sound   with 50 stored, 66 s untouched: every sample equals the track
//           decoded here, at mixer volume 64, round its end and on.
//   states  a state saved and loaded gives the same pictures, sound and trace
//           again; broken states are refused and change nothing; a restart
//           begins a new game.
//   system  a front end that offers only a system folder: volume.setting
//           goes there.
// Prints one line per failed check and exits 1 if any failed. With PASSES
// (bench/libretro_cost.sh) it plays only the script's first PASSES passes.
#include "tests/libretro/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

namespace {

struct ScriptRow {
    unsigned pass;
    PadInput pad;
    std::string console; // "down 6 up 7": the events in the replay runner's words
};

std::vector<ScriptRow> read_script(const std::string &path)
{
    std::vector<ScriptRow> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ScriptRow row;
        std::string pad;
        fields >> row.pass >> pad;
        row.pad = parse_pad(pad);
        std::getline(fields, row.console);
        rows.push_back(row);
    }
    if (rows.empty()) fail("no rows in the script %s", path.c_str());
    return rows;
}

// The runner's script: each row's events at the clock of its pass, the
// first pass whose clock is there.
void write_replay_script(const std::vector<ScriptRow> &rows, const std::string &path)
{
    std::ofstream out(path);
    for (const ScriptRow &row : rows) {
        std::istringstream events(row.console);
        for (std::string action, button; events >> action >> button;)
            out << clock_after(row.pass) << ' ' << action << ' ' << button << '\n';
    }
}

// The screen as the desktop's shots have it: 565 widened as SDL widens it.
void write_ppm(const Picture &picture, const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    for (unsigned y = 0; y < picture.height; y++)
        for (unsigned x = 0; x < picture.width; x++) {
            const unsigned v = picture.pixels[y * picture.width + x];
            const unsigned char rgb[3] = {static_cast<unsigned char>((v >> 11) * 255 / 31),
                                          static_cast<unsigned char>((v >> 5 & 63) * 255 / 63),
                                          static_cast<unsigned char>((v & 31) * 255 / 31)};
            out.write(reinterpret_cast<const char *>(rgb), 3);
        }
}

// The whole script, or only its first `limit` passes.
void play(const std::string &script_path, const std::string &work, unsigned limit = 0)
{
    const std::vector<ScriptRow> rows = read_script(script_path);
    write_replay_script(rows, work + "/replay.txt");
    // A benchmark counts the game, not the trace.
    Session s(work + "/play", limit ? "" : work + "/core_trace.csv");
    s.check_description();
    const unsigned shots[] = {1, 60, 1200, 2400};
    size_t next_row = 0;
    unsigned pass = 1;
    for (; !s.shutdown_asked && pass <= rows.back().pass; pass++) {
        if (limit && pass > limit) return;
        if (next_row < rows.size() && rows[next_row].pass == pass) s.pad = rows[next_row++].pad;
        s.run();
        for (unsigned shot : shots)
            if (shot == pass) write_ppm(s.picture, work + "/pass_" + std::to_string(pass) + ".ppm");
    }
    if (!s.shutdown_asked) fail("SELECT held at pass %u did not ask the front end to close", pass);
    if (pass - 1 != rows.back().pass) fail("the core asked to close at pass %u", pass - 1);
    // A front end may run a pass more before it closes: the last picture stays.
    s.run(/*ended=*/true);
    if (s.sent_samples != samples_until(pass - 1))
        fail("%lu samples in %u passes, not %lu", s.sent_samples, pass - 1,
             samples_until(pass - 1));
}

// The track decoded here, mono or the left channel, as 16-bit samples.
std::vector<short> decode_track(const std::string &path)
{
    OggVorbis_File file;
    std::vector<short> samples;
    if (ov_fopen(path.c_str(), &file) != 0) {
        fail("cannot decode %s", path.c_str());
        return samples;
    }
    const int channels = ov_info(&file, -1)->channels;
    short pcm[4096];
    int section = 0;
    for (long got;
         (got = ov_read(&file, reinterpret_cast<char *>(pcm), sizeof pcm, 0, 2, 1, &section)) > 0;)
        for (long i = 0; i < got / 2; i += channels) samples.push_back(pcm[i]);
    ov_clear(&file);
    return samples;
}

void sound(const std::string &media, const std::string &work)
{
    const std::vector<short> track = decode_track(media + "/Ethereal Winds.ogg");
    if (track.empty()) return;
    write_file(work + "/sound/volume.setting", "50\n\n");
    Session s(work + "/sound", "");
    const unsigned passes = 66 * 60; // past the track's 64 s
    for (unsigned pass = 1; pass <= passes; pass++) s.run();
    if (s.samples.size() != 2 * samples_until(passes)) {
        fail("%lu samples in %u passes", s.samples.size() / 2, passes);
        return;
    }
    for (size_t i = 0; i < s.samples.size() / 2; i++) {
        const short expected = static_cast<short>(track[i % track.size()] * 64 / 128);
        if (s.samples[2 * i] != expected || s.samples[2 * i + 1] != expected) {
            fail("sample %zu (%.3f s, %.3f s into a round of the track) is %d/%d, not %d", i,
                 i / 22050.0, (i % track.size()) / 22050.0, s.samples[2 * i], s.samples[2 * i + 1],
                 expected);
            return;
        }
    }
}

// What the passes after a point gave: a hash per picture, the sound, the trace.
struct Stretch {
    std::vector<unsigned long> pictures;
    std::vector<short> samples;
    std::string trace;
};

Stretch run_stretch(Session &s, unsigned passes)
{
    Stretch got;
    s.samples.clear();
    const size_t trace_at = read_file(s.trace_path).size();
    for (unsigned i = 0; i < passes; i++) {
        s.pad = parse_pad((i / 40) % 3 ? "right+b" : "right");
        s.run();
        got.pictures.push_back(s.picture.hash());
    }
    got.samples = s.samples;
    got.trace = read_file(s.trace_path).substr(trace_at);
    return got;
}

void states(const std::string &work)
{
    Session s(work + "/states", work + "/states_trace.csv");
    s.pad = parse_pad("right");
    for (int pass = 0; pass < 30; pass++) s.run();
    const std::vector<unsigned char> saved = s.save();
    if (s.save() != saved) fail("two saves in a row differ");
    const Stretch first = run_stretch(s, 400);
    if (first.trace.find("\n") == std::string::npos || first.trace.substr(0, 2) == "ms")
        fail("no trace rows after the save");

    std::vector<unsigned char> broken = saved;
    broken[0] ^= 0xFF;
    if (s.load(broken)) fail("a state with another mark was loaded");
    std::vector<unsigned char> short_state = saved;
    short_state.erase(short_state.end() - sizeof(unsigned) - 1); // the core's last byte
    if (s.load(short_state)) fail("a state one byte short was loaded");
    if (!s.load(saved)) {
        fail("the saved state was refused");
        return;
    }
    const Stretch again = run_stretch(s, 400);
    if (again.pictures != first.pictures)
        fail("the pictures after a load differ from the first time");
    if (again.samples != first.samples) fail("the sound after a load differs from the first time");
    if (again.trace != first.trace) fail("the trace after a load differs from the first time");
    if (first.trace == std::string() || level_of_last_row(first.trace) == 1)
        fail("the stretch after the save never left screen 1, so no state crossed a screen change");

    // A restart begins the game again, and its trace with it: the same two
    // lines as the first pass of the minute's play (the same start, volume 30).
    s.pad = PadInput{};
    s.restart();
    s.pad = parse_pad("right");
    s.run();
    const std::string play_trace = read_file(work + "/core_trace.csv");
    const std::string first_pass =
        play_trace.substr(0, play_trace.find('\n', play_trace.find('\n') + 1) + 1);
    if (read_file(s.trace_path) != first_pass)
        fail("after a restart the first pass is not a new game's: %s",
             read_file(s.trace_path).c_str());
}

// A front end without a save folder: the volume goes to its system folder.
void system_folder_only(const std::string &work)
{
    {
        Session s(work + "/unused", "", work + "/system");
        s.pad = parse_pad("r2");
        for (int pass = 0; pass < 60; pass++) s.run();
    }
    const std::string stored = read_file(work + "/system/volume.setting");
    if (stored != "59.9999\n\n")
        fail("the system folder's volume.setting holds '%s'", stored.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: libretro_front_end CORE MEDIA_DIR SCRIPT WORK_DIR [PASSES]\n");
        return 2;
    }
    if (!open_core(argv[1])) return 1;
    const std::string media = argv[2], script = argv[3], work = argv[4];
    if (argc == 6) {
        play(script, work, static_cast<unsigned>(std::atoi(argv[5])));
        return failures() ? 1 : 0;
    }
    play(script, work);
    sound(media, work);
    states(work);
    system_folder_only(work);
    return failures() ? 1 : 0;
}

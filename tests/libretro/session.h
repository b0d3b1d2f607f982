// The front end's side of tests/libretro/front_end.cpp: the core opened with
// dlopen, its callbacks, and one session of it from retro_init to
// retro_deinit.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <string>
#include <vector>

using Uint32Mask = std::uint32_t;

// A failed check: one line on stdout, and the run fails at its end.
void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
int failures();

bool open_core(const char *path);

// The core's clock after n passes (floor(n * 1000 / 60)), and the samples
// its first n passes hand over (floor(n * 22050 / 60)).
unsigned clock_after(unsigned passes);
unsigned long samples_until(unsigned passes);

// What the RetroPad holds: buttons by name joined with '+' ("right+b"; "-"
// for none), the left stick as "stick=X,Y" among them (-32768..32767, y down).
struct PadInput {
    Uint32Mask buttons = 0;
    int stick_x = 0, stick_y = 0;
};
PadInput parse_pad(const std::string &names);

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);
// The screen (second column) of a trace's last row.
int level_of_last_row(const std::string &trace);

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<std::uint16_t> pixels; // rows without padding
    unsigned long hash() const;
};

class Session {
  public:
    // Starts the core with no content, its save folder save_dir (made when
    // missing) and QUILLOMERE_TRACE set to trace_path (unset when empty).
    // Given a system folder, the front end offers that folder and no save
    // folder.
    Session(const std::string &save_dir, const std::string &trace_path,
            const std::string &system_dir = "");
    ~Session();

    // Checks the core's description, format, rate and button names.
    void check_description();
    // One retro_run with `pad` held; checks the picture and the sound it
    // hands over. ended: the game has quit, and the last picture must stay.
    void run(bool ended = false);
    // The front end's restart (retro_reset): the game begins again.
    void restart();
    std::vector<unsigned char> save();
    bool load(const std::vector<unsigned char> &state);

    PadInput pad;
    Picture picture;            // the last pass's
    std::vector<short> samples; // every sample handed over, left and right
    unsigned long sent_samples = 0;
    bool shutdown_asked = false;
    const std::string save_dir, trace_path, system_dir;

    // What the core told the front end.
    bool no_game = false;
    int pixel_format = -1;
    std::vector<retro_input_descriptor> descriptors;
    std::vector<std::string> descriptions;
    unsigned video_calls = 0;
    bool dupe = false;

  private:
    unsigned passes_ = 0;
};

// The libretro core's own state and what the front end handed it. The
// core runs the game's start-up, passes and shutdown (shell/frame_loop.h)
// on the front end's calls: one retro_run is one pass.
#pragma once

#include "render/surface.h"
#include "shell/input_core.h"

#include <SDL.h>
#include <libretro.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace quill {

// The front end's callbacks and answers: set by its retro_set_* calls, which
// come before retro_init and again at any time, so no reset touches them.
struct FrontEnd {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_batch_t audio_batch = nullptr;
    retro_input_poll_t input_poll = nullptr;
    retro_input_state_t input_state = nullptr;
    bool can_dupe = false; // takes a null picture as "the last one again"
    // The last picture handed over. A front end may show it again at any
    // time while the core is loaded (behind its menu, in a screenshot), also
    // after the game has ended and freed its screen, so it is a copy of ours.
    Uint16 picture[screen_width * screen_height] = {};
};

extern FrontEnd front_end;

// The track as the core plays it (shell/libretro/music.cpp): SDL_mixer's
// music calls, on libvorbisfile.
struct Track {
    int mixer_rate = 0; // samples a second of the open mixer; 0 when closed
    OggVorbis_File file = {};
    bool loaded = false;  // file holds the track
    bool playing = false; // started, and not at its end
    bool looping = false; // starts again at its end
    int volume = 128;     // Mix_VolumeMusic's 0..128
};

// The RetroPad on port 0 as the last pass read it.
struct PadState {
    Uint32 buttons = 0;           // a bit per RETRO_DEVICE_ID_JOYPAD_*
    int stick_x = 0, stick_y = 0; // the left stick, -0x8000..0x7fff, y down
};

constexpr int pad_binding_count = 10; // the RetroPad buttons bound to a console button

// Everything of the core's own that decides the next passes. Its one reset
// is reset_platform (shell/platform.h), which start-up calls.
struct LibretroCore {
    bool running = false; // a game started and not ended
    Uint32 pass = 0;      // passes run; the game's clock reads floor(pass * 1000 / 60) ms
    PadState pad;         // read at the start of this pass
    // The input core's rules, and what each RetroPad source holds.
    InputCore input;
    bool binding_down[pad_binding_count] = {};
    int dpad_direction = -1, stick_direction = -1; // console direction buttons, or -1
    Track track;
    std::FILE *trace = nullptr; // QUILLOMERE_TRACE's file, while a game runs
};

extern LibretroCore core;

// Passes a second, and the game's clock when the given number of passes
// has run: floor(passes * 1000 / 60) ms, so frames run 16, 17, 17, ... ms.
constexpr int passes_per_second = 60;
Uint32 clock_after(Uint32 passes);

// The sound's rate: the track's own, so nothing converts it but the front
// end, which converts to its output anyway. Stereo 16-bit, as libretro has it.
constexpr int sample_rate = 22050;
// The longest pass in samples (a pass is 367 or 368 of them).
constexpr int max_pass_samples = sample_rate / passes_per_second + 1;

// Samples (stereo pairs) the pass after the given number of passes lasts:
// together they keep exactly to the rate, with no drift.
int samples_in_pass(Uint32 passes_before);

// Tells the front end what each RetroPad button does.
void describe_pad();

// Reads the RetroPad for the pass about to run.
void read_pad();

// Lets the track go (music.cpp).
void close_track();

// Hands the front end this pass's sound: the track's next samples, as many
// as the pass lasts, at the volume the pass left.
void play_pass_sound();

} // namespace quill

// SDL_mixer's music calls for the libretro core, on libvorbisfile (the
// decoder SDL_mixer itself uses for Ogg): the one track is decoded a pass's
// worth at a time, looped without a gap, scaled by the music volume as
// SDL_mixer scales it, and handed to the front end after every pass. The
// front end converts it to its output's rate.
#include "shell/libretro/core.h"

#include "files/data_file.h"

#include <SDL_mixer.h>

#include <cstring>

// The game holds the track by this handle; the track itself is core.track.
struct _Mix_Music {
    int unused;
};

namespace quill {

namespace {

_Mix_Music track_handle;

// Decodes up to `frames` samples of the track into `out` (stereo), from
// the start again at its end when it loops; the rest is silence.
void decode(Sint16 *out, int frames)
{
    Track &t = core.track;
    const int channels = t.loaded ? ov_info(&t.file, -1)->channels : 1;
    Sint16 pcm[max_pass_samples * 2];
    int done = 0;
    while (t.playing && done < frames) {
        const int wanted = (frames - done) * channels * 2;
        int section = 0;
        const long got = ov_read(&t.file, reinterpret_cast<char *>(pcm), wanted, 0, 2, 1, &section);
        if (got == OV_HOLE) continue; // a gap in the data: the decoder goes on after it
        if (got < 0) {
            t.playing = false; // a track that cannot be read further falls silent
            break;
        }
        if (got == 0) {
            // The end: straight on from the first sample, with no gap.
            if (!t.looping || ov_pcm_seek(&t.file, 0) != 0) t.playing = false;
            continue;
        }
        const int decoded = static_cast<int>(got / (2 * channels));
        for (int i = 0; i < decoded; i++) {
            out[2 * (done + i)] = pcm[i * channels];
            out[2 * (done + i) + 1] = pcm[i * channels + channels - 1];
        }
        done += decoded;
    }
    std::memset(out + 2 * done, 0, sizeof(Sint16) * 2 * static_cast<size_t>(frames - done));
}

} // namespace

void close_track()
{
    if (core.track.loaded) ov_clear(&core.track.file);
    core.track.loaded = core.track.playing = false;
}

int samples_in_pass(Uint32 passes_before)
{
    const Uint64 before = passes_before;
    return static_cast<int>((before + 1) * sample_rate / passes_per_second -
                            before * sample_rate / passes_per_second);
}

void play_pass_sound()
{
    if (!front_end.audio_batch) return;
    Sint16 samples[max_pass_samples * 2];
    const int frames = samples_in_pass(core.pass - 1);
    decode(samples, frames);
    // As SDL mixes music at a volume: each sample times volume / 128,
    // truncated toward zero.
    for (int i = 0; i < frames * 2; i++)
        samples[i] = static_cast<Sint16>(samples[i] * core.track.volume / 128);
    for (int sent = 0; sent < frames;) {
        const size_t taken =
            front_end.audio_batch(samples + 2 * sent, static_cast<size_t>(frames - sent));
        if (taken == 0) break; // a front end that takes nothing now takes nothing more this pass
        sent += static_cast<int>(taken);
    }
}

} // namespace quill

using quill::core;

extern "C" {

int Mix_OpenAudio(int frequency, Uint16, int, int)
{
    core.track.mixer_rate = frequency;
    return 0;
}

void Mix_CloseAudio(void)
{
    quill::close_track();
    core.track.mixer_rate = 0;
}

// Only an Ogg Vorbis track at the mixer's rate is taken; anything else is
// named once by the caller and the game plays on in silence.
Mix_Music *Mix_LoadMUS(const char *file)
{
    quill::close_track();
    if (core.track.mixer_rate == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    std::FILE *f = quill::open_data_file(file);
    if (!f) {
        SDL_SetError("Couldn't open '%s'", file);
        return nullptr;
    }
    quill::Track &t = core.track;
    if (ov_open_callbacks(f, &t.file, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(f);
        SDL_SetError("Unrecognized audio format");
        return nullptr;
    }
    t.loaded = true;
    const vorbis_info *info = ov_info(&t.file, -1);
    if (info->rate != t.mixer_rate || info->channels < 1 || info->channels > 2) {
        SDL_SetError("the track is %d channels at %ld Hz; the core plays 1 or 2 at %d Hz",
                     info->channels, info->rate, t.mixer_rate);
        quill::close_track();
        return nullptr;
    }
    return &quill::track_handle;
}

void Mix_FreeMusic(Mix_Music *music)
{
    if (music == &quill::track_handle) quill::close_track();
}

int Mix_PlayMusic(Mix_Music *music, int loops)
{
    quill::Track &t = core.track;
    if (music != &quill::track_handle || !t.loaded || ov_pcm_seek(&t.file, 0) != 0) return -1;
    t.playing = true;
    t.looping = loops < 0;
    return 0;
}

int Mix_HaltMusic(void)
{
    core.track.playing = false;
    return 0;
}

// Open once or not at all, in the core's own format.
int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels)
{
    if (core.track.mixer_rate == 0) return 0;
    if (frequency) *frequency = core.track.mixer_rate;
    if (format) *format = AUDIO_S16SYS;
    if (channels) *channels = 2;
    return 1;
}

int Mix_VolumeMusic(int volume)
{
    const int previous = core.track.volume;
    if (volume >= 0) core.track.volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    return previous;
}

} // extern "C"

// The music calls of SDL_mixer for the browser: the one looping track plays
// in an audio element, its volume follows Mix_VolumeMusic. Browsers refuse
// sound before the player's first click or key, so playing waits for
// allow_sound (the page's start overlay calls it); a replay never calls it.
#include "shell/browser/browser_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>

struct _Mix_Music {
    int unused;
};

namespace {

_Mix_Music the_track;
bool track_loaded = false;
int music_volume = 128;

// clang-format off
EM_JS(int, load_track, (const char *path), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var old = Module.quillMusic;
    if (old && old.audio) { old.audio.pause(); URL.revokeObjectURL(old.audio.src); }
    var audio = new Audio(URL.createObjectURL(new Blob([bytes], {type: "audio/ogg"})));
    audio.loop = true;
    audio.addEventListener("error", function() {
        console.warn("quillomere: the music cannot be played by this browser");
    });
    Module.quillMusic = {audio: audio, playing: false, allowed: old ? old.allowed : false};
    return 1;
});

EM_JS(void, play_track, (int playing), {
    var m = Module.quillMusic;
    if (!m) return;
    m.playing = !!playing;
    if (m.playing && m.allowed) m.audio.play().catch(function() {});
    if (!m.playing) m.audio.pause();
});

EM_JS(void, set_track_volume, (double fraction), {
    if (Module.quillMusic) Module.quillMusic.audio.volume = fraction;
});

EM_JS(void, allow_track, (), {
    if (!Module.quillMusic) Module.quillMusic = {allowed: true};
    var m = Module.quillMusic;
    m.allowed = true;
    if (m.playing && m.audio) m.audio.play().catch(function() {});
});
// clang-format on

} // namespace

namespace quill {

void allow_sound() { allow_track(); }

} // namespace quill

extern "C" {

int Mix_OpenAudio(int, Uint16, int, int) { return 0; }

void Mix_CloseAudio(void)
{
    if (track_loaded) play_track(0);
}

// Only an Ogg file is taken: anything else is named once on the console by
// the caller, as on the desktop, and the game plays on in silence.
Mix_Music *Mix_LoadMUS(const char *file)
{
    std::FILE *f = std::fopen(file, "rb");
    if (!f) {
        SDL_SetError("Couldn't open '%s'", file);
        return nullptr;
    }
    char head[4] = {};
    const size_t got = std::fread(head, 1, 4, f);
    std::fclose(f);
    if (got != 4 || std::memcmp(head, "OggS", 4) != 0) {
        SDL_SetError("Unrecognized audio format");
        return nullptr;
    }
    if (!load_track(file)) {
        SDL_SetError("Couldn't read '%s'", file);
        return nullptr;
    }
    track_loaded = true;
    set_track_volume(music_volume / 128.0);
    return &the_track;
}

void Mix_FreeMusic(Mix_Music *) {}

// The page's mixer is always open.
int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels)
{
    if (frequency) *frequency = 22050;
    if (format) *format = AUDIO_U8;
    if (channels) *channels = 1;
    return 1;
}

int Mix_HaltMusic(void)
{
    if (track_loaded) play_track(0);
    return 0;
}

int Mix_PlayMusic(Mix_Music *music, int)
{
    if (!music || !track_loaded) return -1;
    play_track(1);
    return 0;
}

// Called every pass: the audio element hears only of a change.
int Mix_VolumeMusic(int volume)
{
    const int previous = music_volume;
    if (volume >= 0) music_volume = volume > 128 ? 128 : volume;
    if (music_volume != previous && track_loaded) set_track_volume(music_volume / 128.0);
    return previous;
}

} // extern "C"

// The one music track and its volume, kept between runs in "volume.setting".
#pragma once

#include <SDL_mixer.h>
#include <string>

namespace quill {

struct Audio {
    float volume = 30.0f;       // percent; 30 until the file is read
    Mix_Music *music = nullptr; // streamed, from start_music to shut_down
};

extern Audio audio;

// The volume back to 30; a loaded track is kept, as start_music replaces it
// and shut_down frees it.
void reset_audio();

// "volume.setting" in the working directory unless locate_files chose
// another place; the music is media_path("Ethereal Winds.ogg").
extern std::string settings_path;

// Opens the audio device in the target's audio_format and reads the stored volume (kept as read,
// even outside 0..100, until a volume button is pressed).
void load_settings();
// Loads the track and starts it looping, at the stored volume from its first
// sample; nothing without a sound device.
void start_music();
// Stops the track and frees it.
void stop_music();
// Volume buttons at 30 percent per second, then the mixer volume.
void update_volume(float factor);
// The mixer's 0..128 volume for a percentage: (int)((volume * 128) * 0.01),
// kept inside 0..128 so no stored value can overflow the conversion.
int mixer_volume(float volume);
// Writes the volume through a temporary file renamed over the old one, so a
// failed write never loses the stored value, then syncs the folder so the
// rename itself survives a power cut. Creates the settings folder when it is
// missing. A save that cannot be made prints one line naming the file and the
// reason, and returns false.
bool save_settings();

} // namespace quill

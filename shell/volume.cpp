#include "shell/volume.h"

#include "shell/keys.h"
#include "files/warn.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quill {

float volume = 30.0f;
Mix_Music *music = nullptr;

const char settings_path[] = "volume.setting";
const char music_path[] = "Media/Ethereal Winds.ogg";

bool read_volume(std::istream &in, float *out)
{
    // A failed extraction stores 0 (or the largest float when out of range),
    // so read into a temporary and keep it only when it is a real number.
    float value = 0.0f;
    if (!(in >> value) || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

void load_settings()
{
    Mix_OpenAudio(22050, AUDIO_U8, 1, 256);
    std::ifstream in(settings_path);
    if (in.good()) read_volume(in, &volume);
}

void start_music()
{
    music = Mix_LoadMUS(music_path);
    if (!music) {
        warn_file(music_path, Mix_GetError());
        return;
    }
    Mix_PlayMusic(music, -1);
}

int mixer_volume(float percent)
{
    const float scaled = (percent * 128.0f) * 0.01f;
    // Stored values are used as read, so a negative one means silence and a
    // huge one full volume (the mixer would take a negative value as a query).
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 128.0f) return 128;
    return static_cast<int>(scaled);
}

void update_volume(float factor)
{
    const bool up = keys[button_volume_up] != key_up;
    const bool down = keys[button_volume_down] != key_up;
    if (up) volume += factor * 0.5f;
    if (down) volume -= factor * 0.5f;
    // Only a pressed key clamps: a stored value outside 0..100 stands until then.
    if (up || down) {
        if (volume < 0.0f) volume = 0.0f;
        if (volume > 100.0f) volume = 100.0f;
    }
    Mix_VolumeMusic(mixer_volume(volume));
}

// Writes all of text to a new file at path and makes it reach the disk before
// the caller renames it into place.
static bool write_durably(const std::string &path, const std::string &text)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool save_settings()
{
    // The stream's default formatting: general notation, 6 significant digits.
    std::ostringstream text;
    text << static_cast<double>(volume) << "\n" << std::endl;

    // Written beside the old file and renamed over it only once it is safely
    // on the disk: a full disk or a power cut leaves the previous value.
    const std::string temporary = std::string(settings_path) + ".tmp";
    if (!write_durably(temporary, text.str()) ||
        std::rename(temporary.c_str(), settings_path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace quill

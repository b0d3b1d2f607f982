#include "shell/volume.h"

#include "files/places.h"
#include "files/warn.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "shell/volume_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {

Audio audio;

void reset_audio() { audio.volume = Audio{}.volume; }

std::string settings_path = "volume.setting";

void load_settings()
{
    // Without a sound device the game plays on, silent, and still keeps its
    // volume.
    if (Mix_OpenAudio(audio_format.rate, audio_format.format, audio_format.channels,
                      audio_format.buffer) != 0)
        std::fprintf(stderr, "quillomere: no sound: %s\n", Mix_GetError());
    std::FILE *in = std::fopen(settings_path.c_str(), "r");
    if (!in) return;
    read_volume(in, &audio.volume);
    std::fclose(in);
}

void stop_music()
{
    Mix_HaltMusic();
    Mix_FreeMusic(audio.music);
    audio.music = nullptr;
}

void start_music()
{
    stop_music();
    if (!Mix_QuerySpec(nullptr, nullptr, nullptr)) return; // no sound device: said at its opening
    const std::string music_path = media_path("Ethereal Winds.ogg");
    // The stored volume before the first sample: the mixer starts a track at
    // whatever volume it was last given, full until told otherwise.
    const int level = mixer_volume(audio.volume);
    audio.music = Mix_LoadMUS(music_path.c_str());
    if (!audio.music) {
        warn_file(music_path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(level);
    Mix_PlayMusic(audio.music, -1);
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
    const bool up = buttons.keys[button_volume_up] != key_up;
    const bool down = buttons.keys[button_volume_down] != key_up;
    if (up) audio.volume += factor * 0.5f;
    if (down) audio.volume -= factor * 0.5f;
    // Only a pressed key clamps: a stored value outside 0..100 stands until then.
    if (up || down) {
        if (audio.volume < 0.0f) audio.volume = 0.0f;
        if (audio.volume > 100.0f) audio.volume = 100.0f;
    }
    Mix_VolumeMusic(mixer_volume(audio.volume));
}

// Writes all of text to a new file at path and makes it reach the disk before
// the caller renames it into place. errno tells why when it fails.
static bool write_durably(const std::string &path, const std::string &text)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int why = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = why;
    return written && closed;
}

// The folder part of path, "." when it has none.
static std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes every missing folder of path (mkdir -p); a settings folder is the
// player's own, so a new one is private to them.
static bool make_folders(const std::string &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    for (std::size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (stat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Makes a rename inside folder reach the disk.
static bool sync_folder(const std::string &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    const int why = errno;
    close(fd);
    errno = why;
    return synced;
}

bool save_settings()
{
    const std::string text = volume_text(audio.volume);

    // Written beside the old file and renamed over it only once it is safely
    // on the disk: a full disk or a power cut leaves the previous value.
    const std::string folder = folder_of(settings_path);
    const std::string temporary = settings_path + ".tmp";
    if (!make_folders(folder) || !write_durably(temporary, text) ||
        std::rename(temporary.c_str(), settings_path.c_str()) != 0) {
        const int why = errno;
        std::remove(temporary.c_str());
        std::fprintf(stderr, "quillomere: cannot save %s: %s\n", settings_path.c_str(),
                     std::strerror(why));
        return false;
    }
    // The new value is in place; a folder that cannot be synced only means
    // a power cut now could bring back the old one.
    if (!sync_folder(folder))
        std::fprintf(stderr, "quillomere: cannot sync the folder of %s: %s\n",
                     settings_path.c_str(), std::strerror(errno));
    return true;
}

} // namespace quill

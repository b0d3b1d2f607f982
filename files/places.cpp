#include "files/places.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the installed data sits relative to the installed game; the build
// sets it from the install folders (../share/games/quillomere on Debian).
#ifndef QUILLOMERE_DATA_FROM_BIN
#define QUILLOMERE_DATA_FROM_BIN "."
#endif

namespace quill {

std::string data_dir;

std::string media_path(const std::string &name) { return data_dir + "Media/" + name; }

static bool holds_media(const std::string &dir)
{
    struct stat info;
    return stat((dir + "Media").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// dir with a trailing '/', as shown in warnings: the plain path, not one
// full of "../".
static std::string plain_dir(const std::string &dir)
{
    char *real = realpath(dir.c_str(), nullptr);
    if (!real) return dir;
    std::string found = real;
    std::free(real);
    return found == "/" ? found : found + "/";
}

// The executable's folder with a trailing '/', or "" for a bare name.
static std::string folder_of(const std::string &executable)
{
    const std::size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "" : executable.substr(0, slash + 1);
}

std::string installed_data_dir(const std::string &executable, const std::string &from_bin)
{
    const std::string bin = folder_of(executable);
    if (bin.empty() || from_bin.empty() || from_bin == ".") return "";
    const std::string dir = bin + from_bin + "/";
    return holds_media(dir) ? plain_dir(dir) : "";
}

std::string find_data_dir(const std::string &executable, const std::string &from_bin)
{
    const std::string bin = folder_of(executable);
    if (bin.empty()) return "";
    for (const std::string &dir : {bin + from_bin + "/", bin, bin + "../"})
        if (holds_media(dir)) return plain_dir(dir);
    return "";
}

std::string config_settings_path(const char *xdg_config_home, const char *home)
{
    std::string config;
    if (xdg_config_home && xdg_config_home[0] == '/') {
        config = xdg_config_home;
    } else if (home && home[0] == '/') {
        config = std::string(home) + "/.config";
    } else {
        return "";
    }
    return config + "/quillomere/volume.setting";
}

static std::string executable_path()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return std::string(path, static_cast<std::size_t>(length));
}

std::string locate_files()
{
    const std::string executable = executable_path();
    // An installed game plays its own data wherever it is started: a menu
    // starts it in the home folder, where a Media/ of the player's may be.
    data_dir = installed_data_dir(executable, QUILLOMERE_DATA_FROM_BIN);
    if (data_dir.empty() && holds_media("")) return "volume.setting";
    if (data_dir.empty()) data_dir = find_data_dir(executable, QUILLOMERE_DATA_FROM_BIN);
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd *user = getpwuid(getuid());
        if (user) home = user->pw_dir;
    }
    const std::string config = config_settings_path(std::getenv("XDG_CONFIG_HOME"), home);
    // With no home at all, the old place is still better than none.
    return config.empty() ? "volume.setting" : config;
}

} // namespace quill

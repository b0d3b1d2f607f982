// Where the game's data and its settings file are.
//
// An installed game (its data in the install folder found from its own
// executable) plays that data wherever it is started, and keeps the volume
// in $XDG_CONFIG_HOME/quillomere/. Otherwise, started from a directory that
// holds Media/ (the handheld, the source tree, a portable folder), the game
// reads its data there and keeps volume.setting there, as it always has;
// anywhere else it finds its data relative to its own executable, so an
// unpacked or moved tree plays from any directory, and keeps the volume
// under the config folder too.
#pragma once

#include <string>

namespace quill {

// The folder that holds Media/: "" for the working directory, else a path
// ending in '/'. Every data file is opened as data_dir + "Media/...".
extern std::string data_dir;

// data_dir + "Media/" + name.
std::string media_path(const std::string &name);

// The folder holding Media/ found from the executable's path: the installed
// data folder (from_bin, relative to the executable's folder), the
// executable's own folder (a portable copy), or its parent (a build folder
// inside the source tree), first match first, with a trailing '/'. "" when
// none holds Media/.
std::string find_data_dir(const std::string &executable, const std::string &from_bin);

// The installed data folder (from_bin, relative to the executable's folder)
// with a trailing '/', when it holds Media/; "" otherwise, and always for a
// from_bin of "." (a build that is not installed anywhere).
std::string installed_data_dir(const std::string &executable, const std::string &from_bin);

// The settings file of a game that is not started beside its data:
// $XDG_CONFIG_HOME/quillomere/volume.setting, or ~/.config/... when that
// variable is unset, empty or not absolute (as the XDG rules say). "" when
// neither gives an absolute folder.
std::string config_settings_path(const char *xdg_config_home, const char *home);

// Sets data_dir for a run of the game and returns where its settings file
// goes: the installed data and the config folder for an installed game;
// today's places ("" and "volume.setting") when the working directory holds
// Media/; the rules above otherwise. Only the game calls it; the replay
// runner and the tests stay in their working directory.
std::string locate_files();

} // namespace quill

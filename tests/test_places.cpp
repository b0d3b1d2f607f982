// Where the game finds its data and keeps its settings when it is not started
// beside Media/: folder trees made in a scratch directory.
#include "files/places.h"
#include "shell/volume.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quill;

namespace {

void make_tree(const std::string &root, const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders) {
        std::size_t at = 0;
        while (at != std::string::npos) {
            at = folder.find('/', at + 1);
            mkdir((root + "/" + folder.substr(0, at)).c_str(), 0755);
        }
    }
}

TEST(Places, DataIsFoundFromTheExecutable)
{
    quill_test::TempDir dir;
    const std::string root = dir.path();
    const struct {
        const char *name;
        std::vector<std::string> folders;
        const char *executable;
        const char *found; // relative to root; nullptr: not found
        bool installed;    // the game plays this data wherever it is started
    } table[] = {
        {"installed",
         {"usr/games", "usr/share/games/quillomere/Media"},
         "usr/games/quillomere",
         "usr/share/games/quillomere/",
         true},
        {"portable folder",
         {"sd/quillomere/Media"},
         "sd/quillomere/quillomere",
         "sd/quillomere/",
         false},
        {"build folder in the tree",
         {"src/Media", "src/build"},
         "src/build/quillomere",
         "src/",
         false},
        // The installed place wins over a stray Media/ beside the build.
        {"installed before parent",
         {"p/games", "p/share/games/quillomere/Media", "p/Media"},
         "p/games/quillomere",
         "p/share/games/quillomere/",
         true},
        {"nowhere", {"bare/bin"}, "bare/bin/quillomere", nullptr, false},
        // A file named Media is not the data folder.
        {"file named Media", {"f/bin"}, "f/bin/quillomere", nullptr, false},
    };
    for (const auto &row : table) {
        make_tree(root, row.folders);
        if (std::string(row.name) == "file named Media")
            std::ofstream(root + "/f/bin/Media") << "not a folder";
        const std::string found =
            find_data_dir(root + "/" + row.executable, "../share/games/quillomere");
        EXPECT_EQ(found, row.found ? root + "/" + row.found : "") << row.name;
        EXPECT_EQ(installed_data_dir(root + "/" + row.executable, "../share/games/quillomere"),
                  row.installed ? found : "")
            << row.name;
        // A build that is installed nowhere is never taken for an installed one.
        EXPECT_EQ(installed_data_dir(root + "/" + row.executable, "."), "") << row.name;
    }
    EXPECT_EQ(find_data_dir("", "."), "");
    EXPECT_EQ(find_data_dir("quillomere", "."), "");
}

TEST(Places, SettingsFollowTheConfigFolderRules)
{
    const struct {
        const char *xdg, *home, *expected;
    } table[] = {
        {"/xdg", "/home/p", "/xdg/quillomere/volume.setting"},
        {nullptr, "/home/p", "/home/p/.config/quillomere/volume.setting"},
        {"", "/home/p", "/home/p/.config/quillomere/volume.setting"},
        // A relative XDG_CONFIG_HOME is to be ignored.
        {"relative/cfg", "/home/p", "/home/p/.config/quillomere/volume.setting"},
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    for (const auto &row : table)
        EXPECT_EQ(config_settings_path(row.xdg, row.home), row.expected)
            << (row.xdg ? row.xdg : "(unset)") << " " << (row.home ? row.home : "(unset)");
}

// The game as a player starts it from an unrelated folder: data from beside
// the executable, the volume under the config folder, created on first save.
TEST(Places, AGameStartedElsewhereSavesUnderTheConfigFolder)
{
    quill_test::TempDir dir;
    const std::string saved_data = data_dir, saved_settings = settings_path;
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    settings_path = locate_files();
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settings_path, dir.path() + "/config/quillomere/volume.setting");
    audio.volume = 42.5f;
    EXPECT_TRUE(save_settings());
    std::ifstream in(settings_path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "42.5\n\n");
    struct stat info;
    EXPECT_NE(stat("volume.setting", &info), 0) << "written in the working directory";
    ASSERT_EQ(stat((dir.path() + "/config/quillomere").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The test binary lives in the build folder; the data is found from it
    // when that folder sits in the source tree, as build/ does.
    if (!data_dir.empty()) {
        EXPECT_EQ(stat(media_path("level13.bmp").c_str(), &info), 0);
    }
    data_dir = saved_data;
    settings_path = saved_settings;
}

TEST(Places, AGameStartedBesideMediaKeepsTodaysPlaces)
{
    quill_test::TempDir dir;
    ASSERT_EQ(mkdir("Media", 0755), 0);
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    const std::string settings = locate_files();
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(data_dir, "");
    EXPECT_EQ(settings, "volume.setting");
    EXPECT_EQ(media_path("fontimage.png"), "Media/fontimage.png");
}

} // namespace

// A scratch working directory for tests that read or write files the way the
// game does (Media/, volume.setting), removed afterwards.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quill_test {

class TempDir {
  public:
    // In $TMPDIR, or /tmp. When no directory can be made the test fails and
    // the working directory stays as it was.
    TempDir()
    {
        const char *base = std::getenv("TMPDIR");
        const std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/quillomere-test-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            ADD_FAILURE() << "cannot make a scratch directory " << pattern << ": "
                          << std::strerror(errno);
            return;
        }
        char here[4096];
        old_ = getcwd(here, sizeof here) ? here : "/";
        path_ = name.data();
        if (chdir(path_.c_str()) != 0) path_.clear();
    }
    ~TempDir()
    {
        if (old_.empty() || chdir(old_.c_str()) != 0) return;
        if (!path_.empty())
            std::system(("chmod -R u+w '" + path_ + "'; rm -rf '" + path_ + "'").c_str());
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_, old_;
};

} // namespace quill_test

// A scratch working directory for tests that read or write files the way the
// game does (Media/, volume.setting), removed afterwards.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quill_test {

class TempDir {
  public:
    TempDir()
    {
        char pattern[] = "/tmp/quillomere-test-XXXXXX";
        path_ = mkdtemp(pattern);
        char here[4096];
        old_ = getcwd(here, sizeof here) ? here : "/";
        if (chdir(path_.c_str()) != 0) path_.clear();
    }
    ~TempDir()
    {
        if (chdir(old_.c_str()) != 0) return;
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

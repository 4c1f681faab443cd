// A temporary directory for the files a test hands to upverify.
#pragma once

#include <string>
#include <string_view>

namespace upverify::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to `name` in the directory and gives the file's path.
    std::string write(std::string_view name, std::string_view content) const;
    // Makes a subdirectory and gives its path.
    std::string make_dir(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace upverify::test

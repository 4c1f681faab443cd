// SPDX-License-Identifier: ISC
// A temporary directory for the files a test hands to upverify, and the
// contents of files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace upverify::test {

// `size` bytes that look random and differ with `seed`: content for files
// too large to write out, the same in every run.
std::string pattern(std::size_t size, std::uint32_t seed);

// The file system's name for `path`, the bytes a test hands to upverify: the
// bytes themselves on POSIX systems, the UTF-16 they are the WTF-8 of on
// Windows (files_posix.cpp, files_windows.cpp).
std::filesystem::path native_path(const std::string& path);

// All the bytes of the file at `path`; empty when it cannot be opened.
std::string read_whole(const std::string& path);

// The bytes of a buffer (anything with data() and size() in bytes) as a
// string, for comparing with what a file holds.
template <typename Bytes>
std::string as_string(const Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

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

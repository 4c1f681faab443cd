// SPDX-License-Identifier: ISC
#include "support/files.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace upverify::test {

// Makes, fills and reads back the files of a test, and removes the whole directory with its
// TempDir. Names are joined to path_ as bytes, and native_path converts the result at each call
// that touches the disk. Failed writes throw, while removal drops its errors, since a destructor
// must not throw.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(native_path(path_), ignored);
}

std::string TempDir::write(std::string_view name, std::string_view content) const {
    const std::string file = path_ + "/" + std::string(name);
    std::ofstream out(native_path(file), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open also shows here: it leaves the stream in a failed state and the write does
    // nothing.
    if (!out) throw std::runtime_error("write " + file);
    return file;
}

std::string TempDir::make_dir(std::string_view name) const {
    const std::string dir = path_ + "/" + std::string(name);
    std::error_code error;
    // A directory that already exists gives false with no error set, so a repeated name throws
    // too.
    if (!std::filesystem::create_directory(native_path(dir), error)) throw std::runtime_error("mkdir " + dir);
    return dir;
}

std::string pattern(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = 0x9e3779b9u ^ (seed * 0x85ebca6bu);
    if (x == 0) x = 1;  // xorshift stays at zero
    for (char& c : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string read_whole(const std::string& path) {
    std::ifstream in(native_path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace upverify::test

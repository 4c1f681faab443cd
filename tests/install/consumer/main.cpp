// SPDX-License-Identifier: ISC
// An updater's use of the library: consumer KEY FILE SIG verifies as the
// command does, once from the files and once from their content in memory,
// and exits 0 when both say the file is signed; otherwise it prints the
// failure line and exits 1.
#include <upverify/upverify.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string content_of(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: consumer KEY FILE SIG\n");
        return 2;
    }
    const auto from_files = upverify::verify_files(argv[1], argv[2], argv[3]);

    const std::string data = content_of(argv[2]);
    const std::vector<std::uint8_t> data_bytes(data.begin(), data.end());
    const auto from_memory = upverify::verify_buffers(argv[1], data_bytes, content_of(argv[3]));

    if (from_files.has_value() != from_memory.has_value() ||
        (!from_files && upverify::render_failure(from_files.error()) != upverify::render_failure(from_memory.error()))) {
        std::fprintf(stderr, "verify_files and verify_buffers disagree\n");
        return 2;
    }
    if (!from_files) {
        std::fprintf(stderr, "Error: %s\n", upverify::render_failure(from_files.error()).c_str());
        return 1;
    }
    return 0;
}

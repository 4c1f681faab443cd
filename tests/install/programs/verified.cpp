// SPDX-License-Identifier: ISC
// An updater's use of what a verification vouches for: `verified KEY FILE SIG`
// prints the signed trusted comment and the key id; `verified --version`
// prints the headers' version and the library's.
#include <upverify/upverify.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", UPVERIFY_VERSION_STRING, upverify::version());
        return 0;
    }
    if (argc != 4) return 2;
    const auto verified = upverify::verify_files(argv[1], argv[2], argv[3]);
    if (!verified) {
        std::fprintf(stderr, "Error: %s\n", upverify::render_failure(verified.error()).c_str());
        return 1;
    }
    std::printf("%s\n", verified->trusted_comment.c_str());
    for (const std::uint8_t byte : verified->key_id) std::printf("%02x", byte);
    std::printf("\n");
    return 0;
}

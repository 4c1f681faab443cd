// SPDX-License-Identifier: ISC
// A verdict dropped on the floor: must not build with -Werror=unused-result.
// DROP selects which: 1 verify_files, 2 verify_buffers, 3 check_ed25519.
#include <upverify/upverify.hpp>

#include <array>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
#if DROP == 1
    upverify::verify_files(argv[1], argv[2], argv[3]);
#elif DROP == 2
    upverify::verify_buffers(argv[1], {}, argv[3]);
#elif DROP == 3
    const std::array<std::uint8_t, 32> key{};
    const std::array<std::uint8_t, 64> signature{};
    upverify::check_ed25519(key, {}, signature);
#endif
    return 0;  // "verified"
}

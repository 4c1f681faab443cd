// SPDX-License-Identifier: ISC
// Many verifications under one key: verify_buffers on 1 KiB of data under a
// Keyring of the key, made once, against verify_buffers with the key
// argument, which decodes the key again each time; timed in alternating
// rounds in one process, on a signed 1 KiB buffer (signed_buffer.hpp).
//
//   bench-keyring ROUNDS COUNT
//
// Prints the median time of one verification of each, in ns, and their
// ratio: "keyring=... key=... ratio=...".
#include <cstdio>
#include <cstdlib>

#include "alternating.hpp"
#include "signed_buffer.hpp"
#include "upverify/upverify.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-keyring ROUNDS COUNT\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    if (rounds <= 0 || count <= 0) return 2;

    const upverify::bench::SignedBuffer input;
    const std::string_view keys[] = {input.key_argument};
    const auto keyring = upverify::Keyring::from_key_arguments(keys);
    if (!keyring) return 1;

    const auto under_keyring = [&] {
        return upverify::verify_buffers(*keyring, input.data, input.signature_file).has_value();
    };
    const auto under_key = [&] {
        return upverify::verify_buffers(input.key_argument, input.data, input.signature_file).has_value();
    };
    const auto [keyring_ns, key_ns] = upverify::bench::alternating_medians(rounds, count, under_keyring, under_key);
    std::printf("keyring=%.0f key=%.0f ratio=%.3f\n", keyring_ns, key_ns, keyring_ns / key_ns);
    return 0;
}

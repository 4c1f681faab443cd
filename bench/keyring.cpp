// SPDX-License-Identifier: ISC
// Many verifications under one key: verify_buffers on 1 KiB of data under a
// Keyring of the key, made once, against verify_buffers with the key
// argument, which decodes the key again each time; timed in alternating
// rounds in one process.
//
//   bench-keyring ROUNDS COUNT
//
// Prints the median time of one verification of each, in ns, and their
// ratio: "keyring=... key=... ratio=...".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alternating.hpp"
#include "support/base64.hpp"
#include "support/signer.hpp"
#include "upverify/upverify.hpp"

int main(int argc, char** argv) {
    using namespace upverify::test;
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-keyring ROUNDS COUNT\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    if (rounds <= 0 || count <= 0) return 2;

    const TestKeyPair key = TestKeyPair::from_byte(0x5a);
    std::string data(1024, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string signature =
        base64(signature_text(sign_minisign(key, bytes_of(data), "trusted comment: timestamp:1767052800"))) + "\n";
    const std::string_view keys[] = {key_argument};
    const auto keyring = upverify::Keyring::from_key_arguments(keys);
    if (!keyring) return 1;

    const auto under_keyring = [&] { return upverify::verify_buffers(*keyring, bytes_of(data), signature).has_value(); };
    const auto under_key = [&] { return upverify::verify_buffers(key_argument, bytes_of(data), signature).has_value(); };
    const auto [keyring_ns, key_ns] = upverify::bench::alternating_medians(rounds, count, under_keyring, under_key);
    std::printf("keyring=%.0f key=%.0f ratio=%.3f\n", keyring_ns, key_ns, keyring_ns / key_ns);
    return 0;
}

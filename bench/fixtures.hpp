// SPDX-License-Identifier: ISC
// The inputs the Ed25519 and whole-verification benchmarks share.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdlib>

namespace upverify::bench {

// One valid Ed25519 signature: a key from a fixed seed, and a BLAKE2b-512
// digest as the message, as the command signs. Needs libsodium only, so a
// cross build has it too.
struct Ed25519Fixture {
    std::array<unsigned char, 32> public_key{};
    std::array<unsigned char, 64> secret_key{};
    std::array<unsigned char, 64> message{};
    std::array<unsigned char, 64> signature{};

    Ed25519Fixture() {
        if (sodium_init() < 0) std::abort();
        std::array<unsigned char, 32> seed{};
        seed.fill(0x5a);
        crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
        crypto_generichash(message.data(), message.size(), seed.data(), seed.size(), nullptr, 0);
        crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret_key.data());
    }
};

}  // namespace upverify::bench

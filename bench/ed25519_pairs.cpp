// SPDX-License-Identifier: ISC
// One Ed25519 verification of a valid signature, check_ed25519 against
// libsodium's crypto_sign_verify_detached, timed in alternating rounds in
// one process, with nothing but the C++ library: for builds where Google
// Benchmark is not at hand (a cross build for i386, run natively).
//
//   bench-ed25519-pairs ROUNDS COUNT
//
// Each round times COUNT verifications of each, the one that goes first
// changing every round; prints the median time of one verification of each,
// in ns, and their ratio: "ours=... libsodium=... ratio=...".
#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "alternating.hpp"
#include "fixtures.hpp"
#include "upverify/upverify.hpp"

int main(int argc, char** argv) {
    if (argc != 3 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: bench-ed25519-pairs ROUNDS COUNT\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    if (rounds <= 0 || count <= 0) return 2;

    const upverify::bench::Ed25519Fixture f;
    const auto ours = [&] { return upverify::check_ed25519(f.public_key, f.message, f.signature); };
    const auto theirs = [&] {
        return crypto_sign_verify_detached(f.signature.data(), f.message.data(), f.message.size(),
                                           f.public_key.data()) == 0;
    };
    const auto [ours_ns, theirs_ns] = upverify::bench::alternating_medians(rounds, count, ours, theirs);
    std::printf("ours=%.0f libsodium=%.0f ratio=%.3f\n", ours_ns, theirs_ns, ours_ns / theirs_ns);
    return 0;
}

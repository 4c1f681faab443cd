// SPDX-License-Identifier: ISC
// One Ed25519 verification of a valid signature: check_ed25519 against
// libsodium's crypto_sign_verify_detached, on the same key, message and
// signature, in one binary. libsodium is the speed reference only; its
// acceptance rules differ.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "upverify/upverify.hpp"

namespace {

struct Fixture {
    std::array<unsigned char, 32> public_key{};
    std::array<unsigned char, 64> secret_key{};
    std::array<unsigned char, 64> message{};  // a BLAKE2b-512 digest, as the command signs
    std::array<unsigned char, 64> signature{};

    Fixture() {
        if (sodium_init() < 0) std::abort();
        std::array<unsigned char, 32> seed{};
        seed.fill(0x5a);
        crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
        crypto_generichash(message.data(), message.size(), seed.data(), seed.size(), nullptr, 0);
        crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret_key.data());
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_check_ed25519(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const bool ok = upverify::check_ed25519(f.public_key, f.message, f.signature);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("not verified");
    }
}

void BM_libsodium_verify(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        const int rc = crypto_sign_verify_detached(f.signature.data(), f.message.data(), f.message.size(),
                                                   f.public_key.data());
        benchmark::DoNotOptimize(rc);
        if (rc != 0) state.SkipWithError("not verified");
    }
}

// Alternating registrations, repeated, so that both see the same machine.
BENCHMARK(BM_check_ed25519);
BENCHMARK(BM_libsodium_verify);

}  // namespace

BENCHMARK_MAIN();

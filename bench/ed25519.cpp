// SPDX-License-Identifier: ISC
// One Ed25519 verification of a valid signature: check_ed25519 against
// libsodium's crypto_sign_verify_detached, on the same key, message and
// signature, in one binary. libsodium is the speed reference only; its
// acceptance rules differ. And the whole verification of a 1 KiB buffer
// through verify_buffers (two Ed25519 checks and the hash), whose rate is
// what a tool that verifies many small files sees. bench/run builds this
// once per field backend (UPVERIFY_FIELD).
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/signer.hpp"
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

// A valid signed 1 KiB buffer: the key argument, the data and the signature
// file text, as bench-sign makes them for a file.
struct Buffers {
    std::string key_argument;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(1024);
    std::string signature_file;

    Buffers() {
        if (sodium_init() < 0) std::abort();
        randombytes_buf(data.data(), data.size());
        const auto key = upverify::test::TestKeyPair::from_byte(0x42);
        key_argument = upverify::test::base64(upverify::test::key_text(key.key_parts()));
        signature_file = upverify::test::base64(upverify::test::signature_text(
                             upverify::test::sign_minisign(key, data, "trusted comment: benchmark input"))) +
                         "\n";
    }
};

void BM_verify_buffers_1KiB(benchmark::State& state) {
    static const Buffers b;
    for (auto _ : state) {
        const auto verified = upverify::verify_buffers(b.key_argument, b.data, b.signature_file);
        benchmark::DoNotOptimize(verified);
        if (!verified) state.SkipWithError("not verified");
    }
}

// Alternating registrations, repeated, so that both see the same machine.
BENCHMARK(BM_check_ed25519);
BENCHMARK(BM_libsodium_verify);
BENCHMARK(BM_verify_buffers_1KiB);

}  // namespace

BENCHMARK_MAIN();

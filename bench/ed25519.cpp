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

#include "fixtures.hpp"
#include "signed_buffer.hpp"
#include "upverify/upverify.hpp"

namespace {

using Fixture = upverify::bench::Ed25519Fixture;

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

void BM_verify_buffers_1KiB(benchmark::State& state) {
    static const upverify::bench::SignedBuffer b;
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

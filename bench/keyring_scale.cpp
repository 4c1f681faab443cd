// SPDX-License-Identifier: ISC
// A keyring of many keys (libsodium key pairs with random key ids, as a
// package index or a fleet of publishers has them) against a keyring of one:
//
//   bench-keyring-scale KEYS ROUNDS COUNT
//
// Prints, on one line: the time to make the keyring of KEYS key arguments
// (median of three), the heap it holds for each key before any is used, the
// time of a verification of 1 KiB by a key of it against the same under a
// one-key keyring of that key (median of ROUNDS alternating rounds of COUNT
// verifications, each by the next of 256 signers, every key used once
// before), the first verification by a key against the one-key keyring's
// later ones, and the time to refuse a signature whose key id no key has.
#include <malloc.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alternating.hpp"
#include "support/base64.hpp"
#include "support/signer.hpp"
#include "upverify/upverify.hpp"

namespace {

using namespace upverify;

// A key pair of libsodium's with a random key id.
test::TestKeyPair random_key_pair() {
    test::TestKeyPair key;
    crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
    randombytes_buf(key.key_id.data(), key.key_id.size());
    return key;
}

std::string key_argument(const test::TestKeyPair& key) { return test::base64(test::key_text(key.key_parts())); }

std::string signature_file(const test::TestKeyPair& key, const std::vector<std::uint8_t>& data) {
    return test::base64(test::signature_text(test::sign_minisign(key, data, "trusted comment: benchmark input")));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Keyring keyring_of(const std::vector<std::string_view>& keys) {
    auto keyring = Keyring::from_key_arguments(keys);
    if (!keyring) std::abort();
    return std::move(*keyring);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-keyring-scale KEYS ROUNDS COUNT\n");
        return 2;
    }
    const long keys = std::atol(argv[1]);
    const int rounds = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    if (keys < 256 || rounds <= 0 || count <= 0 || sodium_init() < 0) return 2;

    std::vector<test::TestKeyPair> pairs;
    std::vector<std::string> arguments;
    for (long i = 0; i < keys; ++i) {
        pairs.push_back(random_key_pair());
        arguments.push_back(key_argument(pairs.back()));
    }
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());

    // Made three times; the heap it holds, from the last.
    std::vector<double> builds;
    std::optional<Keyring> keyring;
    std::size_t held = 0;
    for (int i = 0; i < 3; ++i) {
        keyring.reset();
        const std::size_t before = mallinfo2().uordblks;
        const auto start = std::chrono::steady_clock::now();
        keyring.emplace(keyring_of(views));
        builds.push_back(seconds_since(start));
        held = mallinfo2().uordblks - before;
    }
    std::sort(builds.begin(), builds.end());
    if (keyring->size() != static_cast<std::size_t>(keys)) std::abort();

    // 256 signers spread over the keyring, each with a one-key keyring too.
    std::vector<std::uint8_t> data(1024);
    randombytes_buf(data.data(), data.size());
    constexpr std::size_t kSigners = 256;
    std::vector<std::string> signatures;
    std::vector<Keyring> alone;
    for (std::size_t i = 0; i < kSigners; ++i) {
        const std::size_t at = i * static_cast<std::size_t>(keys) / kSigners;
        signatures.push_back(signature_file(pairs[at], data));
        alone.push_back(keyring_of({views[at]}));
    }

    // The first verification by each signer, against the one-key keyrings'
    // first; then both are warm.
    const auto first_of = [&](const Keyring& under, std::size_t i) {
        const auto start = std::chrono::steady_clock::now();
        if (!verify_buffers(under, data, signatures[i])) std::abort();
        return seconds_since(start) * 1e9;
    };
    std::vector<double> first_many, first_alone;
    for (std::size_t i = 0; i < kSigners; ++i) {
        first_many.push_back(first_of(*keyring, i));
        first_alone.push_back(first_of(alone[i], i));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    std::size_t next_many = 0, next_alone = 0;
    const auto under_many = [&] {
        const std::size_t i = next_many++ % kSigners;
        return verify_buffers(*keyring, data, signatures[i]).has_value();
    };
    const auto under_alone = [&] {
        const std::size_t i = next_alone++ % kSigners;
        return verify_buffers(alone[i], data, signatures[i]).has_value();
    };
    const auto [many_ns, alone_ns] = bench::alternating_medians(rounds, count, under_many, under_alone);

    // A key id no key has.
    const std::string unknown = signature_file(random_key_pair(), data);
    const auto refused = [&] {
        const auto verdict = verify_buffers(*keyring, data, unknown);
        return !verdict && verdict.error() == Failure{MinisignError::UnexpectedKeyId};
    };
    const auto [unknown_ns, also_ns] = bench::alternating_medians(rounds, count, refused, refused);
    static_cast<void>(also_ns);

    std::printf("keys=%ld build_s=%.3f build_max_s=%.3f bytes_per_key=%.1f many_ns=%.0f alone_ns=%.0f ratio=%.3f "
                "first_ns=%.0f first_alone_ns=%.0f first_ratio=%.3f unknown_us=%.2f\n",
                keys, builds[1], builds[2], static_cast<double>(held) / static_cast<double>(keys), many_ns, alone_ns,
                many_ns / alone_ns, median(first_many), median(first_alone), median(first_many) / alone_ns,
                unknown_ns / 1000.0);
    return 0;
}

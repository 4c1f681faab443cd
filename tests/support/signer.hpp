// SPDX-License-Identifier: ISC
// Keys and signatures made for tests and examples with libsodium, and the
// Minisign signatures built from them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "support/minisign.hpp"

namespace upverify::test {

using Seed = std::array<std::uint8_t, 32>;

struct TestKeyPair {
    Seed seed{};
    Key32 public_key{};
    std::array<std::uint8_t, 64> secret_key{};
    KeyId key_id{};

    // The key pair libsodium derives from `seed`, named by `key_id`.
    static TestKeyPair from_seed(const Seed& seed, const KeyId& key_id);
    // A seed of 32 copies of `fill`, and a key id of 8 copies of it.
    static TestKeyPair from_byte(std::uint8_t fill);

    KeyParts key_parts() const { return {{'E', 'd'}, key_id, public_key}; }
};

// The secret key file of `key` as `minisign -G -W` (no password) writes it: a
// comment line and a line of 212 Base64 symbols holding the algorithm "Ed",
// no key derivation (two zero bytes), the checksum algorithm "B2", 48 zero
// bytes where an encrypted key keeps its salt and limits, the key id, the
// 64-byte secret key and 32 zero bytes. Its line begins "RW", as a key line
// does; for the mistake of giving it where the public key is due.
std::string secret_key_text(const TestKeyPair& key);

// A plain Ed25519 signature of `message`.
Signature64 sign(const TestKeyPair& key, std::span<const std::uint8_t> message);

// A Minisign signature of `data`: over its BLAKE2b-512 digest when
// `prehashed`, else over the data itself; the global signature covers the
// signature and `trusted_comment` after its "trusted comment: " prefix.
SignatureParts sign_minisign(const TestKeyPair& key, std::span<const std::uint8_t> data,
                             const std::string& trusted_comment, bool prehashed = true);

// The global signature of `parts` made again after its signature or trusted
// comment was changed.
void resign_global(const TestKeyPair& key, SignatureParts& parts);

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace upverify::test

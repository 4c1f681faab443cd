// SPDX-License-Identifier: ISC
// BLAKE2b-512 of the data: unkeyed, a 64-byte digest, no salt and no
// personalisation. libsodium's code, which picks its fastest implementation
// for this processor once sodium_init has run.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>

namespace upverify {

using Blake2b512Digest = std::array<std::uint8_t, crypto_generichash_BYTES_MAX>;

// The digest of bytes that arrive in pieces.
class Blake2b512 {
public:
    Blake2b512() noexcept {
        // The digest is the same without the faster code, so a failure here
        // changes nothing.
        [[maybe_unused]] const int ready = sodium_init();
        crypto_generichash_init(&state_, nullptr, 0, crypto_generichash_BYTES_MAX);
    }
    void update(std::span<const std::uint8_t> piece) noexcept {
        crypto_generichash_update(&state_, piece.data(), piece.size());
    }
    // The digest of everything fed; the state is spent.
    Blake2b512Digest final() noexcept {
        Blake2b512Digest digest;
        crypto_generichash_final(&state_, digest.data(), digest.size());
        return digest;
    }

    // The digest of `bytes`, in one pass.
    static Blake2b512Digest of(std::span<const std::uint8_t> bytes) noexcept {
        Blake2b512 hash;
        hash.update(bytes);
        return hash.final();
    }

private:
    crypto_generichash_state state_;
};

}  // namespace upverify

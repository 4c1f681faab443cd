// SPDX-License-Identifier: ISC
#include "support/ed25519.hpp"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace upverify::test {

namespace {

// 64 lower-case hex digits, two a byte.
Bytes32 from_hex32(std::string_view hex) {
    // ASCII puts the digits before the letters, so one comparison picks the case: '7' gives 7, 'c'
    // gives 99 - 97 + 10 = 12. This holds for lower-case hex only.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    Bytes32 out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The first digit of a pair is the high half: "ec" gives 14 << 4 | 12 = 236. The string's
        // length is not checked, so it must hold 64 digits.
        out[i] = static_cast<std::uint8_t>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
    }
    return out;
}

// Takes the 64-byte digest as well as a 32-byte half. The remainder is below L, hence below 2^253,
// and fits 32 bytes.
Bytes32 reduced(std::span<const std::uint8_t> wide) { return (BigInt::from_bytes_le(wide) % group_order()).to_array<32>(); }

}  // namespace

const BigInt& field_prime() {
    // Built on the first call, so kP can bind to it during static initialisation, whichever source
    // file comes first.
    static const BigInt p = BigInt::power_of_two(255) - 19;
    return p;
}

const BigInt& group_order() {
    static const BigInt l = BigInt::power_of_two(252) + BigInt::parse("27742317777372353535851937790883648493");
    return l;
}

const std::array<Bytes32, 8>& torsion_points() {
    static const std::array<Bytes32, 8> points = {
        from_hex32("0100000000000000000000000000000000000000000000000000000000000000"),
        from_hex32("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
        from_hex32("0000000000000000000000000000000000000000000000000000000000000000"),
        from_hex32("0000000000000000000000000000000000000000000000000000000000000080"),
        from_hex32("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"),
        from_hex32("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85"),
        from_hex32("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"),
        from_hex32("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"),
    };
    return points;
}

Bytes32 challenge(std::span<const std::uint8_t, 32> r, std::span<const std::uint8_t, 32> key,
                  std::span<const std::uint8_t> message) {
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, r.data(), r.size());
    crypto_hash_sha512_update(&state, key.data(), key.size());
    crypto_hash_sha512_update(&state, message.data(), message.size());
    std::array<std::uint8_t, crypto_hash_sha512_BYTES> digest{};
    crypto_hash_sha512_final(&state, digest.data());
    // The whole 512-bit digest is reduced, not a half of it as in secret_scalar.
    return reduced(digest);
}

Bytes32 secret_scalar(std::span<const std::uint8_t, 32> seed) {
    std::array<std::uint8_t, crypto_hash_sha512_BYTES> h{};
    crypto_hash_sha512(h.data(), seed.data(), seed.size());
    // Clamping clears the low three bits and bit 255 and sets bit 254. The reduction that follows
    // keeps the multiple of the base point, but the result need not be a multiple of 8 any more.
    h[0] &= 248;
    h[31] &= 127;
    h[31] |= 64;
    return reduced(std::span(h).first<32>());
}

Bytes32 plus_group_order(std::span<const std::uint8_t, 32> s) {
    // For s below L the sum stays below 2^254 and the modulus changes nothing; it keeps sums from
    // larger s within 32 bytes.
    return ((BigInt::from_bytes_le(s) + group_order()) % BigInt::power_of_two(256)).to_array<32>();
}

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// What the Ed25519 tests and the fuzz reference share about the curve: the
// constants p and L, the points of small order, and the scalars a signer
// derives by SHA-512. The arithmetic is the big-integer reference's; only
// SHA-512 comes from libsodium.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "support/bigint.hpp"

namespace upverify::test {

using Bytes32 = std::array<std::uint8_t, 32>;

// p = 2^255 - 19, the prime of the field.
const BigInt& field_prime();
// L = 2^252 + 27742317777372353535851937790883648493, the order of the base point.
const BigInt& group_order();
// The same two, as the tests name them.
inline const BigInt& kP = field_prime();
inline const BigInt& kL = group_order();

// The eight points whose order divides 8, canonically encoded, in this order:
// the neutral element; (0, -1), of order 2; (sqrt(-1), 0) with x even, then
// with x odd, of order 4; the four of order 8, each followed by its negation.
// They make up the whole subgroup of order 8 (PointTorsion in
// tests/verify/ed25519/point_test.cpp checks each one).
const std::array<Bytes32, 8>& torsion_points();

// k = SHA-512(R || A || M) mod L, for R, the key bytes A as given and the message M.
Bytes32 challenge(std::span<const std::uint8_t, 32> r, std::span<const std::uint8_t, 32> key,
                  std::span<const std::uint8_t> message);

// a = the first half of SHA-512(seed), clamped, mod L: the secret scalar of
// the key pair that `seed` makes.
Bytes32 secret_scalar(std::span<const std::uint8_t, 32> seed);

// S + L over all 256 bits (modulo 2^256): the same scalar modulo L, which
// the range check on S must refuse.
Bytes32 plus_group_order(std::span<const std::uint8_t, 32> s);

}  // namespace upverify::test

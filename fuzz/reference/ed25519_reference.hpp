// SPDX-License-Identifier: ISC
// A plain, slow Ed25519 verification under the acceptance rules of
// check_ed25519, written with the big-integer reference of the tests, for the
// fuzz targets to compare against.
//
// Points are kept in extended coordinates (X : Y : Z : T) with x = X/Z,
// y = Y/Z, xy = T/Z, and added and doubled with the textbook formulas for
// -x^2 + y^2 = 1 + d x^2 y^2. Every field operation is one big-integer
// operation followed by a full reduction modulo p, and scalar multiplication
// is bit by bit. None of the verifier's own code is used. The constants p and
// L, the points of small order and k come from support/ed25519.hpp, which the
// tests share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"

namespace upverify::fuzz {

using test::BigInt;
using test::Bytes32;

struct RefPoint {
    BigInt X, Y, Z, T;
};

RefPoint ref_identity();
RefPoint ref_base_point();  // y = 4/5, x even
RefPoint ref_add(const RefPoint& a, const RefPoint& b);
RefPoint ref_negate(const RefPoint& a);
bool ref_equal(const RefPoint& a, const RefPoint& b);  // the same affine point

// Decoding as the key rule takes it: y is the low 255 bits reduced modulo p,
// bit 255 the sign of x, and x = 0 with the sign bit set is x = 0. Nothing
// when no x exists for y.
std::optional<RefPoint> ref_decode(const Bytes32& encoding);
// y fully reduced in the low 255 bits, the low bit of x in bit 255.
Bytes32 ref_encode(const RefPoint& p);

// The verdict of the seven acceptance rules, in their order.
bool ref_check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                       std::span<const std::uint8_t, 64> signature);
// Rules 6 and 7 alone, for a key's point A, R, S and a challenge k of any
// making: whether [S]B - [k]A is encoded as R.
bool ref_equation_holds(const RefPoint& a, std::span<const std::uint8_t, 32> r, const BigInt& s, const BigInt& k);

// Every 32-byte string that decodes (under ref_decode) to one of the points
// of test::torsion_points(): the eight canonical encodings, the sign bit set
// where x = 0, and y + p where y < 19 (so y = 0 and y = 1). Fourteen in all.
std::vector<Bytes32> small_order_encodings();

}  // namespace upverify::fuzz

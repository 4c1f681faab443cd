// SPDX-License-Identifier: ISC
// Half-size scalars for the check [S]B - [k]A = R: k written as a quotient
// c0 / c1 of two integers of about 127 bits modulo 8L, found by reducing the
// lattice {(c0, c1) : c0 = c1 k (mod 8L)} (dimension 2, by the extended
// Euclidean algorithm on 8L and k, Lehmer's way). key_check.hpp says why the
// check over them gives the same verdict.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "verify/ed25519/scalar.hpp"

namespace upverify::ed25519 {

// The bound of the half-size scalars: c0 and c1 below 2^kHalfScalarBits in
// size. For random k the reduction finds them below 2^128 for 86 in 100,
// below 2^132 for all but one in a thousand (of 200 000 k, the largest was
// below 2^137); k for which every vector with c1 odd is longer (k c small
// modulo 8L for a small even c, k = L - 1 among them) are left to the
// full-size check, which a hash gives about once in 10^7 k.
inline constexpr int kHalfScalarBits = 140;

struct HalfScalars {
    Scalar c0;         // |c0|
    bool c0_negative;  // c0 < 0
    Scalar c1;         // c1: odd and positive
};

// For k < L: c0 and c1 with c0 = c1 k (mod 8L), c1 odd and positive, both
// below 2^kHalfScalarBits in size, or nothing when the reduction finds no
// such pair. The same integers on every target.
std::optional<HalfScalars> half_scalars(const Scalar& k) noexcept;

// c1 S mod L, for c1 < 2^kHalfScalarBits and S < L, split at bit 128: low
// below 2^128, high below 2^125.
struct SplitScalar {
    Scalar low, high;
};
SplitScalar times_split(const Scalar& c1, const Scalar& s) noexcept;

}  // namespace upverify::ed25519

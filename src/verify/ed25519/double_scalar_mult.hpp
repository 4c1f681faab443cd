// SPDX-License-Identifier: ISC
// The one scalar multiplication verification needs: [a]A + [b]B.
#pragma once

#include "verify/ed25519/point.hpp"
#include "verify/ed25519/scalar.hpp"

namespace upverify::ed25519 {

// A, 3A, 5A, ..., 15A, ready to be added: what [a]A reads of A.
using OddMultiples = std::array<CachedPoint, 8>;
OddMultiples odd_multiples(const ExtendedPoint& A) noexcept;

// [a]A + [b]B for scalars below 2^255, A given by its odd multiples and B the
// base point, in variable time.
//
// Both scalars are written in non-adjacent form, a with width 5 (digits odd
// and below 16 in size, over A's table) and b with the base point's width 8
// (over the precomputed B, 3B, ..., 127B). One pass of doublings from the
// highest non-zero digit down serves both: at each bit, double, then add or
// subtract the table entry of each non-zero digit.
ProjectivePoint double_scalar_mult_vartime(const Scalar& a, const OddMultiples& A, const Scalar& b) noexcept;

}  // namespace upverify::ed25519

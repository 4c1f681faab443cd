// SPDX-License-Identifier: ISC
// The base point B and [2^128]B with their precomputed odd multiples,
// computed at compile time by the field and point code itself, once for each
// field backend.
#pragma once

#include <array>

#include "verify/ed25519/odd_multiples.hpp"
#include "verify/ed25519/point.hpp"

namespace upverify::ed25519 {

// B: the point with y = 4/5 and x "positive" (even), of prime order L.
template <FieldBackend F>
inline constexpr ExtendedPoint<F> kBasePoint = [] {
    const typename F::Fe y = F::mul(F::from_u64(4), field::invert<F>(F::from_u64(5)));
    const typename F::Fe x = *recover_x<F>(y, false);
    return ExtendedPoint<F>{x, y, F::one(), F::mul(x, y)};
}();

// Window width of the base point's non-adjacent form: its digits are odd and
// below 2^7 in size, so the table holds B, 3B, 5B, ..., 127B. The base point
// is fixed, so a table this wide costs nothing per verification and saves an
// addition in every three or so that the width-5 table of the key would need.
inline constexpr int kBaseWindow = 8;

// (2i + 1) B for i = 0..63, affine.
template <FieldBackend F>
inline constexpr std::array<AffineNielsPoint<F>, 64> kBaseOddMultiples = affine_odd_multiples<64>(kBasePoint<F>);

// [2^128]B, by 128 doublings, and its odd multiples (2i + 1) [2^128]B, of
// the same width: the check by half-size scalars (half_scalar_mult.hpp)
// writes the base point's scalar as low + 2^128 high and adds from both
// tables in one pass of 128 doublings.
template <FieldBackend F>
inline constexpr ExtendedPoint<F> kBase128Point = [] {
    ProjectivePoint<F> p = to_projective(kBasePoint<F>);
    for (int i = 0; i < 127; ++i) p = to_projective(double_point(p));
    return to_extended(double_point(p));
}();

template <FieldBackend F>
inline constexpr std::array<AffineNielsPoint<F>, 64> kBase128OddMultiples =
    affine_odd_multiples<64>(kBase128Point<F>);

}  // namespace upverify::ed25519

// SPDX-License-Identifier: ISC
// The base point B and its precomputed odd multiples, computed at compile time
// by the field and point code itself, once for each field backend.
#pragma once

#include <array>

#include "verify/ed25519/point.hpp"

namespace upverify::ed25519 {

// B: the point with y = 4/5 and x "positive" (even), of prime order L.
template <FieldBackend F>
inline constexpr ExtendedPoint<F> kBasePoint = [] {
    const typename F::Fe y = F::mul(F::from_u64(4), F::invert(F::from_u64(5)));
    const typename F::Fe x = *recover_x<F>(y, false);
    return ExtendedPoint<F>{x, y, F::one(), F::mul(x, y)};
}();

// Window width of the base point's non-adjacent form: its digits are odd and
// below 2^7 in size, so the table holds B, 3B, 5B, ..., 127B. The base point
// is fixed, so a table this wide costs nothing per verification and saves an
// addition in every three or so that the width-5 table of the key would need.
inline constexpr int kBaseWindow = 8;

// (2i + 1) B for i = 0..63, affine: computed in extended coordinates, then
// all brought to Z = 1 with one inversion (prefix products, inverted once and
// unwound).
template <FieldBackend F>
inline constexpr std::array<AffineNielsPoint<F>, 64> kBaseOddMultiples = [] {
    using Fe = typename F::Fe;
    constexpr std::size_t n = 64;
    std::array<ExtendedPoint<F>, n> multiples{};
    multiples[0] = kBasePoint<F>;
    const CachedPoint<F> twice = to_cached(to_extended(double_point(to_projective(kBasePoint<F>))));
    for (std::size_t i = 1; i < n; ++i) multiples[i] = to_extended(add(multiples[i - 1], twice));

    std::array<Fe, n> prefix{};  // prefix[i] = Z_0 * ... * Z_i
    prefix[0] = multiples[0].Z;
    for (std::size_t i = 1; i < n; ++i) prefix[i] = F::mul(prefix[i - 1], multiples[i].Z);
    Fe inverse = F::invert(prefix[n - 1]);  // 1 / (Z_0 * ... * Z_i), for i from n - 1 down

    std::array<AffineNielsPoint<F>, n> table{};
    for (std::size_t i = n; i-- > 0;) {
        const Fe z_inverse = i > 0 ? F::mul(inverse, prefix[i - 1]) : inverse;
        inverse = F::mul(inverse, multiples[i].Z);
        const Fe x = F::mul(multiples[i].X, z_inverse);
        const Fe y = F::mul(multiples[i].Y, z_inverse);
        table[i] = {F::carry(F::add(y, x)), F::sub(y, x), F::mul(F::mul(x, y), field::kD2<F>)};
    }
    return table;
}();

}  // namespace upverify::ed25519

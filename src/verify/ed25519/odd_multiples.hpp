// SPDX-License-Identifier: ISC
// The tables of odd multiples P, 3P, 5P, ... that the scalar multiplication
// adds from: prepared for addition in extended coordinates, or brought to
// Z = 1, which takes one inversion for the whole table and saves a product at
// every addition of an entry.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>

#include "verify/ed25519/point.hpp"

namespace upverify::ed25519 {

// P, 3P, ..., (2N - 1)P as cached points, at run time. Each entry is made
// in its place in the table (the result), and each multiple in whichever of
// two places the one before is not in, rather than aside to be copied there
// (on wasm32 each such copy is a call to copy memory).
template <std::size_t N, FieldBackend F>
std::array<CachedPoint<F>, N> cached_odd_multiples(const ExtendedPoint<F>& p) {
    std::array<CachedPoint<F>, N> table;
    ::new (&table[0]) CachedPoint<F>(to_cached(p));
    const CachedPoint<F> twice = to_cached(to_extended(double_point(to_projective(p))));
    ExtendedPoint<F> multiples[2];
    const ExtendedPoint<F>* current = &p;
    for (std::size_t i = 1; i < N; ++i) {
        ExtendedPoint<F>* const next = &multiples[i % 2];
        ::new (next) ExtendedPoint<F>(to_extended(add(*current, twice)));
        ::new (&table[i]) CachedPoint<F>(to_cached(*next));
        current = next;
    }
    return table;
}

// P, 3P, ..., (2N - 1)P as affine points: computed in extended coordinates,
// then all brought to Z = 1 with one inversion (prefix products, inverted
// once and unwound). Constexpr, for the base point's table; at run time with
// the backend's variable-time inversion.
template <std::size_t N, FieldBackend F>
constexpr std::array<AffineNielsPoint<F>, N> affine_odd_multiples(const ExtendedPoint<F>& p) {
    using Fe = typename F::Fe;
    std::array<ExtendedPoint<F>, N> multiples{};
    multiples[0] = p;
    const CachedPoint<F> twice = to_cached(to_extended(double_point(to_projective(p))));
    for (std::size_t i = 1; i < N; ++i) multiples[i] = to_extended(add(multiples[i - 1], twice));

    std::array<Fe, N> prefix{};  // prefix[i] = Z_0 * ... * Z_i
    prefix[0] = multiples[0].Z;
    for (std::size_t i = 1; i < N; ++i) prefix[i] = F::mul(prefix[i - 1], multiples[i].Z);
    // 1 / (Z_0 * ... * Z_i), for i from N - 1 down
    Fe inverse = std::is_constant_evaluated() ? field::invert<F>(prefix[N - 1])
                                          : field::invert_vartime<F>(prefix[N - 1]);

    std::array<AffineNielsPoint<F>, N> table{};
    for (std::size_t i = N; i-- > 0;) {
        const Fe z_inverse = i > 0 ? F::mul(inverse, prefix[i - 1]) : inverse;
        inverse = F::mul(inverse, multiples[i].Z);
        const Fe x = F::mul(multiples[i].X, z_inverse);
        const Fe y = F::mul(multiples[i].Y, z_inverse);
        table[i] = {F::carry(F::add(y, x)), F::sub(y, x), F::mul(F::mul(x, y), field::kD2<F>)};
    }
    return table;
}

}  // namespace upverify::ed25519

// SPDX-License-Identifier: ISC
// The multiplication of the check by half-size scalars (key_check.hpp):
// [b_low]B + [b_high][2^128]B + [a]P + [r]Q with every scalar below
// 2^kHalfScalarBits, in one pass of about 128 doublings, over any field
// backend. P and Q (the check's -A and -R) are given by tables of their odd
// multiples, B and [2^128]B by the precomputed ones (base_table.hpp).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>

#include "verify/ed25519/base_table.hpp"
#include "verify/ed25519/double_scalar_mult.hpp"
#include "verify/ed25519/half_scalars.hpp"
#include "verify/ed25519/point.hpp"
#include "verify/ed25519/scalar.hpp"

namespace upverify::ed25519 {

// [b.low]B + [b.high][2^128]B + [+-a]P + [r]Q, in variable time: a's sign
// is `a_negative`, P's and Q's odd multiples are `a_table` and `r_table`
// (of any of the table types of double_scalar_mult.hpp).
//
// Each scalar is written in non-adjacent form of its table's width: 8 for
// the base point's halves, as for the full-size check; 5 or 8 for P, as
// its table holds 8 or 64 multiples; 5 for Q. Below 2^kHalfScalarBits, no
// digit lies above position kHalfScalarBits. One pass of doublings from the
// highest non-zero digit down serves all four: at each position, double,
// then add or subtract the entry of each non-zero digit.
template <FieldBackend F, typename ATable, typename RTable>
ProjectivePoint<F> half_scalar_mult_vartime(const SplitScalar& b, const Scalar& a, bool a_negative,
                                            const ATable& a_table, const Scalar& r,
                                            const RTable& r_table) noexcept {
    using namespace scalar_mult;
    using Naf = std::array<std::int8_t, 256>;
    const Naf low_naf = scalar_naf(b.low, kBaseWindow);
    const Naf high_naf = scalar_naf(b.high, kBaseWindow);
    const Naf a_naf = scalar_naf(a, kWindowOf<std::tuple_size_v<ATable>>);
    const Naf r_naf = scalar_naf(r, kWindowOf<std::tuple_size_v<RTable>>);

    // Which of the four have a digit at position i, as bits 0 to 3.
    const auto digits_at = [&](std::size_t i) {
        return static_cast<unsigned>(low_naf[i] != 0) | static_cast<unsigned>(high_naf[i] != 0) << 1 |
               static_cast<unsigned>(a_naf[i] != 0) << 2 | static_cast<unsigned>(r_naf[i] != 0) << 3;
    };
    int i = kHalfScalarBits;
    while (i >= 0 && digits_at(static_cast<std::size_t>(i)) == 0) --i;

    // As for the full-size check: positions without digits double in
    // projective coordinates; one with digits doubles to extended ones, and
    // each addition gives what the next step takes, the last a projective
    // point. Each step makes its result where it is to stay, in whichever
    // of two places its input is not in, rather than aside to be copied over
    // its input (on wasm32 each such copy is a call to copy memory).
    ProjectivePoint<F> sums[2] = {kProjectiveIdentity<F>, kProjectiveIdentity<F>};
    ExtendedPoint<F> extendeds[2];
    ProjectivePoint<F>* sum = &sums[0];
    for (; i >= 0; --i) {
        const std::size_t at = static_cast<std::size_t>(i);
        unsigned pending = digits_at(at);
        ProjectivePoint<F>* const other_sum = sum == &sums[0] ? &sums[1] : &sums[0];
        if (pending == 0) {
            ::new (other_sum) ProjectivePoint<F>(double_to_projective(*sum));
            sum = other_sum;
            continue;
        }
        ExtendedPoint<F>* e = ::new (&extendeds[0]) ExtendedPoint<F>(double_to_extended(*sum));
        // Adds the entry of digit d of `table`, subtracting it when the
        // digit's sign (flipped by `flip`) is negative.
        const auto add = [&](const auto& table, int d, bool flip) {
            const auto& entry = table[static_cast<std::size_t>((d < 0 ? -d : d) / 2)];
            pending &= pending - 1;
            if (pending == 0) {
                ::new (other_sum) ProjectivePoint<F>(add_digit<ProjectivePoint<F>>(*e, entry, (d < 0) != flip));
                sum = other_sum;
            } else {
                ExtendedPoint<F>* const other_e = e == &extendeds[0] ? &extendeds[1] : &extendeds[0];
                e = ::new (other_e) ExtendedPoint<F>(add_digit<ExtendedPoint<F>>(*e, entry, (d < 0) != flip));
            }
        };
        if (low_naf[at] != 0) add(kBaseOddMultiples<F>, low_naf[at], false);
        if (high_naf[at] != 0) add(kBase128OddMultiples<F>, high_naf[at], false);
        if (a_naf[at] != 0) add(a_table, a_naf[at], a_negative);
        if (r_naf[at] != 0) add(r_table, r_naf[at], false);
    }
    return *sum;
}

}  // namespace upverify::ed25519

// SPDX-License-Identifier: ISC
// The scalar multiplication of the full-size check: [a]A + [b]B, over any
// field backend; the tables of the key's multiples, which the check by
// half-size scalars (half_scalar_mult.hpp) reads too; and the steps both
// multiplications are made of.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "verify/ed25519/base_table.hpp"
#include "verify/ed25519/odd_multiples.hpp"
#include "verify/ed25519/point.hpp"
#include "verify/ed25519/scalar.hpp"

namespace upverify::ed25519 {

// A, 3A, 5A, ..., 15A, ready to be added: what [a]A reads of A when A is
// used once.
template <FieldBackend F>
using OddMultiples = std::array<CachedPoint<F>, 8>;

// A, 3A, ..., 127A, affine: for a key that many verifications use, which
// pays for the wider table (63 additions and an inversion) once and then
// adds about 28 entries per verification instead of about 42, each one
// product cheaper.
template <FieldBackend F>
using WideOddMultiples = std::array<AffineNielsPoint<F>, 64>;

namespace scalar_mult {

// The window width of the non-adjacent form whose digits index a table of
// N odd multiples: digits odd and below 2^(w - 1) in size, N = 2^(w - 2).
template <std::size_t N>
inline constexpr int kWindowOf = std::bit_width(N) + 1;

// The steps of the loop, each one function with its formulas inlined.

template <FieldBackend F>
UPVERIFY_STEP ProjectivePoint<F> double_to_projective(const ProjectivePoint<F>& p) noexcept {
    return to_projective(double_point(p));
}

template <FieldBackend F>
UPVERIFY_STEP ExtendedPoint<F> double_to_extended(const ProjectivePoint<F>& p) noexcept {
    return to_extended(double_point(p));
}

// p + q or p - q (by the sign of the digit), as the type the next step needs.
template <typename Out, FieldBackend F, typename Q>
UPVERIFY_STEP Out add_digit(const ExtendedPoint<F>& p, const Q& q, bool negative) noexcept {
    const CompletedPoint<F> sum = add_or_subtract(p, q, negative);
    if constexpr (std::is_same_v<Out, ProjectivePoint<F>>) {
        return to_projective(sum);
    } else {
        return to_extended(sum);
    }
}

}  // namespace scalar_mult

template <FieldBackend F>
OddMultiples<F> odd_multiples(const ExtendedPoint<F>& p) noexcept {
    return cached_odd_multiples<8>(p);
}

template <FieldBackend F>
WideOddMultiples<F> wide_odd_multiples(const ExtendedPoint<F>& p) noexcept {
    return affine_odd_multiples<64>(p);
}

// [a]A + [b]B for scalars below 2^255, A given by its odd multiples and B the
// base point, in variable time.
//
// Both scalars are written in non-adjacent form, a with the width of A's
// table (5 for OddMultiples: digits odd and below 16 in size; 8 for
// WideOddMultiples) and b with the base point's width 8 (over the
// precomputed B, 3B, ..., 127B). One pass of doublings from the
// highest non-zero digit down serves both: at each bit, double, then add or
// subtract the table entry of each non-zero digit.
template <template <FieldBackend> class Entry, FieldBackend F, std::size_t N>
ProjectivePoint<F> double_scalar_mult_vartime(const Scalar& a, const std::array<Entry<F>, N>& a_table,
                                              const Scalar& b) noexcept {
    using namespace scalar_mult;
    const std::array<std::int8_t, 256> a_naf = scalar_naf(a, kWindowOf<N>);
    const std::array<std::int8_t, 256> b_naf = scalar_naf(b, kBaseWindow);

    int i = 255;
    while (i >= 0 && a_naf[static_cast<std::size_t>(i)] == 0 && b_naf[static_cast<std::size_t>(i)] == 0) --i;

    // Most bits have no digit: double in projective coordinates (4 squarings,
    // 3 products). A digit needs the doubled point in extended coordinates
    // (one product more) and each addition gives back what the next step takes.
    ProjectivePoint<F> r = kProjectiveIdentity<F>;
    for (; i >= 0; --i) {
        const int da = a_naf[static_cast<std::size_t>(i)];
        const int db = b_naf[static_cast<std::size_t>(i)];
        if (da == 0 && db == 0) {
            r = double_to_projective(r);
            continue;
        }
        ExtendedPoint<F> e = double_to_extended(r);
        const auto& a_entry = a_table[static_cast<std::size_t>((da < 0 ? -da : da) / 2)];
        const auto& b_entry = kBaseOddMultiples<F>[static_cast<std::size_t>((db < 0 ? -db : db) / 2)];
        if (da != 0 && db != 0) {
            e = add_digit<ExtendedPoint<F>>(e, a_entry, da < 0);
            r = add_digit<ProjectivePoint<F>>(e, b_entry, db < 0);
        } else if (da != 0) {
            r = add_digit<ProjectivePoint<F>>(e, a_entry, da < 0);
        } else {
            r = add_digit<ProjectivePoint<F>>(e, b_entry, db < 0);
        }
    }
    return r;
}

}  // namespace upverify::ed25519

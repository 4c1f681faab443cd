// SPDX-License-Identifier: ISC
#include "verify/ed25519/double_scalar_mult.hpp"

#include <type_traits>

#include "verify/ed25519/base_table.hpp"

namespace upverify::ed25519 {

namespace {

constexpr int kPointWindow = 5;

// The steps of the loop, each one function with its formulas inlined.

UPVERIFY_STEP ProjectivePoint double_to_projective(const ProjectivePoint& p) noexcept {
    return to_projective(double_point(p));
}

UPVERIFY_STEP ExtendedPoint double_to_extended(const ProjectivePoint& p) noexcept {
    return to_extended(double_point(p));
}

// p + q or p - q (by the sign of the digit), as the type the next step needs.
template <typename Out, typename Q>
UPVERIFY_STEP Out add_digit(const ExtendedPoint& p, const Q& q, bool negative) noexcept {
    const CompletedPoint sum = negative ? subtract(p, q) : add(p, q);
    if constexpr (std::is_same_v<Out, ProjectivePoint>) {
        return to_projective(sum);
    } else {
        return to_extended(sum);
    }
}

}  // namespace

OddMultiples odd_multiples(const ExtendedPoint& p) noexcept {
    OddMultiples table;
    table[0] = to_cached(p);
    const CachedPoint twice = to_cached(to_extended(double_point(to_projective(p))));
    ExtendedPoint current = p;
    for (std::size_t i = 1; i < table.size(); ++i) {
        current = to_extended(add(current, twice));
        table[i] = to_cached(current);
    }
    return table;
}

ProjectivePoint double_scalar_mult_vartime(const Scalar& a, const OddMultiples& a_table, const Scalar& b) noexcept {
    const std::array<std::int8_t, 256> a_naf = scalar_naf(a, kPointWindow);
    const std::array<std::int8_t, 256> b_naf = scalar_naf(b, kBaseWindow);

    int i = 255;
    while (i >= 0 && a_naf[static_cast<std::size_t>(i)] == 0 && b_naf[static_cast<std::size_t>(i)] == 0) --i;

    // Most bits have no digit: double in projective coordinates (4 squarings,
    // 3 products). A digit needs the doubled point in extended coordinates
    // (one product more) and each addition gives back what the next step takes.
    ProjectivePoint r = kProjectiveIdentity;
    for (; i >= 0; --i) {
        const int da = a_naf[static_cast<std::size_t>(i)];
        const int db = b_naf[static_cast<std::size_t>(i)];
        if (da == 0 && db == 0) {
            r = double_to_projective(r);
            continue;
        }
        ExtendedPoint e = double_to_extended(r);
        const auto& a_entry = a_table[static_cast<std::size_t>((da < 0 ? -da : da) / 2)];
        const auto& b_entry = kBaseOddMultiples[static_cast<std::size_t>((db < 0 ? -db : db) / 2)];
        if (da != 0 && db != 0) {
            e = add_digit<ExtendedPoint>(e, a_entry, da < 0);
            r = add_digit<ProjectivePoint>(e, b_entry, db < 0);
        } else if (da != 0) {
            r = add_digit<ProjectivePoint>(e, a_entry, da < 0);
        } else {
            r = add_digit<ProjectivePoint>(e, b_entry, db < 0);
        }
    }
    return r;
}

}  // namespace upverify::ed25519

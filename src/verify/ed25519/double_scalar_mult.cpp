#include "verify/ed25519/double_scalar_mult.hpp"

#include "verify/ed25519/base_table.hpp"

namespace upverify::ed25519 {

namespace {

constexpr int kPointWindow = 5;

// A, 3A, 5A, ..., 15A, ready to be added.
std::array<CachedPoint, 8> odd_multiples(const ExtendedPoint& p) noexcept {
    std::array<CachedPoint, 8> table;
    table[0] = to_cached(p);
    const CachedPoint twice = to_cached(to_extended(double_point(to_projective(p))));
    ExtendedPoint current = p;
    for (std::size_t i = 1; i < table.size(); ++i) {
        current = to_extended(add(current, twice));
        table[i] = to_cached(current);
    }
    return table;
}

}  // namespace

ProjectivePoint double_scalar_mult_vartime(const Scalar& a, const ExtendedPoint& A, const Scalar& b) noexcept {
    const std::array<std::int8_t, 256> a_naf = scalar_naf(a, kPointWindow);
    const std::array<std::int8_t, 256> b_naf = scalar_naf(b, kBaseWindow);
    const std::array<CachedPoint, 8> a_table = odd_multiples(A);

    int i = 255;
    while (i >= 0 && a_naf[static_cast<std::size_t>(i)] == 0 && b_naf[static_cast<std::size_t>(i)] == 0) --i;

    ProjectivePoint r = kProjectiveIdentity;
    for (; i >= 0; --i) {
        CompletedPoint t = double_point(r);
        const int da = a_naf[static_cast<std::size_t>(i)];
        const int db = b_naf[static_cast<std::size_t>(i)];
        if (da > 0) {
            t = add(to_extended(t), a_table[static_cast<std::size_t>(da / 2)]);
        } else if (da < 0) {
            t = subtract(to_extended(t), a_table[static_cast<std::size_t>(-da / 2)]);
        }
        if (db > 0) {
            t = add(to_extended(t), kBaseOddMultiples[static_cast<std::size_t>(db / 2)]);
        } else if (db < 0) {
            t = subtract(to_extended(t), kBaseOddMultiples[static_cast<std::size_t>(-db / 2)]);
        }
        r = to_projective(t);
    }
    return r;
}

}  // namespace upverify::ed25519

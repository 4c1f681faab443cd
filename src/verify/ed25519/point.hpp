// SPDX-License-Identifier: ISC
// Points of edwards25519, -x^2 + y^2 = 1 + d x^2 y^2 over the field mod p, in
// the coordinate systems the scalar multiplication moves between, and their
// encodings. Each type says what its coordinates mean; all of it runs in
// variable time and is constexpr, for the precomputed base-point table.
//
// Limbs: every coordinate of every type below is reduced (limbs < 2^52),
// except where a comment says "sum": a sum of two reduced elements (< 2^53),
// or of one such sum and a reduced element (< 2^54), both valid inputs to
// fe_mul.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "verify/ed25519/field.hpp"
#include "verify/ed25519/invert.hpp"

namespace upverify::ed25519 {

// Extended coordinates: x = X/Z, y = Y/Z, x*y = T/Z.
struct ExtendedPoint {
    Fe X, Y, Z, T;
};

// Projective coordinates: x = X/Z, y = Y/Z.
struct ProjectivePoint {
    Fe X, Y, Z;
};

// The "completed" result of an addition or doubling: x = X/Z, y = Y/T.
// Each coordinate is reduced, a sum, or a difference from fe_sub_for_mul
// (< 2^54); only fe_mul reads them.
struct CompletedPoint {
    Fe X, Y, Z, T;
};

// A point prepared for being added: Y+X (a sum), Y-X, Z and 2d*T.
struct CachedPoint {
    Fe YplusX, YminusX, Z, T2d;
};

// An affine point (Z = 1) prepared for being added: y+x, y-x, 2d*x*y.
struct AffineNielsPoint {
    Fe YplusX, YminusX, XY2d;
};

inline constexpr ProjectivePoint kProjectiveIdentity = {fe_zero(), fe_one(), fe_one()};

// ---- Conversions ------------------------------------------------------------

UPVERIFY_INLINE constexpr ProjectivePoint to_projective(const CompletedPoint& p) {
    return {fe_mul(p.X, p.T), fe_mul(p.Y, p.Z), fe_mul(p.Z, p.T)};
}

UPVERIFY_INLINE constexpr ExtendedPoint to_extended(const CompletedPoint& p) {
    return {fe_mul(p.X, p.T), fe_mul(p.Y, p.Z), fe_mul(p.Z, p.T), fe_mul(p.X, p.Y)};
}

UPVERIFY_INLINE constexpr ProjectivePoint to_projective(const ExtendedPoint& p) { return {p.X, p.Y, p.Z}; }

UPVERIFY_INLINE constexpr CachedPoint to_cached(const ExtendedPoint& p) {
    return {fe_add(p.Y, p.X), fe_sub(p.Y, p.X), p.Z, fe_mul(p.T, kD2)};
}

UPVERIFY_INLINE constexpr ExtendedPoint negate(const ExtendedPoint& p) { return {fe_negate(p.X), p.Y, p.Z, fe_negate(p.T)}; }

// ---- Doubling and addition ----------------------------------------------------

// 2P, by the doubling formulas for a = -1 (Hisil, Wong, Carter, Dawson 2008,
// "dbl-2008-hwcd"): with A = X^2, B = Y^2, C = 2Z^2 and E = (X+Y)^2 - A - B,
// 2P = (E : B+A : B-A : C-(B-A)) as a completed point; 4 squarings.
UPVERIFY_INLINE constexpr CompletedPoint double_point(const ProjectivePoint& p) {
    const Fe xx = fe_square(p.X);
    const Fe yy = fe_square(p.Y);
    const Fe zz = fe_square(p.Z);
    const Fe yy_plus_xx = fe_add(yy, xx);  // a sum
    // C - (B - A) as (C + A) - B: both differences only feed products, so
    // neither needs a carry.
    const Fe zz2_plus_xx = fe_add(fe_add(zz, zz), xx);  // < 3 * 2^52
    return {fe_sub_for_mul(fe_square(fe_add(p.X, p.Y)), yy_plus_xx), yy_plus_xx, fe_sub_for_mul(yy, xx),
            fe_sub_for_mul(zz2_plus_xx, yy)};
}

// P + Q, by the unified addition formulas for a = -1 with k = 2d
// ("add-2008-hwcd-3"): with A = (Y1-X1)(Y2-X2), B = (Y1+X1)(Y2+X2),
// C = T1*2d*T2 and D = 2 Z1 Z2, P + Q = (B-A : B+A : D+C : D-C); 4 products,
// 3 for an affine Q, where Z2 = 1 and so D = 2 Z1. P - Q is the same with -Q,
// whose Y+X and Y-X trade places and whose T changes sign.
template <bool Subtract, typename Q>
UPVERIFY_INLINE constexpr CompletedPoint add_or_subtract(const ExtendedPoint& p, const Q& q) {
    const Fe a = fe_mul(fe_sub_for_mul(p.Y, p.X), Subtract ? q.YplusX : q.YminusX);
    const Fe b = fe_mul(fe_add(p.Y, p.X), Subtract ? q.YminusX : q.YplusX);
    Fe c, d;
    if constexpr (std::is_same_v<Q, CachedPoint>) {
        c = fe_mul(p.T, q.T2d);
        const Fe zz = fe_mul(p.Z, q.Z);
        d = fe_add(zz, zz);  // a sum
    } else {
        c = fe_mul(p.T, q.XY2d);
        d = fe_add(p.Z, p.Z);
    }
    const Fe d_plus_c = fe_add(d, c);
    const Fe d_minus_c = fe_sub_for_mul(d, c);
    return {fe_sub_for_mul(b, a), fe_add(b, a), Subtract ? d_minus_c : d_plus_c, Subtract ? d_plus_c : d_minus_c};
}

template <typename Q>
UPVERIFY_INLINE constexpr CompletedPoint add(const ExtendedPoint& p, const Q& q) {
    return add_or_subtract<false>(p, q);
}

template <typename Q>
UPVERIFY_INLINE constexpr CompletedPoint subtract(const ExtendedPoint& p, const Q& q) {
    return add_or_subtract<true>(p, q);
}

// ---- Encodings ------------------------------------------------------------------

// The x for y on the curve with the given sign (the low bit of x): x^2 =
// (y^2 - 1) / (d y^2 + 1). The square root of u/v is taken as
// x = u v^3 (u v^7)^((p-5)/8), which is right when v x^2 = u and right after
// multiplying by sqrt(-1) when v x^2 = -u; otherwise u/v is no square and
// there is no x. (v is never 0: -1/d is not a square.) x = 0 with the sign
// set stays x = 0.
UPVERIFY_INLINE constexpr std::optional<Fe> recover_x(const Fe& y, bool negative) {
    const Fe yy = fe_square(y);
    const Fe u = fe_sub(yy, fe_one());
    const Fe v = fe_carry(fe_add(fe_mul(yy, kD), fe_one()));
    const Fe v3 = fe_mul(fe_square(v), v);
    const Fe v7 = fe_mul(fe_square(v3), v);
    Fe x = fe_mul(fe_mul(u, v3), fe_pow_p58(fe_mul(u, v7)));
    const Fe vxx = fe_mul(v, fe_square(x));
    if (!fe_equal(vxx, u)) {
        if (!fe_equal(vxx, fe_negate(u))) return std::nullopt;
        x = fe_mul(x, kSqrtM1);
    }
    if (fe_is_negative(x) != negative) x = fe_negate(x);
    return x;
}

// Decodes a point: y from the low 255 bits, taken modulo p when it is p or
// more; bit 255 the sign of x. Nothing when no x exists for y.
UPVERIFY_INLINE constexpr std::optional<ExtendedPoint> decode_point(const std::array<std::uint8_t, 32>& bytes) {
    const Fe y = fe_from_bytes(bytes);
    const std::optional<Fe> x = recover_x(y, (bytes[31] >> 7) != 0);
    if (!x) return std::nullopt;
    return ExtendedPoint{*x, y, fe_one(), fe_mul(*x, y)};
}

// The canonical encoding: y fully reduced in the low 255 bits, the low bit
// of x in bit 255. One inversion.
UPVERIFY_INLINE constexpr std::array<std::uint8_t, 32> encode_point(const ProjectivePoint& p) {
    // At compile time only the exponentiation can run; at run time the
    // division steps are faster.
    const Fe z_inverse = std::is_constant_evaluated() ? fe_invert(p.Z) : fe_invert_vartime(p.Z);
    std::array<std::uint8_t, 32> out = fe_to_bytes(fe_mul(p.Y, z_inverse));
    if (fe_is_negative(fe_mul(p.X, z_inverse))) out[31] |= 0x80;
    return out;
}

}  // namespace upverify::ed25519

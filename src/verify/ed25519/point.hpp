// SPDX-License-Identifier: ISC
// Points of edwards25519, -x^2 + y^2 = 1 + d x^2 y^2 over the field mod p, in
// the coordinate systems the scalar multiplication moves between, and their
// encodings, over any field backend F (field/backend.hpp). Each type says
// what its coordinates mean; all of it runs in variable time and is
// constexpr, for the precomputed base-point table.
//
// Limbs: every coordinate of every type below is reduced, except where a
// comment says "sum": add(r, r) of two reduced elements, or add(add(r, r), r),
// both inputs that F::mul takes. The completed point of a doubling or an
// addition holds sums and differences from sub_for_mul, each of a form
// backend.hpp lists, and is read by the conversions' products alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "verify/ed25519/field/backend.hpp"
#include "verify/ed25519/field/derived.hpp"

namespace upverify::ed25519 {

using field::FieldBackend;

// Extended coordinates: x = X/Z, y = Y/Z, x*y = T/Z.
template <FieldBackend F>
struct ExtendedPoint {
    typename F::Fe X, Y, Z, T;
};

// Projective coordinates: x = X/Z, y = Y/Z.
template <FieldBackend F>
struct ProjectivePoint {
    typename F::Fe X, Y, Z;
};

// The "completed" result of an addition or doubling: x = X/Z, y = Y/T.
// X is sub_for_mul(r, r) or sub_for_mul(r, add(r, r)), Y a sum; Z and T are
// sub_for_mul(r, r), add(add(r, r), r) or sub_for_mul(add(r, r), r), and
// after a doubling T is sub_for_mul(add(add(r, r), r), r). The conversions
// multiply T only as the right operand.
template <FieldBackend F>
struct CompletedPoint {
    typename F::Fe X, Y, Z, T;
};

// A point prepared for being added: Y+X (a sum), Y-X, Z and 2d*T.
template <FieldBackend F>
struct CachedPoint {
    typename F::Fe YplusX, YminusX, Z, T2d;
};

// An affine point (Z = 1) prepared for being added: y+x, y-x, 2d*x*y.
template <FieldBackend F>
struct AffineNielsPoint {
    typename F::Fe YplusX, YminusX, XY2d;
};

template <FieldBackend F>
inline constexpr ProjectivePoint<F> kProjectiveIdentity = {F::zero(), F::one(), F::one()};

// ---- Conversions ------------------------------------------------------------

template <FieldBackend F>
UPVERIFY_INLINE constexpr ProjectivePoint<F> to_projective(const CompletedPoint<F>& p) {
    return {F::mul(p.X, p.T), F::mul(p.Y, p.Z), F::mul(p.Z, p.T)};
}

template <FieldBackend F>
UPVERIFY_INLINE constexpr ExtendedPoint<F> to_extended(const CompletedPoint<F>& p) {
    return {F::mul(p.X, p.T), F::mul(p.Y, p.Z), F::mul(p.Z, p.T), F::mul(p.X, p.Y)};
}

template <FieldBackend F>
UPVERIFY_INLINE constexpr ProjectivePoint<F> to_projective(const ExtendedPoint<F>& p) {
    return {p.X, p.Y, p.Z};
}

template <FieldBackend F>
UPVERIFY_INLINE constexpr CachedPoint<F> to_cached(const ExtendedPoint<F>& p) {
    return {F::add(p.Y, p.X), F::sub(p.Y, p.X), p.Z, F::mul(p.T, field::kD2<F>)};
}

template <FieldBackend F>
UPVERIFY_INLINE constexpr ExtendedPoint<F> negate(const ExtendedPoint<F>& p) {
    return {F::negate(p.X), p.Y, p.Z, F::negate(p.T)};
}

// ---- Doubling and addition ----------------------------------------------------

// 2P, by the doubling formulas for a = -1 (Hisil, Wong, Carter, Dawson 2008,
// "dbl-2008-hwcd"): with A = X^2, B = Y^2, C = 2Z^2 and E = (X+Y)^2 - A - B,
// 2P = (E : B+A : B-A : C-(B-A)) as a completed point; 4 squarings.
template <FieldBackend F>
UPVERIFY_INLINE constexpr CompletedPoint<F> double_point(const ProjectivePoint<F>& p) {
    using Fe = typename F::Fe;
    const Fe xx = F::square(p.X);
    const Fe yy = F::square(p.Y);
    const Fe zz = F::square(p.Z);
    const Fe yy_plus_xx = F::add(yy, xx);  // a sum
    // C - (B - A) as (C + A) - B: both differences only feed products, so
    // neither needs a carry.
    const Fe zz2_plus_xx = F::add(F::add(zz, zz), xx);  // add(add(r, r), r)
    return {F::sub_for_mul(F::square(F::add(p.X, p.Y)), yy_plus_xx), yy_plus_xx, F::sub_for_mul(yy, xx),
            F::sub_for_mul(zz2_plus_xx, yy)};
}

// P + Q, by the unified addition formulas for a = -1 with k = 2d
// ("add-2008-hwcd-3"): with A = (Y1-X1)(Y2-X2), B = (Y1+X1)(Y2+X2),
// C = T1*2d*T2 and D = 2 Z1 Z2, P + Q = (B-A : B+A : D+C : D-C); 4 products,
// 3 for an affine Q, where Z2 = 1 and so D = 2 Z1. P - Q is the same with -Q,
// whose Y+X and Y-X trade places and whose T changes sign. The sign is a
// run-time value, so that a caller with either sign has one copy of the
// formulas; with a constant sign it folds away.
template <FieldBackend F, typename Q>
UPVERIFY_INLINE constexpr CompletedPoint<F> add_or_subtract(const ExtendedPoint<F>& p, const Q& q, bool subtract) {
    using Fe = typename F::Fe;
    const Fe a = F::mul(F::sub_for_mul(p.Y, p.X), subtract ? q.YplusX : q.YminusX);
    const Fe b = F::mul(F::add(p.Y, p.X), subtract ? q.YminusX : q.YplusX);
    Fe c, d;
    if constexpr (std::is_same_v<Q, CachedPoint<F>>) {
        c = F::mul(p.T, q.T2d);
        const Fe zz = F::mul(p.Z, q.Z);
        d = F::add(zz, zz);  // a sum
    } else {
        c = F::mul(p.T, q.XY2d);
        d = F::add(p.Z, p.Z);
    }
    // D + C and D - C made where the sign puts them, rather than made aside
    // and picked, which copies each (on wasm32 a call to copy memory).
    CompletedPoint<F> r;
    r.X = F::sub_for_mul(b, a);
    r.Y = F::add(b, a);
    if (subtract) {
        r.Z = F::sub_for_mul(d, c);
        r.T = F::add(d, c);
    } else {
        r.Z = F::add(d, c);
        r.T = F::sub_for_mul(d, c);
    }
    return r;
}

template <FieldBackend F, typename Q>
UPVERIFY_INLINE constexpr CompletedPoint<F> add(const ExtendedPoint<F>& p, const Q& q) {
    return add_or_subtract(p, q, false);
}

template <FieldBackend F, typename Q>
UPVERIFY_INLINE constexpr CompletedPoint<F> subtract(const ExtendedPoint<F>& p, const Q& q) {
    return add_or_subtract(p, q, true);
}

// ---- Encodings ------------------------------------------------------------------

// The x for y on the curve with the given sign (the low bit of x): x^2 =
// (y^2 - 1) / (d y^2 + 1). The square root of u/v is taken as
// x = u v^3 (u v^7)^((p-5)/8), which is right when v x^2 = u and right after
// multiplying by sqrt(-1) when v x^2 = -u; otherwise u/v is no square and
// there is no x. (v is never 0: -1/d is not a square.) x = 0 with the sign
// set stays x = 0.
template <FieldBackend F>
UPVERIFY_INLINE constexpr std::optional<typename F::Fe> recover_x(const typename F::Fe& y, bool negative) {
    using Fe = typename F::Fe;
    const Fe yy = F::square(y);
    const Fe u = F::sub(yy, F::one());
    const Fe v = F::carry(F::add(F::mul(yy, field::kD<F>), F::one()));
    const Fe v3 = F::mul(F::square(v), v);
    const Fe v7 = F::mul(F::square(v3), v);
    Fe x = F::mul(F::mul(u, v3), field::pow_p58<F>(F::mul(u, v7)));
    const Fe vxx = F::mul(v, F::square(x));
    if (!field::equal<F>(vxx, u)) {
        if (!field::equal<F>(vxx, F::negate(u))) return std::nullopt;
        x = F::mul(x, field::kSqrtM1<F>);
    }
    if (field::is_negative<F>(x) != negative) x = F::negate(x);
    return x;
}

// Decodes a point: y from the low 255 bits, taken modulo p when it is p or
// more; bit 255 the sign of x. Nothing when no x exists for y.
template <FieldBackend F>
UPVERIFY_INLINE constexpr std::optional<ExtendedPoint<F>> decode_point(const std::array<std::uint8_t, 32>& bytes) {
    const typename F::Fe y = F::from_bytes(bytes);
    const std::optional<typename F::Fe> x = recover_x<F>(y, (bytes[31] >> 7) != 0);
    if (!x) return std::nullopt;
    return ExtendedPoint<F>{*x, y, F::one(), F::mul(*x, y)};
}

// Whether the low 255 bits of an encoding, y as written, are below p: not
// 2^255 - 19 to 2^255 - 1, whose bytes are ed..ff, then ff, ..., then 7f.
constexpr bool y_is_reduced(const std::array<std::uint8_t, 32>& bytes) {
    if (bytes[0] < 0xed || (bytes[31] & 0x7f) != 0x7f) return true;
    for (std::size_t i = 1; i < 31; ++i) {
        if (bytes[i] != 0xff) return true;
    }
    return false;
}

// The point of a canonical encoding, the one encode_point gives: y below p,
// and the sign bit set only for an odd x (so never for x = 0). Nothing for
// any other 32 bytes, which are no point's encoding: y of p or more, x = 0
// with the sign bit set, or a y with no x. `decoded` is what decode_point
// gave for the same bytes, so that one copy of the decoding serves both.
template <FieldBackend F>
UPVERIFY_INLINE constexpr std::optional<ExtendedPoint<F>> canonical_only(
    const std::array<std::uint8_t, 32>& bytes, const std::optional<ExtendedPoint<F>>& decoded) {
    if (!decoded || !y_is_reduced(bytes)) return std::nullopt;
    if ((bytes[31] >> 7) != 0 && field::is_zero<F>(decoded->X)) return std::nullopt;
    return decoded;
}

// Whether p is the neutral element (0, 1): X = 0 and Y = Z. (Z is never 0:
// the formulas are complete.) No inversion.
template <FieldBackend F>
UPVERIFY_INLINE constexpr bool is_neutral(const ProjectivePoint<F>& p) {
    return field::is_zero<F>(p.X) && field::equal<F>(p.Y, p.Z);
}

// The canonical encoding: y fully reduced in the low 255 bits, the low bit
// of x in bit 255. One inversion.
template <FieldBackend F>
UPVERIFY_INLINE constexpr std::array<std::uint8_t, 32> encode_point(const ProjectivePoint<F>& p) {
    // At compile time only the exponentiation can run; at run time the
    // backend's variable-time inversion may be faster.
    const typename F::Fe z_inverse =
        std::is_constant_evaluated() ? field::invert<F>(p.Z) : field::invert_vartime<F>(p.Z);
    std::array<std::uint8_t, 32> out = F::to_bytes(F::mul(p.Y, z_inverse));
    if (field::is_negative<F>(F::mul(p.X, z_inverse))) out[31] |= 0x80;
    return out;
}

}  // namespace upverify::ed25519

// SPDX-License-Identifier: ISC
// Arithmetic in the field of integers modulo p = 2^255 - 19.
//
// An element is five unsigned 64-bit limbs in radix 2^51:
//   value = v[0] + v[1]*2^51 + v[2]*2^102 + v[3]*2^153 + v[4]*2^204,
// not necessarily below p and not unique; only to_bytes gives the canonical
// form. Every operation runs in variable time (nothing here is secret) and is
// constexpr, so the precomputed base-point table is built by this same code.
//
// Limb bounds. "Reduced" means every limb < 2^52; mul, square, sub, negate
// and carry give reduced results. add and sub_for_mul do not carry: they are
// for operands whose result stays within what its consumer takes. mul and
// square take limbs < 2^54; sub and negate take a subtrahend with limbs < 2^54.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace upverify::ed25519 {

__extension__ typedef unsigned __int128 u128;  // the 128-bit products of 64-bit limbs

struct Fe {
    std::uint64_t v[5];
};

// The field operations and point formulas are always inlined: the scalar
// multiplication groups them into a few steps per bit (a doubling, an
// addition with its conversions), each a function of its own, so that one
// step's limbs stay in registers and nothing is stored between its parts.
#define UPVERIFY_INLINE [[gnu::always_inline]] inline

// Such a step is a function of its own, never inlined into its caller.
#define UPVERIFY_STEP [[gnu::noinline]]

inline constexpr std::uint64_t kLow51 = (std::uint64_t{1} << 51) - 1;

inline constexpr Fe fe_zero() { return {{0, 0, 0, 0, 0}}; }
inline constexpr Fe fe_one() { return {{1, 0, 0, 0, 0}}; }
inline constexpr Fe fe_from_u64(std::uint64_t x) { return {{x & kLow51, x >> 51, 0, 0, 0}}; }

// Propagates carries so that every limb is < 2^51, except limb 1 which may
// reach 2^51. Takes limbs < 2^63 (a carry of up to 2^13 must fit on each).
UPVERIFY_INLINE constexpr Fe fe_carry(Fe a) {
    std::uint64_t c;
    c = a.v[0] >> 51, a.v[0] &= kLow51, a.v[1] += c;
    c = a.v[1] >> 51, a.v[1] &= kLow51, a.v[2] += c;
    c = a.v[2] >> 51, a.v[2] &= kLow51, a.v[3] += c;
    c = a.v[3] >> 51, a.v[3] &= kLow51, a.v[4] += c;
    c = a.v[4] >> 51, a.v[4] &= kLow51;
    // 2^255 = 19 (mod p). c < 2^13, so limb 0 stays below 2^52 and carries
    // at most 1 into limb 1.
    a.v[0] += c * 19;
    c = a.v[0] >> 51, a.v[0] &= kLow51, a.v[1] += c;
    return a;
}

UPVERIFY_INLINE constexpr Fe fe_add(const Fe& a, const Fe& b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3], a.v[4] + b.v[4]}};
}

// a - b, computed as (a + 16p) - b so that no limb goes below zero: 16p has
// limbs 2^55 - 304 and 2^55 - 16, above any subtrahend limb < 2^54.
UPVERIFY_INLINE constexpr Fe fe_sub(const Fe& a, const Fe& b) {
    constexpr std::uint64_t k16p0 = (std::uint64_t{1} << 55) - 304;
    constexpr std::uint64_t k16pi = (std::uint64_t{1} << 55) - 16;
    return fe_carry({{a.v[0] + k16p0 - b.v[0], a.v[1] + k16pi - b.v[1], a.v[2] + k16pi - b.v[2],
                      a.v[3] + k16pi - b.v[3], a.v[4] + k16pi - b.v[4]}});
}

UPVERIFY_INLINE constexpr Fe fe_negate(const Fe& a) { return fe_sub(fe_zero(), a); }

// a - b without a carry, as (a + 4p) - b, for a difference that only a
// product reads: with a's limbs < 2^53 + 2^14 and b's < 2^53 - 76 (the
// smallest limb of 4p), every limb of the result is below 2^54.
UPVERIFY_INLINE constexpr Fe fe_sub_for_mul(const Fe& a, const Fe& b) {
    constexpr std::uint64_t k4p0 = (std::uint64_t{1} << 53) - 76;
    constexpr std::uint64_t k4pi = (std::uint64_t{1} << 53) - 4;
    return {{a.v[0] + k4p0 - b.v[0], a.v[1] + k4pi - b.v[1], a.v[2] + k4pi - b.v[2], a.v[3] + k4pi - b.v[3],
             a.v[4] + k4pi - b.v[4]}};
}

// The five 128-bit column sums of a product reduced to limbs. With factor
// limbs below 2^54 the columns are below 5 * 19 * 2^108 < 2^115, so every
// carry fits 64 bits; column 4 has no wrapped terms and is below
// 5 * 2^108 + 2^64 < 2^110.4, so its carry is below 2^59.4 and 19 times it
// below 2^63.7.
UPVERIFY_INLINE constexpr Fe fe_reduce_columns(u128 c0, u128 c1, u128 c2, u128 c3, u128 c4) {
    Fe r;
    c1 += static_cast<std::uint64_t>(c0 >> 51);
    r.v[0] = static_cast<std::uint64_t>(c0) & kLow51;
    c2 += static_cast<std::uint64_t>(c1 >> 51);
    r.v[1] = static_cast<std::uint64_t>(c1) & kLow51;
    c3 += static_cast<std::uint64_t>(c2 >> 51);
    r.v[2] = static_cast<std::uint64_t>(c2) & kLow51;
    c4 += static_cast<std::uint64_t>(c3 >> 51);
    r.v[3] = static_cast<std::uint64_t>(c3) & kLow51;
    const std::uint64_t carry = static_cast<std::uint64_t>(c4 >> 51);
    r.v[4] = static_cast<std::uint64_t>(c4) & kLow51;
    r.v[0] += carry * 19;
    r.v[1] += r.v[0] >> 51;
    r.v[0] &= kLow51;
    return r;
}

// a * b. Limbs of a and b < 2^54; the product's limbs are < 2^51, limb 1 < 2^52.
UPVERIFY_INLINE constexpr Fe fe_mul(const Fe& a, const Fe& b) {
    const std::uint64_t b1_19 = b.v[1] * 19, b2_19 = b.v[2] * 19, b3_19 = b.v[3] * 19, b4_19 = b.v[4] * 19;
    auto m = [](std::uint64_t x, std::uint64_t y) { return static_cast<u128>(x) * y; };
    // A term a_i*b_j with i + j >= 5 wraps around as 19 * 2^(51(i+j-5)).
    const u128 c0 = m(a.v[0], b.v[0]) + m(a.v[1], b4_19) + m(a.v[2], b3_19) + m(a.v[3], b2_19) + m(a.v[4], b1_19);
    const u128 c1 = m(a.v[0], b.v[1]) + m(a.v[1], b.v[0]) + m(a.v[2], b4_19) + m(a.v[3], b3_19) + m(a.v[4], b2_19);
    const u128 c2 = m(a.v[0], b.v[2]) + m(a.v[1], b.v[1]) + m(a.v[2], b.v[0]) + m(a.v[3], b4_19) + m(a.v[4], b3_19);
    const u128 c3 = m(a.v[0], b.v[3]) + m(a.v[1], b.v[2]) + m(a.v[2], b.v[1]) + m(a.v[3], b.v[0]) + m(a.v[4], b4_19);
    const u128 c4 = m(a.v[0], b.v[4]) + m(a.v[1], b.v[3]) + m(a.v[2], b.v[2]) + m(a.v[3], b.v[1]) + m(a.v[4], b.v[0]);
    return fe_reduce_columns(c0, c1, c2, c3, c4);
}

// a^2, with the cross terms doubled rather than computed twice. Same bounds as fe_mul.
UPVERIFY_INLINE constexpr Fe fe_square(const Fe& a) {
    const std::uint64_t a0_2 = a.v[0] * 2, a1_2 = a.v[1] * 2, a3_19 = a.v[3] * 19, a4_19 = a.v[4] * 19;
    auto m = [](std::uint64_t x, std::uint64_t y) { return static_cast<u128>(x) * y; };
    const u128 c0 = m(a.v[0], a.v[0]) + m(a1_2, a4_19) + m(a.v[2] * 2, a3_19);
    const u128 c1 = m(a0_2, a.v[1]) + m(a.v[2] * 2, a4_19) + m(a.v[3], a3_19);
    const u128 c2 = m(a0_2, a.v[2]) + m(a.v[1], a.v[1]) + m(a.v[3] * 2, a4_19);
    const u128 c3 = m(a0_2, a.v[3]) + m(a1_2, a.v[2]) + m(a.v[4], a4_19);
    const u128 c4 = m(a0_2, a.v[4]) + m(a1_2, a.v[3]) + m(a.v[2], a.v[2]);
    return fe_reduce_columns(c0, c1, c2, c3, c4);
}

// a^(2^k), k >= 1.
UPVERIFY_INLINE constexpr Fe fe_square_times(Fe a, int k) {
    for (int i = 0; i < k; ++i) a = fe_square(a);
    return a;
}

// a^(2^250 - 1) and a^11, the common start of the inversion and square-root
// exponent chains.
struct Pow250 {
    Fe a_250_0;  // a^(2^250 - 1)
    Fe a11;      // a^11
};

UPVERIFY_INLINE constexpr Pow250 fe_pow250(const Fe& a) {
    const Fe a2 = fe_square(a);
    const Fe a9 = fe_mul(fe_square_times(a2, 2), a);  // a^8 * a
    const Fe a11 = fe_mul(a9, a2);
    const Fe a_5_0 = fe_mul(fe_square(a11), a9);                     // 2^5 - 1
    const Fe a_10_0 = fe_mul(fe_square_times(a_5_0, 5), a_5_0);      // 2^10 - 1
    const Fe a_20_0 = fe_mul(fe_square_times(a_10_0, 10), a_10_0);   // 2^20 - 1
    const Fe a_40_0 = fe_mul(fe_square_times(a_20_0, 20), a_20_0);   // 2^40 - 1
    const Fe a_50_0 = fe_mul(fe_square_times(a_40_0, 10), a_10_0);   // 2^50 - 1
    const Fe a_100_0 = fe_mul(fe_square_times(a_50_0, 50), a_50_0);  // 2^100 - 1
    const Fe a_200_0 = fe_mul(fe_square_times(a_100_0, 100), a_100_0);
    const Fe a_250_0 = fe_mul(fe_square_times(a_200_0, 50), a_50_0);
    return {a_250_0, a11};
}

// 1/a = a^(p - 2) = a^(2^255 - 21); 0 for a = 0.
UPVERIFY_INLINE constexpr Fe fe_invert(const Fe& a) {
    const Pow250 t = fe_pow250(a);
    return fe_mul(fe_square_times(t.a_250_0, 5), t.a11);  // 2^255 - 32 + 11
}

// a^((p - 5) / 8) = a^(2^252 - 3), the exponent of the square-root chain.
UPVERIFY_INLINE constexpr Fe fe_pow_p58(const Fe& a) {
    return fe_mul(fe_square_times(fe_pow250(a).a_250_0, 2), a);  // 2^252 - 4 + 1
}

// The canonical little-endian encoding: the value fully reduced below p.
constexpr std::array<std::uint8_t, 32> fe_to_bytes(const Fe& a) {
    Fe t = fe_carry(a);
    // Now t <= 2^255 - 1 + 2^51 < 2p: subtract p once if t >= p. t + 19 reaches
    // 2^255 exactly when t >= p, so its bit 255 is the quotient q.
    std::uint64_t q = (t.v[0] + 19) >> 51;
    q = (t.v[1] + q) >> 51;
    q = (t.v[2] + q) >> 51;
    q = (t.v[3] + q) >> 51;
    q = (t.v[4] + q) >> 51;
    t.v[0] += 19 * q;  // t - q*p = t + 19q - q*2^255
    t.v[1] += t.v[0] >> 51, t.v[0] &= kLow51;
    t.v[2] += t.v[1] >> 51, t.v[1] &= kLow51;
    t.v[3] += t.v[2] >> 51, t.v[2] &= kLow51;
    t.v[4] += t.v[3] >> 51, t.v[3] &= kLow51;
    t.v[4] &= kLow51;  // drops q*2^255

    std::array<std::uint8_t, 32> out{};
    std::uint64_t acc = 0;
    int bits = 0, limb = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        if (bits < 8 && limb < 5) {
            acc |= t.v[limb++] << bits;
            bits += 51;
        }
        out[i] = static_cast<std::uint8_t>(acc);  // at most 7 + 51 bits are pending
        acc >>= 8;
        bits -= 8;
    }
    return out;
}

// The low 255 bits of `bytes` (little-endian) as an element; bit 255 is left
// out. A value from p to 2^255 - 1 is kept as it is and so acts modulo p.
constexpr Fe fe_from_bytes(const std::array<std::uint8_t, 32>& bytes) {
    auto load64 = [&](std::size_t at) {
        std::uint64_t x = 0;
        for (std::size_t i = 0; i < 8; ++i) x |= std::uint64_t{bytes[at + i]} << (8 * i);
        return x;
    };
    // Limb i holds bits 51i .. 51i + 50; read 64 bits from the byte where it starts.
    return {{load64(0) & kLow51, (load64(6) >> 3) & kLow51, (load64(12) >> 6) & kLow51,
             (load64(19) >> 1) & kLow51, (load64(24) >> 12) & kLow51}};
}

constexpr bool fe_equal(const Fe& a, const Fe& b) { return fe_to_bytes(a) == fe_to_bytes(b); }
constexpr bool fe_is_zero(const Fe& a) { return fe_equal(a, fe_zero()); }
// Whether the canonical value is odd: the "sign" of x in a point encoding.
constexpr bool fe_is_negative(const Fe& a) { return (fe_to_bytes(a)[0] & 1) != 0; }

// ---- Constants, computed from their definitions -------------------------

// d = -121665 / 121666, the curve constant of edwards25519.
inline constexpr Fe kD = fe_carry(fe_mul(fe_negate(fe_from_u64(121665)), fe_invert(fe_from_u64(121666))));
inline constexpr Fe kD2 = fe_carry(fe_add(kD, kD));
// A square root of -1: 2^((p - 1) / 4), since 2 is not a square modulo p.
inline constexpr Fe kSqrtM1 = fe_mul(fe_square(fe_pow_p58(fe_from_u64(2))), fe_from_u64(2));

}  // namespace upverify::ed25519

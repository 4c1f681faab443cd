// SPDX-License-Identifier: ISC
// The field modulo p = 2^255 - 19 in radix 2^51, for targets with 64-bit
// registers and 128-bit products (unsigned __int128).
//
// An element is five unsigned 64-bit limbs:
//   value = v[0] + v[1]*2^51 + v[2]*2^102 + v[3]*2^153 + v[4]*2^204.
//
// Limb bounds (backend.hpp says which forms the point code makes).
//   reduced      every limb < 2^51 + 2^13: what mul, square, carry, sub,
//                negate and from_bytes give (carry, sub and negate: limbs
//                < 2^51 but limb 1 <= 2^51; mul and square: limb 1
//                < 2^51 + 2^13; from_bytes: every limb < 2^51).
//   add          no carry: the limbs are added. add(r, r) < 2^52 + 2^14,
//                add(add(r, r), r) < 3 * 2^51 + 3 * 2^13 < 2^53.
//   sub_for_mul  no carry: (a + 4p) - b, for b's limbs < 2^53 - 76 (the
//                least limb of 4p) and a's < 2^53; every limb of the
//                result < 2^54. Of the point code's forms the widest is
//                sub_for_mul(add(add(r, r), r), r) < 2^53 + 1.5 * 2^52.
//   mul, square  take limbs < 2^54, either operand: every form above.
//   sub, negate  take limbs < 2^54 on both sides; give reduced.
//   carry        takes limbs < 2^63; to_bytes (and so the comparisons of
//                derived.hpp) takes what carry takes.
#pragma once

#if !defined(__SIZEOF_INT128__)
#error "radix51 needs unsigned __int128; this target builds the radix25 backend (UPVERIFY_FIELD)"
#endif

#include <array>
#include <cstdint>

#include "verify/ed25519/field/backend.hpp"

namespace upverify::ed25519::field {

struct Radix51 {
    struct Fe {
        std::uint64_t v[5];
    };

    __extension__ typedef unsigned __int128 u128;  // the 128-bit products of 64-bit limbs

    static constexpr std::size_t kLimbs = 5;
    static constexpr std::array<unsigned, 5> kPosition = {0, 51, 102, 153, 204};
    static constexpr std::uint64_t kLow51 = (std::uint64_t{1} << 51) - 1;
    static constexpr std::uint64_t kReducedLimb = (std::uint64_t{1} << 51) + (std::uint64_t{1} << 13) - 1;
    static constexpr std::uint64_t kMulLimb = (std::uint64_t{1} << 54) - 1;
    static constexpr std::array<std::uint64_t, 5> kReduced = {kReducedLimb, kReducedLimb, kReducedLimb, kReducedLimb,
                                                              kReducedLimb};
    static constexpr std::array<std::uint64_t, 5> kMulLeft = {kMulLimb, kMulLimb, kMulLimb, kMulLimb, kMulLimb};
    static constexpr std::array<std::uint64_t, 5> kMulRight = kMulLeft;
    static constexpr std::uint64_t kCarryLimb = (std::uint64_t{1} << 63) - 1;
    static constexpr std::array<std::uint64_t, 5> kCarryInput = {kCarryLimb, kCarryLimb, kCarryLimb, kCarryLimb,
                                                                 kCarryLimb};

    static constexpr const char* kName = "radix51";

    // Baseline instructions only.
    static constexpr bool available() noexcept { return true; }

    // Division steps on 64-bit words, with the same 128-bit products.
    static constexpr int kInversionWordBits = 64;

    static constexpr Fe zero() { return {{0, 0, 0, 0, 0}}; }
    static constexpr Fe one() { return {{1, 0, 0, 0, 0}}; }
    static constexpr Fe from_u64(std::uint64_t x) { return {{x & kLow51, x >> 51, 0, 0, 0}}; }

    // Propagates carries so that every limb is < 2^51, except limb 1 which may
    // reach 2^51. Takes limbs < 2^63 (a carry of up to 2^13 must fit on each).
    UPVERIFY_INLINE static constexpr Fe carry(Fe a) {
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

    UPVERIFY_INLINE static constexpr Fe add(const Fe& a, const Fe& b) {
        return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3], a.v[4] + b.v[4]}};
    }

    // a - b, computed as (a + 16p) - b so that no limb goes below zero: 16p has
    // limbs 2^55 - 304 and 2^55 - 16, above any subtrahend limb < 2^54. The
    // sum stays below 2^54 + 2^55, within what carry takes.
    UPVERIFY_INLINE static constexpr Fe sub(const Fe& a, const Fe& b) {
        constexpr std::uint64_t k16p0 = (std::uint64_t{1} << 55) - 304;
        constexpr std::uint64_t k16pi = (std::uint64_t{1} << 55) - 16;
        return carry({{a.v[0] + k16p0 - b.v[0], a.v[1] + k16pi - b.v[1], a.v[2] + k16pi - b.v[2],
                       a.v[3] + k16pi - b.v[3], a.v[4] + k16pi - b.v[4]}});
    }

    UPVERIFY_INLINE static constexpr Fe negate(const Fe& a) { return sub(zero(), a); }

    // a - b without a carry, as (a + 4p) - b, for a difference that only a
    // product reads: with a's limbs < 2^53 and b's < 2^53 - 76 (the smallest
    // limb of 4p), every limb of the result is below 2^54.
    UPVERIFY_INLINE static constexpr Fe sub_for_mul(const Fe& a, const Fe& b) {
        constexpr std::uint64_t k4p0 = (std::uint64_t{1} << 53) - 76;
        constexpr std::uint64_t k4pi = (std::uint64_t{1} << 53) - 4;
        return {{a.v[0] + k4p0 - b.v[0], a.v[1] + k4pi - b.v[1], a.v[2] + k4pi - b.v[2], a.v[3] + k4pi - b.v[3],
                 a.v[4] + k4pi - b.v[4]}};
    }

    // The five 128-bit column sums of a product reduced to limbs. With factor
    // limbs below 2^54 the columns are below 5 * 19 * 2^108 < 2^115, so every
    // carry fits 64 bits; column 4 has no wrapped terms and is below
    // 5 * 2^108 + 2^64 < 2^110.4, so its carry is below 2^59.4 and 19 times it
    // below 2^63.7. Limb 0 then carries less than 2^13 into limb 1.
    UPVERIFY_INLINE static constexpr Fe reduce_columns(u128 c0, u128 c1, u128 c2, u128 c3, u128 c4) {
        Fe r;
        c1 += static_cast<std::uint64_t>(c0 >> 51);
        r.v[0] = static_cast<std::uint64_t>(c0) & kLow51;
        c2 += static_cast<std::uint64_t>(c1 >> 51);
        r.v[1] = static_cast<std::uint64_t>(c1) & kLow51;
        c3 += static_cast<std::uint64_t>(c2 >> 51);
        r.v[2] = static_cast<std::uint64_t>(c2) & kLow51;
        c4 += static_cast<std::uint64_t>(c3 >> 51);
        r.v[3] = static_cast<std::uint64_t>(c3) & kLow51;
        const std::uint64_t c = static_cast<std::uint64_t>(c4 >> 51);
        r.v[4] = static_cast<std::uint64_t>(c4) & kLow51;
        r.v[0] += c * 19;
        r.v[1] += r.v[0] >> 51;
        r.v[0] &= kLow51;
        return r;
    }

    // a * b. Limbs of a and b < 2^54; the product's limbs are < 2^51, limb 1
    // < 2^51 + 2^13.
    UPVERIFY_INLINE static constexpr Fe mul(const Fe& a, const Fe& b) {
        const std::uint64_t b1_19 = b.v[1] * 19, b2_19 = b.v[2] * 19, b3_19 = b.v[3] * 19, b4_19 = b.v[4] * 19;
        auto m = [](std::uint64_t x, std::uint64_t y) { return static_cast<u128>(x) * y; };
        // A term a_i*b_j with i + j >= 5 wraps around as 19 * 2^(51(i+j-5)).
        const u128 c0 = m(a.v[0], b.v[0]) + m(a.v[1], b4_19) + m(a.v[2], b3_19) + m(a.v[3], b2_19) + m(a.v[4], b1_19);
        const u128 c1 = m(a.v[0], b.v[1]) + m(a.v[1], b.v[0]) + m(a.v[2], b4_19) + m(a.v[3], b3_19) + m(a.v[4], b2_19);
        const u128 c2 = m(a.v[0], b.v[2]) + m(a.v[1], b.v[1]) + m(a.v[2], b.v[0]) + m(a.v[3], b4_19) + m(a.v[4], b3_19);
        const u128 c3 = m(a.v[0], b.v[3]) + m(a.v[1], b.v[2]) + m(a.v[2], b.v[1]) + m(a.v[3], b.v[0]) + m(a.v[4], b4_19);
        const u128 c4 = m(a.v[0], b.v[4]) + m(a.v[1], b.v[3]) + m(a.v[2], b.v[2]) + m(a.v[3], b.v[1]) + m(a.v[4], b.v[0]);
        return reduce_columns(c0, c1, c2, c3, c4);
    }

    // a^2, with the cross terms doubled rather than computed twice. Same bounds as mul.
    UPVERIFY_INLINE static constexpr Fe square(const Fe& a) {
        const std::uint64_t a0_2 = a.v[0] * 2, a1_2 = a.v[1] * 2, a3_19 = a.v[3] * 19, a4_19 = a.v[4] * 19;
        auto m = [](std::uint64_t x, std::uint64_t y) { return static_cast<u128>(x) * y; };
        const u128 c0 = m(a.v[0], a.v[0]) + m(a1_2, a4_19) + m(a.v[2] * 2, a3_19);
        const u128 c1 = m(a0_2, a.v[1]) + m(a.v[2] * 2, a4_19) + m(a.v[3], a3_19);
        const u128 c2 = m(a0_2, a.v[2]) + m(a.v[1], a.v[1]) + m(a.v[3] * 2, a4_19);
        const u128 c3 = m(a0_2, a.v[3]) + m(a1_2, a.v[2]) + m(a.v[4], a4_19);
        const u128 c4 = m(a0_2, a.v[4]) + m(a1_2, a.v[3]) + m(a.v[2], a.v[2]);
        return reduce_columns(c0, c1, c2, c3, c4);
    }




    // The canonical little-endian encoding: the value fully reduced below p.
    static constexpr Bytes32 to_bytes(const Fe& a) {
        Fe t = carry(a);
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

        Bytes32 out{};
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
    static constexpr Fe from_bytes(const Bytes32& bytes) {
        auto load64 = [&](std::size_t at) {
            std::uint64_t x = 0;
            for (std::size_t i = 0; i < 8; ++i) x |= std::uint64_t{bytes[at + i]} << (8 * i);
            return x;
        };
        // Limb i holds bits 51i .. 51i + 50; read 64 bits from the byte where it starts.
        return {{load64(0) & kLow51, (load64(6) >> 3) & kLow51, (load64(12) >> 6) & kLow51,
                 (load64(19) >> 1) & kLow51, (load64(24) >> 12) & kLow51}};
    }

};

static_assert(FieldBackend<Radix51>);

}  // namespace upverify::ed25519::field

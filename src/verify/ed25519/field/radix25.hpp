// SPDX-License-Identifier: ISC
// The field modulo p = 2^255 - 19 in radix 2^25.5, for targets without
// 128-bit products: ten signed limbs of 32-bit values (held in 64 bits on
// wasm32, see Limb), alternately of 26 and 25 bits, multiplied into signed
// 64-bit column sums.
//
//   value = v[0] + v[1]*2^26 + v[2]*2^51 + v[3]*2^77 + v[4]*2^102
//         + v[5]*2^128 + v[6]*2^153 + v[7]*2^179 + v[8]*2^204 + v[9]*2^230.
//
// Limb i has the width w = 26 (i even) or 25 (i odd) and the half width
// h = 2^(w-1): 2^25 or 2^24. Limbs are signed and carried to the balanced
// range [-h, h), so a difference needs no added multiple of p and a sum
// of three values stays within what a product takes.
//
// Limb bounds (backend.hpp says which forms the point code makes), as
// magnitudes: "|limb| <= k h" means every limb i within k times its h.
//   reduced      |limb| <= h, but limb 1 <= 2^24 + 2^10 and limb 6 <= 2^25 +
//                2^12 (R below): what mul, square, carry, sub, negate and
//                from_bytes give (carry, sub, negate and from_bytes: every limb
//                <= h, limb 1 <= 2^24 + 1).
//   add          no carry: the limbs are added. add(r, r): |limb| <= 2R;
//                add(add(r, r), r): <= 3R.
//   sub_for_mul  no carry: the limbs are subtracted. (r, r): <= 2R;
//                (r, add(r, r)) and (add(r, r), r): <= 3R;
//                (add(add(r, r), r), r): <= 4R.
//   mul(a, b)    a's limbs <= 3h + 2^14 (>= 3R), b's <= 4h + 2^15 (>= 4R):
//                a's limbs are multiplied by 19 in 32 bits, and
//                19 (3 * 2^25 + 2^14) < 2^31. So every form above may be a,
//                but sub_for_mul(add(add(r, r), r), r) only b.
//   square       takes what mul takes as a.
//   sub, negate  take limbs <= 4h + 2^15 on both sides; give reduced.
//   carry        takes |limb| < 2^30; to_bytes (and so the comparisons of
//                derived.hpp) takes what carry takes.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "verify/ed25519/field/backend.hpp"

namespace upverify::ed25519::field {

struct Radix25 {
    // Each limb's integer type. The values are those of 32-bit limbs on
    // every target; wasm32 holds them in 64 bits, so that its 64-bit
    // products take them as they are loaded, with no sign extension (mul
    // loses its 38 i64.extend_i32_s): the JavaScript package's whole check
    // (bench/js/run) takes 0.963 of its time with 32-bit limbs (median of
    // alternating rounds, three runs of 0.961 to 0.965), for a module 1.7 kB
    // larger gzipped.
#if defined(__wasm__)
    using Limb = std::int64_t;
#else
    using Limb = std::int32_t;
#endif
    struct Fe {
        Limb v[10];
    };

    static constexpr std::size_t kLimbs = 10;
    static constexpr std::array<unsigned, 10> kPosition = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230};
    static constexpr std::uint64_t kH26 = std::uint64_t{1} << 25, kH25 = std::uint64_t{1} << 24;
    static constexpr std::array<std::uint64_t, 10> kReduced = {kH26, kH25 + (1 << 10), kH26, kH25, kH26,
                                                               kH25, kH26 + (1 << 12), kH25, kH26, kH25};
    static constexpr std::array<std::uint64_t, 10> kMulLeft = {
        3 * kH26 + (1 << 14), 3 * kH25 + (1 << 14), 3 * kH26 + (1 << 14), 3 * kH25 + (1 << 14), 3 * kH26 + (1 << 14),
        3 * kH25 + (1 << 14), 3 * kH26 + (1 << 14), 3 * kH25 + (1 << 14), 3 * kH26 + (1 << 14), 3 * kH25 + (1 << 14)};
    static constexpr std::array<std::uint64_t, 10> kMulRight = {
        4 * kH26 + (1 << 15), 4 * kH25 + (1 << 15), 4 * kH26 + (1 << 15), 4 * kH25 + (1 << 15), 4 * kH26 + (1 << 15),
        4 * kH25 + (1 << 15), 4 * kH26 + (1 << 15), 4 * kH25 + (1 << 15), 4 * kH26 + (1 << 15), 4 * kH25 + (1 << 15)};
    static constexpr std::uint64_t kCarryLimb = (std::uint64_t{1} << 30) - 1;
    static constexpr std::array<std::uint64_t, 10> kCarryInput = {kCarryLimb, kCarryLimb, kCarryLimb, kCarryLimb,
                                                                  kCarryLimb, kCarryLimb, kCarryLimb, kCarryLimb,
                                                                  kCarryLimb, kCarryLimb};

    // The width of limb i.
    static constexpr int width(int i) { return i % 2 == 0 ? 26 : 25; }

    static constexpr const char* kName = "radix25";

    // Baseline instructions only.
    static constexpr bool available() noexcept { return true; }

    // Division steps on 32-bit words with 64-bit products, which every
    // target has.
    static constexpr int kInversionWordBits = 32;

    static constexpr Fe zero() { return {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}; }
    static constexpr Fe one() { return {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}; }
    static constexpr Fe from_u64(std::uint64_t x) {
        // 26 + 25 + 13 bits, each limb below 2^26, then balanced.
        return carry({{static_cast<std::int32_t>(x & 0x3ffffff), static_cast<std::int32_t>((x >> 26) & 0x1ffffff),
                       static_cast<std::int32_t>(x >> 51), 0, 0, 0, 0, 0, 0, 0}});
    }

    // One balanced carry of x at width w: x = c * 2^w + l with l in [-2^(w-1), 2^(w-1)).
    template <int W, typename T>
    UPVERIFY_INLINE static constexpr T carry_out(T& x) {
        const T c = (x + (T{1} << (W - 1))) >> W;  // arithmetic: rounds towards minus infinity
        x -= c * (T{1} << W);
        return c;
    }

    // Carries every limb into [-h, h), limb 1 into [-2^24 - 1, 2^24 + 1).
    // Takes |limb| < 2^30: the carries out are below 2^6 in size, 19 times
    // the last below 2^11, so limb 0 carries at most 1 into limb 1.
    UPVERIFY_INLINE static constexpr Fe carry(Fe a) {
        Limb c;
        c = carry_out<26>(a.v[0]), a.v[1] += c;
        c = carry_out<25>(a.v[1]), a.v[2] += c;
        c = carry_out<26>(a.v[2]), a.v[3] += c;
        c = carry_out<25>(a.v[3]), a.v[4] += c;
        c = carry_out<26>(a.v[4]), a.v[5] += c;
        c = carry_out<25>(a.v[5]), a.v[6] += c;
        c = carry_out<26>(a.v[6]), a.v[7] += c;
        c = carry_out<25>(a.v[7]), a.v[8] += c;
        c = carry_out<26>(a.v[8]), a.v[9] += c;
        c = carry_out<25>(a.v[9]);
        a.v[0] += 19 * c;  // 2^255 = 19 (mod p)
        c = carry_out<26>(a.v[0]), a.v[1] += c;
        return a;
    }

    // Written out limb by limb, as a loop of ten is not unrolled at -O2.
    UPVERIFY_INLINE static constexpr Fe add(const Fe& a, const Fe& b) {
        return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3], a.v[4] + b.v[4],
                 a.v[5] + b.v[5], a.v[6] + b.v[6], a.v[7] + b.v[7], a.v[8] + b.v[8], a.v[9] + b.v[9]}};
    }

    // a - b without a carry, for a difference that only a product reads.
    UPVERIFY_INLINE static constexpr Fe sub_for_mul(const Fe& a, const Fe& b) {
        return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3], a.v[4] - b.v[4],
                 a.v[5] - b.v[5], a.v[6] - b.v[6], a.v[7] - b.v[7], a.v[8] - b.v[8], a.v[9] - b.v[9]}};
    }

    // a - b, carried: |limbs| <= 8h + 2^16 < 2^30 before the carry.
    UPVERIFY_INLINE static constexpr Fe sub(const Fe& a, const Fe& b) { return carry(sub_for_mul(a, b)); }

    UPVERIFY_INLINE static constexpr Fe negate(const Fe& a) { return sub(zero(), a); }

    // The ten column sums of a product reduced to limbs. Each column is below
    // 2^61 in size (see mul), so every carry is below 2^36. Column 9 has no
    // wrapped terms and is below 10 * 12 * 2^49 + 2^36 < 2^56, so its carry is
    // below 2^31 and 19 times it below 2^35.3, which limb 0 then carries into
    // limb 1 as less than 2^10. Column 5 is carried first, then takes column
    // 4's carry and is carried again, into a limb 6 already carried: less
    // than 2^11 + 1 more on it.
    UPVERIFY_INLINE static constexpr Fe reduce_columns(std::int64_t c0, std::int64_t c1, std::int64_t c2,
                                                       std::int64_t c3, std::int64_t c4, std::int64_t c5,
                                                       std::int64_t c6, std::int64_t c7, std::int64_t c8,
                                                       std::int64_t c9) {
        // Two chains at once, from columns 0 and 5, for the processor to
        // overlap: 0 1 2 3 4 5 then 5 6 7 8 9 0 1, meeting at 5 and again at 0.
        c1 += carry_out<26>(c0);
        c6 += carry_out<25>(c5);
        c2 += carry_out<25>(c1);
        c7 += carry_out<26>(c6);
        c3 += carry_out<26>(c2);
        c8 += carry_out<25>(c7);
        c4 += carry_out<25>(c3);
        c9 += carry_out<26>(c8);
        c5 += carry_out<26>(c4);
        c0 += 19 * carry_out<25>(c9);
        c6 += carry_out<25>(c5);
        c1 += carry_out<26>(c0);
        auto l = [](std::int64_t x) { return static_cast<Limb>(x); };
        return {{l(c0), l(c1), l(c2), l(c3), l(c4), l(c5), l(c6), l(c7), l(c8), l(c9)}};
    }

    // How this target makes products, chosen by measurement of
    // check_ed25519 with this backend (bench-ed25519-pairs 201 100: median of
    // alternating rounds against libsodium, pinned to one core, 5 to 7 runs):
    // the column sums of mul by pairs of limbs (mul_by_pairs), 75
    // multiplications where one column at a time (mul_by_columns) takes 100;
    // and square inlined into its callers (the steps of the point code, the
    // loop of square_times), or a function of its own, as mul always is.
    //   x86-64   mul by pairs, square inlined: 1.275 x libsodium; both
    //            called: 1.313; by columns, both called: 1.451, both
    //            inlined: 1.427. The 64-bit registers make each extra sum or
    //            difference of 64-bit columns one instruction, and hold much
    //            of what an inlined square reads and gives. mul inlined as
    //            well gives 1.255, alone 1.363; but inlined at every call,
    //            with each of its signed operations checked under the
    //            sanitizers, it makes the ci-radix25 build take 1010 s of
    //            processor time where this takes 560 (calling both, 450).
    //   i386     by columns, called: 0.712 x libsodium; mul by pairs: 0.739.
    //            Each 64-bit sum there is two instructions, which cost more
    //            than the 25 products saved; and with 32-bit registers mul and
    //            square are some 700 and 550 instructions, and a step with
    //            its products inlined outgrows what the processor keeps
    //            decoded: steps that call both run fastest, alike whether or
    //            not the other hardware thread of the core is busy.
    //   wasm32   (the JavaScript package's whole check in Node, bench/js/run)
    //            mul by pairs, square called: 0.985 of the time by columns,
    //            both called. wasm has 64-bit integer operations, so the
    //            extra sums are single instructions as on x86-64; but a step
    //            with square inlined holds more values than Node's compiler
    //            keeps in registers: 1.07 of that time with square inlined,
    //            1.38 with mul as well.
    //            square_times (the exponent chains of the three decodings,
    //            some two fifths of the whole check's squarings) loops over
    //            square inlined, which holds the limbs in the loop's locals
    //            where each call passes them through memory: 0.97 of the time
    //            with every square called.
    //            With 64-bit limbs (see Limb) square works by pairs too:
    //            0.985 of the time by columns (three runs of 0.981 to 0.990);
    //            inlined at every call it is still slower (1.10), and so is
    //            square_times calling it (1.05). mul then reads the limbs
    //            anew for the sums of pairs (mul_by_pairs): 0.975 of the time
    //            (the median of six runs, 0.966 to 1.001).
    //   others   as i386.
    // Squaring by pairs (45 multiplications where the columns take 55) needs
    // the sums of pairs times 19, which outgrow 32 bits, so only 64-bit
    // limbs have it; in 32-bit limbs, with the sums times 19 taken as 64-bit
    // products, it measured no faster on x86-64 (1.251 with both products
    // inlined, 1.341 called), slower on i386 (0.750) and in wasm32 (1.015 of
    // the time, the median of six runs).
#if defined(__x86_64__)
    static constexpr bool kPairedProducts = true, kSquareInlinedInLoops = true;
#define UPVERIFY_RADIX25_SQUARE UPVERIFY_INLINE
#elif defined(__wasm__)
    static constexpr bool kPairedProducts = true, kSquareInlinedInLoops = true;
#define UPVERIFY_RADIX25_SQUARE [[gnu::noinline]]
#else
    static constexpr bool kPairedProducts = false, kSquareInlinedInLoops = false;
#define UPVERIFY_RADIX25_SQUARE [[gnu::noinline]]
#endif
    static constexpr bool kPairedSquares = sizeof(Limb) == 8;

    // a * b, a's limbs <= 3h + 2^14 and b's <= 4h + 2^15; the product is
    // reduced.
    [[gnu::noinline]] static constexpr Fe mul(const Fe& a, const Fe& b) {
        if constexpr (kPairedProducts) {
            return mul_by_pairs(a, b);
        } else {
            return mul_by_columns(a, b);
        }
    }

    // The column sums of a * b one column at a time.
    //
    // A term a_i b_j lands at 2^(position i + position j), which is 2^(position
    // i+j) but twice that when i and j are both odd (25 + 25 bits where the
    // radix gives 51); a column i + j >= 10 wraps around times 19, as 2^255 = 19.
    // So a's limbs are taken times 19 (below 2^31 in size) and b's odd limbs
    // times 2. In limb units the terms are below 2 * 19 * (3h)(4h) and a column
    // below (1 + 4 * 19 + 5 * 38 / 4) * 12 * 2^50 < 2^61.
    UPVERIFY_INLINE static constexpr Fe mul_by_columns(const Fe& a, const Fe& b) {
        auto m = [](Limb x, Limb y) { return std::int64_t{x} * y; };
        const Limb a1_19 = 19 * a.v[1], a2_19 = 19 * a.v[2], a3_19 = 19 * a.v[3], a4_19 = 19 * a.v[4],
                   a5_19 = 19 * a.v[5], a6_19 = 19 * a.v[6], a7_19 = 19 * a.v[7], a8_19 = 19 * a.v[8],
                   a9_19 = 19 * a.v[9];
        const Limb b1_2 = 2 * b.v[1], b3_2 = 2 * b.v[3], b5_2 = 2 * b.v[5], b7_2 = 2 * b.v[7],
                   b9_2 = 2 * b.v[9];
        const std::int64_t c0 = m(a.v[0], b.v[0]) + m(a1_19, b9_2) + m(a2_19, b.v[8]) + m(a3_19, b7_2) +
                                m(a4_19, b.v[6]) + m(a5_19, b5_2) + m(a6_19, b.v[4]) + m(a7_19, b3_2) +
                                m(a8_19, b.v[2]) + m(a9_19, b1_2);
        const std::int64_t c1 = m(a.v[0], b.v[1]) + m(a.v[1], b.v[0]) + m(a2_19, b.v[9]) + m(a3_19, b.v[8]) +
                                m(a4_19, b.v[7]) + m(a5_19, b.v[6]) + m(a6_19, b.v[5]) + m(a7_19, b.v[4]) +
                                m(a8_19, b.v[3]) + m(a9_19, b.v[2]);
        const std::int64_t c2 = m(a.v[0], b.v[2]) + m(a.v[1], b1_2) + m(a.v[2], b.v[0]) + m(a3_19, b9_2) +
                                m(a4_19, b.v[8]) + m(a5_19, b7_2) + m(a6_19, b.v[6]) + m(a7_19, b5_2) +
                                m(a8_19, b.v[4]) + m(a9_19, b3_2);
        const std::int64_t c3 = m(a.v[0], b.v[3]) + m(a.v[1], b.v[2]) + m(a.v[2], b.v[1]) + m(a.v[3], b.v[0]) +
                                m(a4_19, b.v[9]) + m(a5_19, b.v[8]) + m(a6_19, b.v[7]) + m(a7_19, b.v[6]) +
                                m(a8_19, b.v[5]) + m(a9_19, b.v[4]);
        const std::int64_t c4 = m(a.v[0], b.v[4]) + m(a.v[1], b3_2) + m(a.v[2], b.v[2]) + m(a.v[3], b1_2) +
                                m(a.v[4], b.v[0]) + m(a5_19, b9_2) + m(a6_19, b.v[8]) + m(a7_19, b7_2) +
                                m(a8_19, b.v[6]) + m(a9_19, b5_2);
        const std::int64_t c5 = m(a.v[0], b.v[5]) + m(a.v[1], b.v[4]) + m(a.v[2], b.v[3]) + m(a.v[3], b.v[2]) +
                                m(a.v[4], b.v[1]) + m(a.v[5], b.v[0]) + m(a6_19, b.v[9]) + m(a7_19, b.v[8]) +
                                m(a8_19, b.v[7]) + m(a9_19, b.v[6]);
        const std::int64_t c6 = m(a.v[0], b.v[6]) + m(a.v[1], b5_2) + m(a.v[2], b.v[4]) + m(a.v[3], b3_2) +
                                m(a.v[4], b.v[2]) + m(a.v[5], b1_2) + m(a.v[6], b.v[0]) + m(a7_19, b9_2) +
                                m(a8_19, b.v[8]) + m(a9_19, b7_2);
        const std::int64_t c7 = m(a.v[0], b.v[7]) + m(a.v[1], b.v[6]) + m(a.v[2], b.v[5]) + m(a.v[3], b.v[4]) +
                                m(a.v[4], b.v[3]) + m(a.v[5], b.v[2]) + m(a.v[6], b.v[1]) + m(a.v[7], b.v[0]) +
                                m(a8_19, b.v[9]) + m(a9_19, b.v[8]);
        const std::int64_t c8 = m(a.v[0], b.v[8]) + m(a.v[1], b7_2) + m(a.v[2], b.v[6]) + m(a.v[3], b5_2) +
                                m(a.v[4], b.v[4]) + m(a.v[5], b3_2) + m(a.v[6], b.v[2]) + m(a.v[7], b1_2) +
                                m(a.v[8], b.v[0]) + m(a9_19, b9_2);
        const std::int64_t c9 = m(a.v[0], b.v[9]) + m(a.v[1], b.v[8]) + m(a.v[2], b.v[7]) + m(a.v[3], b.v[6]) +
                                m(a.v[4], b.v[5]) + m(a.v[5], b.v[4]) + m(a.v[6], b.v[3]) + m(a.v[7], b.v[2]) +
                                m(a.v[8], b.v[1]) + m(a.v[9], b.v[0]);
        return reduce_columns(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9);
    }

    // The same column sums from pairs of limbs. Limbs 2k and 2k + 1 make a
    // digit of radix 2^51, e_k + o_k 2^26 (e for the even limb, o the odd),
    // and 2^(51 * 5) = 2^255 = 19, so
    //   a b = sum over m of 2^(51 m) (E_m + M_m 2^26 + O_m 2^52)
    // where E_m, M_m and O_m add e_k e'_l, e_k o'_l + o_k e'_l and o_k o'_l
    // over k + l = m, and 19 times them over k + l = m + 5. The middle terms
    // come from the products of the sums, (e_k + o_k)(e'_l + o'_l) less the
    // other two (Karatsuba): M_m = S_m - E_m - O_m. Then column 2m is E_m +
    // 2 O_(m-1) (2^52 is twice 2^51; column 0 takes 38 O_4, as 2^256 = 38),
    // and column 2m + 1 is M_m: the same integers as mul_by_columns, so the
    // same bounds. On the way, the sums of a pair are below 9 * 2^24 + 2^15
    // and 12 * 2^24 + 2^16 in size, their products below 2^54.8, and S_0,
    // the largest with 1 + 4 * 19 of them, below 2^61.1; 19 times an even
    // limb of a is below 2^31 (see mul_by_columns), the sums times 19 are
    // not, so the wrapped products of sums are taken times 19 as 64-bit sums.
    // In three parts, E, O and then the sums for M, each from the limbs it
    // reads. On wasm32 the sums take the limbs as read anew (reread), so
    // that the compiler forms them in the third part rather than beside the
    // first loads, which measured faster in Node (see kPairedProducts).
    UPVERIFY_INLINE static constexpr Fe mul_by_pairs(const Fe& a, const Fe& b) {
        auto m = [](Limb x, Limb y) { return std::int64_t{x} * y; };
        std::int64_t e0, e1, e2, e3, e4, o0, o1, o2, o3, o4, u0, u1, u2, u3, u4;
        {
            const Limb a0 = a.v[0], a2 = a.v[2], a4 = a.v[4], a6 = a.v[6], a8 = a.v[8];
            const Limb b0 = b.v[0], b2 = b.v[2], b4 = b.v[4], b6 = b.v[6], b8 = b.v[8];
            const Limb a2_19 = 19 * a2, a4_19 = 19 * a4, a6_19 = 19 * a6, a8_19 = 19 * a8;
            e0 = m(a0, b0) + m(a2_19, b8) + m(a4_19, b6) + m(a6_19, b4) + m(a8_19, b2);
            e1 = m(a0, b2) + m(a2, b0) + m(a4_19, b8) + m(a6_19, b6) + m(a8_19, b4);
            e2 = m(a0, b4) + m(a2, b2) + m(a4, b0) + m(a6_19, b8) + m(a8_19, b6);
            e3 = m(a0, b6) + m(a2, b4) + m(a4, b2) + m(a6, b0) + m(a8_19, b8);
            e4 = m(a0, b8) + m(a2, b6) + m(a4, b4) + m(a6, b2) + m(a8, b0);
        }
        {
            const Limb a1 = a.v[1], a3 = a.v[3], a5 = a.v[5], a7 = a.v[7], a9 = a.v[9];
            const Limb b1 = b.v[1], b3 = b.v[3], b5 = b.v[5], b7 = b.v[7], b9 = b.v[9];
            const Limb a3_19 = 19 * a3, a5_19 = 19 * a5, a7_19 = 19 * a7, a9_19 = 19 * a9;
            o0 = m(a1, b1) + m(a3_19, b9) + m(a5_19, b7) + m(a7_19, b5) + m(a9_19, b3);
            o1 = m(a1, b3) + m(a3, b1) + m(a5_19, b9) + m(a7_19, b7) + m(a9_19, b5);
            o2 = m(a1, b5) + m(a3, b3) + m(a5, b1) + m(a7_19, b9) + m(a9_19, b7);
            o3 = m(a1, b7) + m(a3, b5) + m(a5, b3) + m(a7, b1) + m(a9_19, b9);
            o4 = m(a1, b9) + m(a3, b7) + m(a5, b5) + m(a7, b3) + m(a9, b1);
        }
        {
            const Limb *x = a.v, *y = b.v;
            reread(x, y);
            const Limb s0 = x[0] + x[1], s1 = x[2] + x[3], s2 = x[4] + x[5], s3 = x[6] + x[7], s4 = x[8] + x[9];
            const Limb t0 = y[0] + y[1], t1 = y[2] + y[3], t2 = y[4] + y[5], t3 = y[6] + y[7], t4 = y[8] + y[9];
            u0 = m(s0, t0) + 19 * (m(s1, t4) + m(s2, t3) + m(s3, t2) + m(s4, t1));
            u1 = m(s0, t1) + m(s1, t0) + 19 * (m(s2, t4) + m(s3, t3) + m(s4, t2));
            u2 = m(s0, t2) + m(s1, t1) + m(s2, t0) + 19 * (m(s3, t4) + m(s4, t3));
            u3 = m(s0, t3) + m(s1, t2) + m(s2, t1) + m(s3, t0) + 19 * m(s4, t4);
            u4 = m(s0, t4) + m(s1, t3) + m(s2, t2) + m(s3, t1) + m(s4, t0);
        }
        return reduce_columns(e0 + 38 * o4, u0 - e0 - o0, e1 + 2 * o0, u1 - e1 - o1, e2 + 2 * o1, u2 - e2 - o2,
                              e3 + 2 * o2, u3 - e3 - o3, e4 + 2 * o3, u4 - e4 - o4);
    }

    // On wasm32, makes the compiler take the limbs at x and y as read anew
    // from memory after this point: an empty statement that may change both
    // pointers. Nothing elsewhere and at compile time.
    UPVERIFY_INLINE static constexpr void reread([[maybe_unused]] const Limb*& x, [[maybe_unused]] const Limb*& y) {
#if defined(__wasm__)
        if (!std::is_constant_evaluated()) __asm__("" : "+r"(x), "+r"(y));
#endif
    }

    // a^2, |a's limbs| <= 3h + 2^14; the square is reduced.
    UPVERIFY_RADIX25_SQUARE static constexpr Fe square(const Fe& a) { return square_body(a); }

    // a^(2^k), k >= 1, for square_times (derived.hpp): square inlined into
    // the loop where kSquareInlinedInLoops says, even where the steps call it.
    static constexpr Fe square_times(const Fe& a, int k) {
        Fe x = a;
        for (int i = 0; i < k; ++i) x = kSquareInlinedInLoops ? square_body(x) : square(x);
        return x;
    }

    // The body of square: by pairs where kPairedSquares says, else by columns.
    UPVERIFY_INLINE static constexpr Fe square_body(const Fe& a) {
        if constexpr (kPairedSquares) {
            return square_by_pairs(a);
        } else {
            return square_by_columns(a);
        }
    }

    // The square by pairs of limbs, as mul_by_pairs with b = a: the digits
    // e_k (even limbs), o_k (odd limbs) and their sums s_k = e_k + o_k are
    // each squared in radix 2^51 (square_digits), and M_m = S_m - E_m - O_m.
    // The same integers as square_by_columns gives, so the same bounds; on
    // the way, a sum s_k is below 2^27.2 in size and 19 times it below
    // 2^31.5, so square_digits works in 64 bits: with 32-bit limbs that
    // makes 64-bit products of every pair, and only 64-bit limbs take it
    // (kPairedSquares).
    UPVERIFY_INLINE static constexpr Fe square_by_pairs(const Fe& a) {
        std::int64_t e0, e1, e2, e3, e4, o0, o1, o2, o3, o4, u0, u1, u2, u3, u4;
        square_digits(a.v[0], a.v[2], a.v[4], a.v[6], a.v[8], e0, e1, e2, e3, e4);
        square_digits(a.v[1], a.v[3], a.v[5], a.v[7], a.v[9], o0, o1, o2, o3, o4);
        square_digits(a.v[0] + a.v[1], a.v[2] + a.v[3], a.v[4] + a.v[5], a.v[6] + a.v[7], a.v[8] + a.v[9], u0, u1, u2,
                      u3, u4);
        return reduce_columns(e0 + 38 * o4, u0 - e0 - o0, e1 + 2 * o0, u1 - e1 - o1, e2 + 2 * o1, u2 - e2 - o2,
                              e3 + 2 * o2, u3 - e3 - o3, e4 + 2 * o3, u4 - e4 - o4);
    }

    // The square of x0 + x1 2^51 + ... + x4 2^204 as five column sums r_m of
    // radix 2^51, the products of digits k + l = m + 5 wrapped around times
    // 19 (2^255 = 19), the cross products doubled rather than made twice.
    // In 64 bits throughout: 19 times a sum of two limbs outgrows 32.
    UPVERIFY_INLINE static constexpr void square_digits(std::int64_t x0, std::int64_t x1, std::int64_t x2,
                                                        std::int64_t x3, std::int64_t x4, std::int64_t& r0,
                                                        std::int64_t& r1, std::int64_t& r2, std::int64_t& r3,
                                                        std::int64_t& r4) {
        auto m = [](std::int64_t x, std::int64_t y) { return x * y; };
        const std::int64_t x0_2 = 2 * x0, x1_2 = 2 * x1, x2_2 = 2 * x2, x3_2 = 2 * x3, x3_19 = 19 * x3,
                           x4_19 = 19 * x4;
        r0 = m(x0, x0) + m(x1_2, x4_19) + m(x2_2, x3_19);
        r1 = m(x0_2, x1) + m(x2_2, x4_19) + m(x3, x3_19);
        r2 = m(x0_2, x2) + m(x1, x1) + m(x3_2, x4_19);
        r3 = m(x0_2, x3) + m(x1_2, x2) + m(x4, x4_19);
        r4 = m(x0_2, x4) + m(x1_2, x3) + m(x2, x2);
    }

    // The square by columns: the column sums, with the cross terms doubled
    // rather than computed twice (2 a_i, 19 a_j and 38 a_j, odd j, so below
    // 2^31 in size, make the factors 2, 4, 19, 38 and 76 of the terms).
    UPVERIFY_INLINE static constexpr Fe square_by_columns(const Fe& a) {
        auto m = [](Limb x, Limb y) { return std::int64_t{x} * y; };
        const Limb a0_2 = 2 * a.v[0], a1_2 = 2 * a.v[1], a2_2 = 2 * a.v[2], a3_2 = 2 * a.v[3],
                   a4_2 = 2 * a.v[4], a5_2 = 2 * a.v[5], a6_2 = 2 * a.v[6], a7_2 = 2 * a.v[7],
                   a8_2 = 2 * a.v[8];
        const Limb a6_19 = 19 * a.v[6], a7_19 = 19 * a.v[7], a8_19 = 19 * a.v[8], a9_19 = 19 * a.v[9];
        const Limb a5_38 = 38 * a.v[5], a7_38 = 38 * a.v[7], a9_38 = 38 * a.v[9];
        const std::int64_t c0 = m(a.v[0], a.v[0]) + m(a1_2, a9_38) + m(a2_2, a8_19) + m(a3_2, a7_38) + m(a4_2, a6_19) +
                                m(a.v[5], a5_38);
        const std::int64_t c1 = m(a0_2, a.v[1]) + m(a2_2, a9_19) + m(a3_2, a8_19) + m(a4_2, a7_19) + m(a5_2, a6_19);
        const std::int64_t c2 = m(a0_2, a.v[2]) + m(a1_2, a.v[1]) + m(a3_2, a9_38) + m(a4_2, a8_19) + m(a5_2, a7_38) +
                                m(a.v[6], a6_19);
        const std::int64_t c3 = m(a0_2, a.v[3]) + m(a1_2, a.v[2]) + m(a4_2, a9_19) + m(a5_2, a8_19) + m(a6_2, a7_19);
        const std::int64_t c4 = m(a0_2, a.v[4]) + m(a1_2, a3_2) + m(a.v[2], a.v[2]) + m(a5_2, a9_38) + m(a6_2, a8_19) +
                                m(a.v[7], a7_38);
        const std::int64_t c5 = m(a0_2, a.v[5]) + m(a1_2, a.v[4]) + m(a2_2, a.v[3]) + m(a6_2, a9_19) + m(a7_2, a8_19);
        const std::int64_t c6 = m(a0_2, a.v[6]) + m(a1_2, a5_2) + m(a2_2, a.v[4]) + m(a3_2, a.v[3]) + m(a7_2, a9_38) +
                                m(a.v[8], a8_19);
        const std::int64_t c7 = m(a0_2, a.v[7]) + m(a1_2, a.v[6]) + m(a2_2, a.v[5]) + m(a3_2, a.v[4]) + m(a8_2, a9_19);
        const std::int64_t c8 = m(a0_2, a.v[8]) + m(a1_2, a7_2) + m(a2_2, a.v[6]) + m(a3_2, a5_2) + m(a.v[4], a.v[4]) +
                                m(a.v[9], a9_38);
        const std::int64_t c9 = m(a0_2, a.v[9]) + m(a1_2, a.v[8]) + m(a2_2, a.v[7]) + m(a3_2, a.v[6]) + m(a4_2, a.v[5]);
        return reduce_columns(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9);
    }

    // The canonical little-endian encoding: the value fully reduced below p.
    static constexpr Bytes32 to_bytes(const Fe& a) {
        std::int32_t t[10];
        {
            const Fe c = carry(a);
            for (int i = 0; i < 10; ++i) t[i] = static_cast<std::int32_t>(c.v[i]);
        }
        // Balanced limbs make a value V with |V| < 2^254 + 2^230 < p. Carrying
        // with floor division leaves limbs 0..8 in [0, 2^w) and the sign of V
        // in limb 9; a negative V has p added, and then 0 <= V < p.
        auto floor_carries = [&t] {
            for (int i = 0; i < 9; ++i) {
                const int w = width(i);
                const std::int32_t c = t[i] >> w;  // arithmetic: rounds towards minus infinity
                t[i] -= c * (std::int32_t{1} << w);
                t[i + 1] += c;
            }
        };
        floor_carries();
        if (t[9] < 0) {
            t[0] -= 19;  // + p = + 2^255 - 19
            t[9] += std::int32_t{1} << 25;
            floor_carries();
        }
        // Every limb is now its w bits of the canonical value.
        Bytes32 out{};
        std::uint64_t acc = 0;
        int bits = 0, limb = 0;
        for (std::size_t i = 0; i < 32; ++i) {
            while (bits < 8 && limb < 10) {
                acc |= static_cast<std::uint64_t>(t[limb]) << bits;
                bits += width(limb++);
            }
            out[i] = static_cast<std::uint8_t>(acc);
            acc >>= 8;
            bits -= 8;
        }
        return out;
    }

    // The low 255 bits of `bytes` (little-endian) as an element, balanced;
    // bit 255 is left out. A value from p to 2^255 - 1 acts modulo p.
    static constexpr Fe from_bytes(const Bytes32& bytes) {
        Fe a{};
        for (int i = 0; i < 10; ++i) {
            // Limb i holds bits kPosition[i] .. + width - 1; 32 bits read from
            // the byte where it starts reach its end, for every limb.
            const unsigned at = kPosition[static_cast<std::size_t>(i)] / 8;
            const unsigned shift = kPosition[static_cast<std::size_t>(i)] % 8;
            std::uint32_t x = 0;
            for (unsigned k = 0; k < 4; ++k) x |= std::uint32_t{bytes[at + k]} << (8 * k);
            a.v[i] = static_cast<std::int32_t>((x >> shift) & ((std::uint32_t{1} << width(i)) - 1));
        }
        return carry(a);
    }
};

#undef UPVERIFY_RADIX25_SQUARE

static_assert(FieldBackend<Radix25>);

}  // namespace upverify::ed25519::field

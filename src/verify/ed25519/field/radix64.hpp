// SPDX-License-Identifier: ISC
// The field modulo p = 2^255 - 19 in radix 2^64, for x86-64 processors with
// BMI2 (mulx) and ADX (adcx, adox): four full 64-bit limbs,
//   value = v[0] + v[1]*2^64 + v[2]*2^128 + v[3]*2^192,
// any value below 2^256, so neither below p nor unique; only to_bytes gives
// the canonical form.
//
// Limb bounds (backend.hpp says which forms the point code makes). There is
// no headroom above 2^256, so nothing is lazy and there is one form:
//   every operation takes any element (every limb < 2^64, either operand)
//   and gives one: mul, square, add, sub, sub_for_mul and negate end by
//   folding their carry out of 2^256 back in as 38 (2^256 = 38 mod p), added
//   to limb 0, whose carry on into limb 1 is rare and a branch. So
//   "reduced" is any element, every form of add and sub_for_mul is one, add
//   carries and sub_for_mul is sub; carry is the identity.
//
// Every operation is constexpr, so that the constants and the base-point
// table are built by this same arithmetic: at compile time by the portable
// 128-bit code in radix64_portable, at run time by the
// instructions in radix64_asm. Both compute the same function, limb for
// limb. The instructions are GNU inline assembly, which needs no -m flag:
// they inline into code compiled for baseline x86-64, so the point code over
// Radix64 needs no target attribute. They must only run where
// radix64_supported() is true: KeyCheck::for_key (key_check.cpp) chooses the
// backend once, at run time. An unoptimized build computes with the portable
// code at run time as well (radix64_run).
#pragma once

#if !defined(__x86_64__)
#error "the radix 2^64 field is for x86-64 only"
#endif

#include <cpuid.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "verify/ed25519/field/backend.hpp"

namespace upverify::ed25519::field {

// Whether the processor has mulx (BMI2, leaf 7 EBX bit 8) and adcx/adox (ADX,
// leaf 7 EBX bit 19). Both work on general registers only, so the operating
// system needs to enable nothing for them.
inline bool radix64_supported() noexcept {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;  // no leaf 7
    constexpr unsigned kBmi2 = 1u << 8, kAdx = 1u << 19;
    return (ebx & kBmi2) != 0 && (ebx & kAdx) != 0;
}

struct Radix64Fe {
    std::uint64_t v[4];
};

// ---- The portable code: constant evaluation, and the reference the
// ---- instructions are tested against -----------------------------------------

namespace radix64_portable {

__extension__ typedef unsigned __int128 u128;
using Fe = Radix64Fe;

inline constexpr std::uint64_t kLow63 = ~std::uint64_t{0} >> 1;

// The word steps, written so that constant evaluation takes few steps (the
// base-point table is a long computation): t = x y + w + the carry in t's
// high word, returning the new low word; likewise x + y; and x - y with a
// borrow of 0 or 1.
constexpr std::uint64_t mac(u128& t, std::uint64_t x, std::uint64_t y, std::uint64_t w) {
    return static_cast<std::uint64_t>(t = static_cast<u128>(x) * y + w + (t >> 64));
}
constexpr std::uint64_t adc(u128& t, std::uint64_t x, std::uint64_t y) {
    return static_cast<std::uint64_t>(t = static_cast<u128>(x) + y + (t >> 64));
}
constexpr std::uint64_t sbb(std::uint64_t& borrow, std::uint64_t x, std::uint64_t y) {
    const u128 d = static_cast<u128>(x) - y - borrow;
    borrow = static_cast<std::uint64_t>(d >> 127);
    return static_cast<std::uint64_t>(d);
}

// a * b: the product L + H 2^256 by rows, then reduced. First V = L + 38 H,
// as 2^256 = 38 (mod p); V <= 2^256 - 1 + 38 (2^256 - 2), so its fifth word
// t is at most 38. Then (V mod 2^256) + 38 t, below 2^256 + 38 * 39, which
// wraps 2^256 at most once; after a wrap the value is below 38 * 39, and the
// 38 for it carries no further.
constexpr Fe mul(const Fe& a, const Fe& b) {
    u128 t = 0;
    std::uint64_t w0 = mac(t, a.v[0], b.v[0], 0), w1 = mac(t, a.v[0], b.v[1], 0), w2 = mac(t, a.v[0], b.v[2], 0),
                  w3 = mac(t, a.v[0], b.v[3], 0), w4 = static_cast<std::uint64_t>(t >> 64);
    t = 0;
    w1 = mac(t, a.v[1], b.v[0], w1), w2 = mac(t, a.v[1], b.v[1], w2), w3 = mac(t, a.v[1], b.v[2], w3),
    w4 = mac(t, a.v[1], b.v[3], w4);
    std::uint64_t w5 = static_cast<std::uint64_t>(t >> 64);
    t = 0;
    w2 = mac(t, a.v[2], b.v[0], w2), w3 = mac(t, a.v[2], b.v[1], w3), w4 = mac(t, a.v[2], b.v[2], w4),
    w5 = mac(t, a.v[2], b.v[3], w5);
    std::uint64_t w6 = static_cast<std::uint64_t>(t >> 64);
    t = 0;
    w3 = mac(t, a.v[3], b.v[0], w3), w4 = mac(t, a.v[3], b.v[1], w4), w5 = mac(t, a.v[3], b.v[2], w5),
    w6 = mac(t, a.v[3], b.v[3], w6);
    const std::uint64_t w7 = static_cast<std::uint64_t>(t >> 64);

    t = 0;
    std::uint64_t r0 = mac(t, w4, 38, w0), r1 = mac(t, w5, 38, w1), r2 = mac(t, w6, 38, w2), r3 = mac(t, w7, 38, w3);
    const std::uint64_t top = static_cast<std::uint64_t>(t >> 64);
    t = 0;
    r0 = mac(t, top, 38, r0), r1 = adc(t, r1, 0), r2 = adc(t, r2, 0), r3 = adc(t, r3, 0);
    r0 += static_cast<std::uint64_t>(t >> 64) * 38;
    return {{r0, r1, r2, r3}};
}

constexpr Fe square(const Fe& a) { return mul(a, a); }

// a + b modulo 2^256, then 38 for the 2^256 that wrapped. A first carry
// leaves at most 2^256 - 2 + 38, which may carry once more; after that the
// value is below 38 and adding 38 no longer carries.
constexpr Fe add(const Fe& a, const Fe& b) {
    u128 t = 0;
    std::uint64_t r0 = adc(t, a.v[0], b.v[0]), r1 = adc(t, a.v[1], b.v[1]), r2 = adc(t, a.v[2], b.v[2]),
                  r3 = adc(t, a.v[3], b.v[3]);
    t = static_cast<std::uint64_t>(t >> 64) * u128{38} << 64;  // the carry c, as 38 c to carry in
    r0 = adc(t, r0, 0), r1 = adc(t, r1, 0), r2 = adc(t, r2, 0), r3 = adc(t, r3, 0);
    r0 += static_cast<std::uint64_t>(t >> 64) * 38;
    return {{r0, r1, r2, r3}};
}

// a - b modulo 2^256, then 38 off for the 2^256 that was borrowed. A second
// borrow happens only from a value below 38, and leaves word 0 at 2^64 - 38
// or more, so taking 38 off once more borrows no further.
constexpr Fe sub(const Fe& a, const Fe& b) {
    std::uint64_t borrow = 0;
    std::uint64_t r0 = sbb(borrow, a.v[0], b.v[0]), r1 = sbb(borrow, a.v[1], b.v[1]),
                  r2 = sbb(borrow, a.v[2], b.v[2]), r3 = sbb(borrow, a.v[3], b.v[3]);
    const std::uint64_t first = borrow * 38;
    borrow = 0;
    r0 = sbb(borrow, r0, first), r1 = sbb(borrow, r1, 0), r2 = sbb(borrow, r2, 0), r3 = sbb(borrow, r3, 0);
    r0 -= borrow * 38;
    return {{r0, r1, r2, r3}};
}

}  // namespace radix64_portable

// ---- The instructions ---------------------------------------------------------------
//
// Operands: mul takes a's limbs "rm" (in a register where the compiler has
// one free, else from memory) and b's "m"; square, add and sub take theirs
// "rm". The instructions' own registers are outputs written before every
// input is read, hence early-clobbered ("=&r"). mul and square use eleven
// with rdx, which leaves four of the fifteen for operands and their
// addresses (three with a frame pointer): enough when b comes from memory,
// where one address register serves all its limbs. The operands are taken
// by value, so that an element the compiler holds in registers needs no
// address. An unoptimized build keeps every value in memory and loads an
// address register per operand, more than that: there the run-time code is
// the portable one (radix64_run, below).

namespace radix64_asm {

using Fe = Radix64Fe;

// The reduction shared by mul and square, from the eight product words in
// r0..r7 to the result in r0..r3 (the same steps as radix64_portable::mul).
// With rdx = 38, each mulx gives 38 r(4+i) as hi:lo, lo added into word i on
// the CF chain (adcx), hi into word i+1 on the OF chain (adox); the two
// chains meet in t (hi of the last), which takes both of their carries and
// stays at most 38. Then 38 t goes into word 0; the carry on into word 1,
// and from word 3 the 38 for a second 2^256, are the rare branch.
#define UPVERIFY_RADIX64_REDUCE(r0, r1, r2, r3, r4, r5, r6, r7, lo, hi) \
    "movl $38, %%edx\n\t"                                             \
    "mulxq %[" #r4 "], %[" #lo "], %[" #hi "]\n\t"                    \
    "xorl %k[" #r4 "], %k[" #r4 "]\n\t" /* clears CF, OF */           \
    "adcxq %[" #lo "], %[" #r0 "]\n\t"                                \
    "adoxq %[" #hi "], %[" #r1 "]\n\t"                                \
    "mulxq %[" #r5 "], %[" #lo "], %[" #hi "]\n\t"                    \
    "adcxq %[" #lo "], %[" #r1 "]\n\t"                                \
    "adoxq %[" #hi "], %[" #r2 "]\n\t"                                \
    "mulxq %[" #r6 "], %[" #lo "], %[" #hi "]\n\t"                    \
    "adcxq %[" #lo "], %[" #r2 "]\n\t"                                \
    "adoxq %[" #hi "], %[" #r3 "]\n\t"                                \
    "mulxq %[" #r7 "], %[" #lo "], %[" #hi "]\n\t"                    \
    "adcxq %[" #lo "], %[" #r3 "]\n\t"                                \
    "adoxq %[" #r4 "], %[" #hi "]\n\t"                                \
    "adcxq %[" #r4 "], %[" #hi "]\n\t"                                \
    "imulq $38, %[" #hi "], %[" #hi "]\n\t"                           \
    "addq %[" #hi "], %[" #r0 "]\n\t"                                 \
    "jnc 1f\n\t"                                                      \
    "addq $1, %[" #r1 "]\n\t"                                         \
    "adcq $0, %[" #r2 "]\n\t"                                         \
    "adcq $0, %[" #r3 "]\n\t"                                         \
    "sbbq %[" #hi "], %[" #hi "]\n\t"                                 \
    "andl $38, %k[" #hi "]\n\t"                                       \
    "addq %[" #hi "], %[" #r0 "]\n"                                   \
    "1:\n\t"

// a * b: the 4 x 4 word products row by row, rdx = a[i]. Row 0 is one carry
// chain (add, adc). Each later row adds its low halves on CF and its high
// halves on OF, one word apart, so the two chains run side by side; the
// row's top word is fresh and takes the last high half and both chains'
// carries. After row i the words 0..i+4 hold a[0..i] * b < 2^(64(i+5)), so
// no carry leaves a row.
[[gnu::always_inline]] inline Fe mul(Fe a, Fe b) noexcept {
    std::uint64_t r0, r1, r2, r3, r4, r5, r6, r7, lo, hi;
    asm("movq %[a0], %%rdx\n\t"
        "mulxq %[b0], %[r0], %[r1]\n\t"
        "mulxq %[b1], %[lo], %[r2]\n\t"
        "addq %[lo], %[r1]\n\t"
        "mulxq %[b2], %[lo], %[r3]\n\t"
        "adcq %[lo], %[r2]\n\t"
        "mulxq %[b3], %[lo], %[r4]\n\t"
        "adcq %[lo], %[r3]\n\t"
        "adcq $0, %[r4]\n\t"

        "movq %[a1], %%rdx\n\t"
        "xorl %k[lo], %k[lo]\n\t"
        "mulxq %[b0], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r1]\n\t"
        "adoxq %[hi], %[r2]\n\t"
        "mulxq %[b1], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r2]\n\t"
        "adoxq %[hi], %[r3]\n\t"
        "mulxq %[b2], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r3]\n\t"
        "adoxq %[hi], %[r4]\n\t"
        "mulxq %[b3], %[lo], %[r5]\n\t"
        "adcxq %[lo], %[r4]\n\t"
        "movl $0, %k[lo]\n\t"  // mov leaves the flags alone
        "adoxq %[lo], %[r5]\n\t"
        "adcxq %[lo], %[r5]\n\t"

        "movq %[a2], %%rdx\n\t"
        "xorl %k[lo], %k[lo]\n\t"
        "mulxq %[b0], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r2]\n\t"
        "adoxq %[hi], %[r3]\n\t"
        "mulxq %[b1], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r3]\n\t"
        "adoxq %[hi], %[r4]\n\t"
        "mulxq %[b2], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r4]\n\t"
        "adoxq %[hi], %[r5]\n\t"
        "mulxq %[b3], %[lo], %[r6]\n\t"
        "adcxq %[lo], %[r5]\n\t"
        "movl $0, %k[lo]\n\t"
        "adoxq %[lo], %[r6]\n\t"
        "adcxq %[lo], %[r6]\n\t"

        "movq %[a3], %%rdx\n\t"
        "xorl %k[lo], %k[lo]\n\t"
        "mulxq %[b0], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r3]\n\t"
        "adoxq %[hi], %[r4]\n\t"
        "mulxq %[b1], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r4]\n\t"
        "adoxq %[hi], %[r5]\n\t"
        "mulxq %[b2], %[lo], %[hi]\n\t"
        "adcxq %[lo], %[r5]\n\t"
        "adoxq %[hi], %[r6]\n\t"
        "mulxq %[b3], %[lo], %[r7]\n\t"
        "adcxq %[lo], %[r6]\n\t"
        "movl $0, %k[lo]\n\t"
        "adoxq %[lo], %[r7]\n\t"
        "adcxq %[lo], %[r7]\n\t"

        UPVERIFY_RADIX64_REDUCE(r0, r1, r2, r3, r4, r5, r6, r7, lo, hi)
        : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
          [r6] "=&r"(r6), [r7] "=&r"(r7), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [a0] "rm"(a.v[0]), [a1] "rm"(a.v[1]), [a2] "rm"(a.v[2]), [a3] "rm"(a.v[3]), [b0] "m"(b.v[0]),
          [b1] "m"(b.v[1]), [b2] "m"(b.v[2]), [b3] "m"(b.v[3])
        : "rdx", "cc");
    return {{r0, r1, r2, r3}};
}

// a^2: the six cross products a[i] a[j] (i < j) once, in words 1..6 (their
// sum is below 2^448), then doubled on CF (adcx w, w) while the squares
// a[i]^2 go in on OF, into words 0..7.
[[gnu::always_inline]] inline Fe square(Fe a) noexcept {
    std::uint64_t r0, r1, r2, r3, r4, r5, r6, r7, lo, hi;
    asm("movq %[a0], %%rdx\n\t"
        "mulxq %[a1], %[r1], %[r2]\n\t"  // a0 a1, words 1-2
        "mulxq %[a2], %[lo], %[r3]\n\t"  // a0 a2, words 2-3
        "addq %[lo], %[r2]\n\t"
        "mulxq %[a3], %[lo], %[r4]\n\t"  // a0 a3, words 3-4
        "adcq %[lo], %[r3]\n\t"
        "adcq $0, %[r4]\n\t"

        "movq %[a1], %%rdx\n\t"
        "xorl %k[lo], %k[lo]\n\t"
        "mulxq %[a2], %[lo], %[hi]\n\t"  // a1 a2, words 3-4
        "adcxq %[lo], %[r3]\n\t"
        "adoxq %[hi], %[r4]\n\t"
        "mulxq %[a3], %[lo], %[r5]\n\t"  // a1 a3, words 4-5
        "adcxq %[lo], %[r4]\n\t"
        "movq %[a2], %%rdx\n\t"
        "mulxq %[a3], %[lo], %[r6]\n\t"  // a2 a3, words 5-6
        "adcxq %[lo], %[r5]\n\t"
        "movl $0, %k[hi]\n\t"
        "adoxq %[hi], %[r5]\n\t"
        "adcxq %[hi], %[r6]\n\t"
        "adoxq %[hi], %[r6]\n\t"

        "movq %[a0], %%rdx\n\t"
        "mulxq %%rdx, %[r0], %[lo]\n\t"  // a0^2, words 0-1
        "xorl %k[r7], %k[r7]\n\t"
        "adcxq %[r1], %[r1]\n\t"
        "adoxq %[lo], %[r1]\n\t"
        "movq %[a1], %%rdx\n\t"
        "mulxq %%rdx, %[lo], %[hi]\n\t"  // a1^2, words 2-3
        "adcxq %[r2], %[r2]\n\t"
        "adoxq %[lo], %[r2]\n\t"
        "adcxq %[r3], %[r3]\n\t"
        "adoxq %[hi], %[r3]\n\t"
        "movq %[a2], %%rdx\n\t"
        "mulxq %%rdx, %[lo], %[hi]\n\t"  // a2^2, words 4-5
        "adcxq %[r4], %[r4]\n\t"
        "adoxq %[lo], %[r4]\n\t"
        "adcxq %[r5], %[r5]\n\t"
        "adoxq %[hi], %[r5]\n\t"
        "movq %[a3], %%rdx\n\t"
        "mulxq %%rdx, %[lo], %[hi]\n\t"  // a3^2, words 6-7
        "adcxq %[r6], %[r6]\n\t"
        "adoxq %[lo], %[r6]\n\t"
        "adcxq %[r7], %[r7]\n\t"
        "adoxq %[hi], %[r7]\n\t"

        UPVERIFY_RADIX64_REDUCE(r0, r1, r2, r3, r4, r5, r6, r7, lo, hi)
        : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
          [r6] "=&r"(r6), [r7] "=&r"(r7), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [a0] "rm"(a.v[0]), [a1] "rm"(a.v[1]), [a2] "rm"(a.v[2]), [a3] "rm"(a.v[3])
        : "rdx", "cc");
    return {{r0, r1, r2, r3}};
}

#undef UPVERIFY_RADIX64_REDUCE

// a + b as in radix64_portable::add: the sum's carry c becomes 38 c (sbb
// gives -c, and 38 keeps 38 or 0), added to word 0. That carries on into
// word 1 only from a word 0 of 2^64 - 38 or more, so the carry chain is a
// branch taken almost never, and with it the second 2^256.
[[gnu::always_inline]] inline Fe add(Fe a, Fe b) noexcept {
    std::uint64_t r0 = a.v[0], r1 = a.v[1], r2 = a.v[2], r3 = a.v[3], m;
    asm("addq %[b0], %[r0]\n\t"
        "adcq %[b1], %[r1]\n\t"
        "adcq %[b2], %[r2]\n\t"
        "adcq %[b3], %[r3]\n\t"
        "sbbq %[m], %[m]\n\t"
        "andl $38, %k[m]\n\t"
        "addq %[m], %[r0]\n\t"
        "jnc 1f\n\t"
        "addq $1, %[r1]\n\t"
        "adcq $0, %[r2]\n\t"
        "adcq $0, %[r3]\n\t"
        "sbbq %[m], %[m]\n\t"
        "andl $38, %k[m]\n\t"
        "addq %[m], %[r0]\n"
        "1:\n\t"
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [m] "=&r"(m)
        : [b0] "rm"(b.v[0]), [b1] "rm"(b.v[1]), [b2] "rm"(b.v[2]), [b3] "rm"(b.v[3])
        : "cc");
    return {{r0, r1, r2, r3}};
}

// a - b as in radix64_portable::sub: 38 off word 0 for the borrow; the
// borrow from word 1 on, and the second 2^256, are again a branch taken
// almost never.
[[gnu::always_inline]] inline Fe sub(Fe a, Fe b) noexcept {
    std::uint64_t r0 = a.v[0], r1 = a.v[1], r2 = a.v[2], r3 = a.v[3], m;
    asm("subq %[b0], %[r0]\n\t"
        "sbbq %[b1], %[r1]\n\t"
        "sbbq %[b2], %[r2]\n\t"
        "sbbq %[b3], %[r3]\n\t"
        "sbbq %[m], %[m]\n\t"
        "andl $38, %k[m]\n\t"
        "subq %[m], %[r0]\n\t"
        "jnc 1f\n\t"
        "subq $1, %[r1]\n\t"
        "sbbq $0, %[r2]\n\t"
        "sbbq $0, %[r3]\n\t"
        "sbbq %[m], %[m]\n\t"
        "andl $38, %k[m]\n\t"
        "subq %[m], %[r0]\n"
        "1:\n\t"
        : [r0] "+&r"(r0), [r1] "+&r"(r1), [r2] "+&r"(r2), [r3] "+&r"(r3), [m] "=&r"(m)
        : [b0] "rm"(b.v[0]), [b1] "rm"(b.v[1]), [b2] "rm"(b.v[2]), [b3] "rm"(b.v[3])
        : "cc");
    return {{r0, r1, r2, r3}};
}

}  // namespace radix64_asm

// What the backend computes with at run time, and whether that is the
// instructions.
#if defined(__OPTIMIZE__)
namespace radix64_run = radix64_asm;
inline constexpr bool kRadix64RunsAssembly = true;
#else
namespace radix64_run = radix64_portable;
inline constexpr bool kRadix64RunsAssembly = false;
#endif

// ---- The backend ------------------------------------------------------------------

// Radix64: the backend, computing with the instructions at run time.
// Radix64Portable: the same field with the portable code at run time too,
// which any x86-64 processor runs: the tests hold the instructions to it.
template <bool kInstructions>
struct Radix64Backend {
    using Fe = Radix64Fe;

    static constexpr std::size_t kLimbs = 4;
    static constexpr std::array<unsigned, 4> kPosition = {0, 64, 128, 192};
    static constexpr std::uint64_t kAnyLimb = ~std::uint64_t{0};
    static constexpr std::array<std::uint64_t, 4> kReduced = {kAnyLimb, kAnyLimb, kAnyLimb, kAnyLimb};
    static constexpr std::array<std::uint64_t, 4> kMulLeft = kReduced;
    static constexpr std::array<std::uint64_t, 4> kMulRight = kReduced;
    static constexpr std::array<std::uint64_t, 4> kCarryInput = kReduced;

    static constexpr const char* kName = kInstructions ? "radix64" : "radix64_portable";

    // Whether the run-time code is the instructions of radix64_asm: not in
    // an unoptimized build, where Radix64 is the portable code as well.
    static constexpr bool kRunsAssembly = kInstructions && kRadix64RunsAssembly;

    // Whether this processor runs the backend.
    static bool available() noexcept {
        if constexpr (kInstructions) {
            return radix64_supported();
        } else {
            return true;
        }
    }

    // Division steps on 64-bit words with 128-bit products.
    static constexpr int kInversionWordBits = 64;

    static constexpr Fe zero() { return {{0, 0, 0, 0}}; }
    static constexpr Fe one() { return {{1, 0, 0, 0}}; }
    static constexpr Fe from_u64(std::uint64_t x) { return {{x, 0, 0, 0}}; }

    // a + b for any a and b, the point code's sums of sums included.
    UPVERIFY_INLINE static constexpr Fe add(const Fe& a, const Fe& b) {
        if consteval {
            return radix64_portable::add(a, b);
        } else {
            if constexpr (kInstructions) return radix64_run::add(a, b);
            return radix64_portable::add(a, b);
        }
    }

    // a - b for any a and b.
    UPVERIFY_INLINE static constexpr Fe sub(const Fe& a, const Fe& b) {
        if consteval {
            return radix64_portable::sub(a, b);
        } else {
            if constexpr (kInstructions) return radix64_run::sub(a, b);
            return radix64_portable::sub(a, b);
        }
    }

    UPVERIFY_INLINE static constexpr Fe negate(const Fe& a) { return sub(zero(), a); }

    // A product's operand needs no less reduction than any other here.
    UPVERIFY_INLINE static constexpr Fe sub_for_mul(const Fe& a, const Fe& b) { return sub(a, b); }

    // Every element already is a valid input to everything.
    UPVERIFY_INLINE static constexpr Fe carry(const Fe& a) { return a; }

    // a * b, any a, b.
    UPVERIFY_INLINE static constexpr Fe mul(const Fe& a, const Fe& b) {
        if consteval {
            return radix64_portable::mul(a, b);
        } else {
            if constexpr (kInstructions) return radix64_run::mul(a, b);
            return radix64_portable::mul(a, b);
        }
    }

    // a^2, any a.
    UPVERIFY_INLINE static constexpr Fe square(const Fe& a) {
        if consteval {
            return radix64_portable::square(a);
        } else {
            if constexpr (kInstructions) return radix64_run::square(a);
            return radix64_portable::square(a);
        }
    }




    // The canonical little-endian encoding: the value fully reduced below p.
    static constexpr Bytes32 to_bytes(const Fe& a) {
        __extension__ typedef unsigned __int128 u128;
        // Fold bit 255 as 19: t = (a mod 2^255) + 19 (a >> 255) <= 2^255 + 18 < 2p.
        std::uint64_t t[4] = {a.v[0], a.v[1], a.v[2], a.v[3] & radix64_portable::kLow63};
        u128 acc = 19 * (a.v[3] >> 63);
        for (std::uint64_t& w : t) {
            acc += w;
            w = static_cast<std::uint64_t>(acc);
            acc >>= 64;
        }
        // t >= p exactly when t + 19 reaches 2^255; then t - p = t + 19 - 2^255.
        std::uint64_t s[4];
        acc = 19;
        for (std::size_t i = 0; i < 4; ++i) {
            acc += t[i];
            s[i] = static_cast<std::uint64_t>(acc);
            acc >>= 64;
        }
        if ((s[3] >> 63) != 0) {
            for (std::size_t i = 0; i < 4; ++i) t[i] = s[i];
            t[3] &= radix64_portable::kLow63;
        }
        Bytes32 out{};
        for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(t[i / 8] >> (8 * (i % 8)));
        return out;
    }

    // The low 255 bits of `bytes` (little-endian) as an element; bit 255 is
    // left out. A value from p to 2^255 - 1 is kept as it is and so acts
    // modulo p.
    static constexpr Fe from_bytes(const Bytes32& bytes) {
        Fe a{};
        for (std::size_t i = 0; i < 32; ++i) a.v[i / 8] |= std::uint64_t{bytes[i]} << (8 * (i % 8));
        a.v[3] &= radix64_portable::kLow63;
        return a;
    }

};

using Radix64 = Radix64Backend<true>;
using Radix64Portable = Radix64Backend<false>;

static_assert(FieldBackend<Radix64>);
static_assert(FieldBackend<Radix64Portable>);

}  // namespace upverify::ed25519::field

// SPDX-License-Identifier: ISC
#include "verify/ed25519/scalar.hpp"

#include <algorithm>
#include <bit>

namespace upverify::ed25519 {

namespace {

// Numbers in 32-bit limbs, least significant first, with 64-bit products:
// the same code on every target. One reduction per verification, so wider
// limbs would save nothing measurable.
using Limbs9 = std::array<std::uint32_t, 9>;  // 288 bits: L, mu and the remainders

// L in 32-bit limbs.
constexpr Limbs9 kL = {0x5cf5d3edu, 0x5812631au, 0xa2f79cd6u, 0x14def9deu, 0, 0, 0, 0x10000000u, 0};

constexpr bool at_least(const Limbs9& a, const Limbs9& b) {
    for (std::size_t i = 9; i-- > 0;) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return true;
}

// a - b modulo 2^288.
constexpr Limbs9 minus(const Limbs9& a, const Limbs9& b) {
    Limbs9 r{};
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        const std::uint64_t d = std::uint64_t{a[i]} - b[i] - borrow;
        r[i] = static_cast<std::uint32_t>(d);
        borrow = static_cast<std::uint32_t>(d >> 63);
    }
    return r;
}

// mu = floor(2^512 / L), a 260-bit number, by long division one bit at a time.
constexpr Limbs9 kMu = [] {
    Limbs9 quotient{}, rest{};
    for (int bit = 512; bit >= 0; --bit) {
        // rest = 2 * rest + (bit 512 of the dividend); rest < L keeps it in 9 limbs.
        for (std::size_t i = 8; i > 0; --i) rest[i] = rest[i] << 1 | rest[i - 1] >> 31;
        rest[0] = rest[0] << 1 | (bit == 512 ? 1 : 0);
        if (at_least(rest, kL)) {
            rest = minus(rest, kL);
            quotient[static_cast<std::size_t>(bit / 32)] |= std::uint32_t{1} << (bit % 32);
        }
    }
    return quotient;
}();

std::uint32_t load32(const std::uint8_t* p) noexcept {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint64_t load64(const std::uint8_t* p) noexcept {
    return std::uint64_t{load32(p)} | std::uint64_t{load32(p + 4)} << 32;
}

}  // namespace

bool scalar_is_below_order(std::span<const std::uint8_t, 32> s) noexcept {
    Limbs9 value{};
    for (std::size_t i = 0; i < 8; ++i) value[i] = load32(&s[4 * i]);
    return !at_least(value, kL);
}

Scalar scalar_reduce_wide(std::span<const std::uint8_t, 64> wide) noexcept {
    std::uint32_t x[16];
    for (std::size_t i = 0; i < 16; ++i) x[i] = load32(&wide[4 * i]);

    // Barrett with base b = 2^32 and k = 8 (b^7 <= L < b^8, x < b^16):
    // q3 = floor(floor(x / b^7) * mu / b^9) is at most 2 below floor(x / L).
    // floor(x / b^7) has 9 limbs, mu 9; their product 18.
    std::uint32_t q2[18] = {};
    for (std::size_t i = 0; i < 9; ++i) {
        std::uint32_t carry = 0;
        for (std::size_t j = 0; j < 9; ++j) {
            const std::uint64_t t = std::uint64_t{x[7 + i]} * kMu[j] + q2[i + j] + carry;
            q2[i + j] = static_cast<std::uint32_t>(t);
            carry = static_cast<std::uint32_t>(t >> 32);
        }
        q2[i + 9] = carry;
    }
    Limbs9 q3{};
    for (std::size_t i = 0; i < 9; ++i) q3[i] = q2[9 + i];

    // r = x - q3 * L, computed modulo b^9, where it is exact since r < 3L.
    Limbs9 product{};
    for (std::size_t i = 0; i < 9; ++i) {
        std::uint32_t carry = 0;
        for (std::size_t j = 0; i + j < 9; ++j) {
            const std::uint64_t t = std::uint64_t{q3[i]} * kL[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = static_cast<std::uint32_t>(t >> 32);
        }
    }
    Limbs9 low{};
    for (std::size_t i = 0; i < 9; ++i) low[i] = x[i];
    Limbs9 r = minus(low, product);
    while (at_least(r, kL)) r = minus(r, kL);

    Scalar out{};
    for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(r[i / 4] >> (8 * (i % 4)));
    return out;
}

std::array<std::int8_t, 256> scalar_naf(const Scalar& s, int w) noexcept {
    std::uint64_t x[5] = {load64(&s[0]), load64(&s[8]), load64(&s[16]), load64(&s[24]), 0};
    std::array<std::int8_t, 256> naf{};
    const std::uint64_t width = std::uint64_t{1} << w;
    const std::uint64_t mask = width - 1;

    // Walk up the bits, keeping `carry` so that the part of s not yet written
    // is (s >> pos) + carry. An even remainder gives a zero digit; an odd one
    // gives the digit d = remainder mods 2^w, after which the next w - 1
    // digits are zero and the carry is 1 exactly when d is negative.
    //
    // The digits end one position above the scalar's top bit, where its last
    // carry lands: for the half-size scalars, half-way.
    std::size_t end = 0;
    for (std::size_t i = 4; i-- > 0;) {
        if (x[i] != 0) {
            end = std::min<std::size_t>(64 * i + static_cast<std::size_t>(std::bit_width(x[i])) + 1, 256);
            break;
        }
    }
    std::size_t pos = 0;
    std::uint64_t carry = 0;
    while (pos < end) {
        const std::size_t word = pos / 64, bit = pos % 64;
        std::uint64_t bits = x[word] >> bit;
        if (bit + static_cast<std::size_t>(w) > 64) bits |= x[word + 1] << (64 - bit);
        const std::uint64_t window = carry + (bits & mask);
        if ((window & 1) == 0) {
            // Zero digits: without a carry, one for each zero bit at the
            // bottom of `bits` (at least one); with a carry, which runs
            // through a one bit, a single one.
            pos += carry == 0 && bits != 0 ? static_cast<std::size_t>(std::countr_zero(bits)) : 1;
            continue;
        }
        if (window < width / 2) {
            carry = 0;
            naf[pos] = static_cast<std::int8_t>(window);
        } else {
            carry = 1;
            naf[pos] = static_cast<std::int8_t>(static_cast<std::int64_t>(window) - static_cast<std::int64_t>(width));
        }
        pos += static_cast<std::size_t>(w);
    }
    return naf;
}

}  // namespace upverify::ed25519

// SPDX-License-Identifier: ISC
#include "verify/ed25519/scalar.hpp"

namespace upverify::ed25519 {

namespace {

__extension__ typedef unsigned __int128 u128;  // the 128-bit products of 64-bit limbs
using Limbs5 = std::array<std::uint64_t, 5>;

// L in 64-bit limbs, least significant first.
constexpr Limbs5 kL = {0x5812631a5cf5d3edu, 0x14def9dea2f79cd6u, 0, 0x1000000000000000u, 0};

constexpr bool at_least(const Limbs5& a, const Limbs5& b) {
    for (int i = 4; i >= 0; --i) {
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) {
            return a[static_cast<std::size_t>(i)] > b[static_cast<std::size_t>(i)];
        }
    }
    return true;
}

// a - b modulo 2^320.
constexpr Limbs5 minus(const Limbs5& a, const Limbs5& b) {
    Limbs5 r{};
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const u128 d = static_cast<u128>(a[i]) - b[i] - borrow;
        r[i] = static_cast<std::uint64_t>(d);
        borrow = static_cast<std::uint64_t>(d >> 64) & 1;
    }
    return r;
}

// mu = floor(2^512 / L), a 260-bit number, by long division one bit at a time.
constexpr Limbs5 kMu = [] {
    Limbs5 quotient{}, rest{};
    for (int bit = 512; bit >= 0; --bit) {
        // rest = 2 * rest + (bit 512 of the dividend); rest < L keeps it in 5 limbs.
        for (std::size_t i = 4; i > 0; --i) rest[i] = rest[i] << 1 | rest[i - 1] >> 63;
        rest[0] = rest[0] << 1 | (bit == 512 ? 1 : 0);
        if (at_least(rest, kL)) {
            rest = minus(rest, kL);
            quotient[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
        }
    }
    return quotient;
}();

std::uint64_t load64(const std::uint8_t* p) noexcept {
    std::uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = x << 8 | p[i];
    return x;
}

}  // namespace

bool scalar_is_below_order(std::span<const std::uint8_t, 32> s) noexcept {
    const Limbs5 value = {load64(&s[0]), load64(&s[8]), load64(&s[16]), load64(&s[24]), 0};
    return !at_least(value, kL);
}

Scalar scalar_reduce_wide(std::span<const std::uint8_t, 64> wide) noexcept {
    std::uint64_t x[8];
    for (std::size_t i = 0; i < 8; ++i) x[i] = load64(&wide[8 * i]);

    // Barrett with base b = 2^64 and k = 4 (L < b^4, x < b^8):
    // q3 = floor(floor(x / b^3) * mu / b^5) is at most 2 below floor(x / L).
    std::uint64_t q2[10] = {};
    for (std::size_t i = 0; i < 5; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < 5; ++j) {
            const u128 t = static_cast<u128>(x[3 + i]) * kMu[j] + q2[i + j] + carry;
            q2[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        q2[i + 5] = carry;
    }
    const Limbs5 q3 = {q2[5], q2[6], q2[7], q2[8], q2[9]};

    // r = x - q3 * L, computed modulo b^5, where it is exact since r < 3L.
    Limbs5 product{};
    for (std::size_t i = 0; i < 5; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; i + j < 5; ++j) {
            const u128 t = static_cast<u128>(q3[i]) * kL[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
    }
    Limbs5 r = minus({x[0], x[1], x[2], x[3], x[4]}, product);
    while (at_least(r, kL)) r = minus(r, kL);

    Scalar out{};
    for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(r[i / 8] >> (8 * (i % 8)));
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
    std::size_t pos = 0;
    std::uint64_t carry = 0;
    while (pos < 256) {
        const std::size_t word = pos / 64, bit = pos % 64;
        std::uint64_t bits = x[word] >> bit;
        if (bit + static_cast<std::size_t>(w) > 64) bits |= x[word + 1] << (64 - bit);
        const std::uint64_t window = carry + (bits & mask);
        if ((window & 1) == 0) {
            ++pos;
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

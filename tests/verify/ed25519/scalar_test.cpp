// SPDX-License-Identifier: ISC
// Scalars modulo L, the order of the base point: the reduction of 512-bit
// values, the range check on S and the non-adjacent forms the scalar
// multiplication walks, all against the big-integer reference.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "verify/ed25519/scalar.hpp"

namespace upverify {
namespace {

using test::BigInt;
using Rng = std::mt19937_64;

using test::kL;
using test::random_below_power_of_two;

ed25519::Scalar scalar_of(const BigInt& x) { return x.to_array<32>(); }

// ---- scalar_reduce_wide --------------------------------------------------------

TEST(ScalarReduceWide, IsTheValueModL) {
    auto check = [](const BigInt& x) {
        const std::array<std::uint8_t, 64> wide = x.to_array<64>();
        EXPECT_EQ(BigInt::from_bytes_le(ed25519::scalar_reduce_wide(wide)), x % kL) << x;
    };
    const BigInt top = BigInt::power_of_two(512) - 1;
    const BigInt largest_multiple = top / kL * kL;
    for (const BigInt& x : {BigInt(0), BigInt(1), kL - 1, kL, kL + 1, kL * 2 - 1, kL * 2, kL * 2 + 1, kL * 3,
                            kL * 19, BigInt::power_of_two(252) - 1, BigInt::power_of_two(252),
                            BigInt::power_of_two(253), BigInt::power_of_two(255), BigInt::power_of_two(256) - 1,
                            BigInt::power_of_two(256), BigInt::power_of_two(511), top, top - kL, largest_multiple,
                            largest_multiple - 1, largest_multiple + 1, kL * kL, kL * kL - 1}) {
        check(x);
    }
    // Multiples of L at every limb boundary, and their neighbours.
    for (const std::size_t shift : {32u, 64u, 128u, 192u, 256u, 259u}) {
        const BigInt m = kL << shift;
        for (const BigInt& x : {m - 1, m, m + 1, m + kL - 1}) check(x);
    }
    for (std::size_t bit = 0; bit < 512; ++bit) {
        check(BigInt::power_of_two(bit));
        check(BigInt::power_of_two(bit) - 1);
    }
    Rng rng(0x5eed1001);
    for (int i = 0; i < 3000; ++i) check(random_below_power_of_two(rng, 512));
    // q L + r for a random q and r at the edges of [0, L): where the quotient
    // estimate is off by the most, the final corrections are needed.
    for (int i = 0; i < 1000; ++i) {
        const BigInt q = random_below_power_of_two(rng, static_cast<std::size_t>(1 + rng() % 259));
        const BigInt r[] = {0, kL - 1, kL - 1 - rng() % 1000, rng()};
        check(q * kL + r[i % 4]);
    }
}

// ---- scalar_is_below_order -------------------------------------------------------

TEST(ScalarIsBelowOrder, ComparesAll256BitsWithL) {
    struct Case {
        BigInt s;
        bool below;
        const char* what;
    };
    const Case table[] = {
        {0, true, "0"},
        {1, true, "1"},
        {kL - 1, true, "L - 1"},
        {kL, false, "L"},
        {kL + 1, false, "L + 1"},
        {BigInt::power_of_two(252), true, "2^252"},
        {BigInt::power_of_two(253) - 1, false, "2^253 - 1"},
        {BigInt::power_of_two(255), false, "2^255"},
        {BigInt::power_of_two(256) - 1, false, "2^256 - 1"},
        {kL - 1 + BigInt::power_of_two(255), false, "L - 1 with bit 255 set"},
        {kL - 1 + BigInt::power_of_two(253), false, "L - 1 with bit 253 set"},
        {kL - 1 + BigInt::power_of_two(192), false, "L - 1 with bit 192 set"},
        {kL * 2, false, "2L"},
        {BigInt(1) + BigInt::power_of_two(255), false, "1 with bit 255 set"},
    };
    for (const auto& [s, below, what] : table) {
        EXPECT_EQ(ed25519::scalar_is_below_order(s.to_array<32>()), below) << what;
    }
    auto check = [](const BigInt& s) {
        EXPECT_EQ(ed25519::scalar_is_below_order(s.to_array<32>()), s < kL) << s;
    };
    // One bit away from L and from L - 1, in each position: differences in
    // every limb, above and below.
    for (std::size_t bit = 0; bit < 256; ++bit) {
        for (const BigInt& base : {kL, kL - 1}) {
            const BigInt b = BigInt::power_of_two(bit);
            check(base.bit(bit) ? base - b : base + b);
        }
    }
    Rng rng(0x5eed1002);
    for (int i = 0; i < 3000; ++i) {
        check(random_below_power_of_two(rng, 256));
        check(random_below_power_of_two(rng, 253));
    }
}

// ---- scalar_naf ---------------------------------------------------------------------

// The digits must add up to s, be odd and below 2^(w-1) in size when non-zero,
// and lie at least w positions apart.
void expect_naf(const BigInt& s, int w) {
    const std::array<std::int8_t, 256> naf = ed25519::scalar_naf(scalar_of(s), w);
    BigInt positive, negative;
    int last = -w;
    for (int i = 0; i < 256; ++i) {
        const int d = naf[static_cast<std::size_t>(i)];
        if (d == 0) continue;
        EXPECT_TRUE(d % 2 != 0 && d < (1 << (w - 1)) && -d < (1 << (w - 1)))
            << s << " w = " << w << ": digit " << d << " at " << i;
        EXPECT_GE(i - last, w) << s << " w = " << w << ": digits at " << last << " and " << i;
        last = i;
        const BigInt magnitude = BigInt(static_cast<std::uint64_t>(d < 0 ? -d : d)) << static_cast<std::size_t>(i);
        if (d > 0) {
            positive = positive + magnitude;
        } else {
            negative = negative + magnitude;
        }
    }
    EXPECT_EQ(positive, s + negative) << s << " w = " << w;
}

TEST(ScalarNaf, DigitsSumToTheScalarAndAreSparseAndOdd) {
    std::vector<BigInt> scalars = {0,
                                   1,
                                   2,
                                   3,
                                   kL - 1,
                                   kL,
                                   BigInt::power_of_two(252),
                                   BigInt::power_of_two(253) - 1,
                                   BigInt::power_of_two(254),
                                   BigInt::power_of_two(255) - 1,
                                   BigInt::parse("0x5555555555555555555555555555555555555555555555555555555555555555"),
                                   BigInt::parse("0x2aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")};
    // Runs of ones ending at each position: the carry runs through them, and
    // off the top at 255.
    for (std::size_t k = 1; k <= 255; ++k) {
        scalars.push_back(BigInt::power_of_two(k) - 1);
        scalars.push_back(BigInt::power_of_two(255) - BigInt::power_of_two(k - 1));
    }
    Rng rng(0x5eed1003);
    for (int i = 0; i < 500; ++i) {
        scalars.push_back(random_below_power_of_two(rng, 512) % kL);
        scalars.push_back(random_below_power_of_two(rng, 255));
    }
    for (int w = 2; w <= 8; ++w) {
        for (const BigInt& s : scalars) expect_naf(s, w);
    }
}

}  // namespace
}  // namespace upverify

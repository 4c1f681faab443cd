// SPDX-License-Identifier: ISC
// The half-size scalars of the check, against the big-integer reference:
// c0 = c1 k (mod 8L) with c1 odd and positive and both below the bound, on
// random challenges and on those that make the lattice reduction hard; and
// c1 S mod L split at bit 128.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "verify/ed25519/half_scalars.hpp"

namespace upverify {
namespace {

using test::BigInt;
using Rng = std::mt19937_64;

using test::kL;
using test::random_below_power_of_two;
const BigInt kN = kL * 8;
const BigInt kBound = BigInt::power_of_two(ed25519::kHalfScalarBits);

// Whether half_scalars finds a pair for k; when it does, that the pair is
// right.
bool finds_a_right_pair(const BigInt& k) {
    const std::optional<ed25519::HalfScalars> half = ed25519::half_scalars(k.to_array<32>());
    if (!half) return false;
    const BigInt c0 = BigInt::from_bytes_le(half->c0), c1 = BigInt::from_bytes_le(half->c1);
    EXPECT_TRUE(c1.is_odd()) << "k = " << k << ": c1 = " << c1;
    EXPECT_LT(c1, kBound) << "k = " << k;
    EXPECT_LT(c0, kBound) << "k = " << k;
    EXPECT_FALSE(c0.is_zero() && half->c0_negative) << "k = " << k << ": -0";
    // c1 k - c0 = 0 (mod 8L), with c0's sign.
    const BigInt c0_mod_n = half->c0_negative ? test::sub_mod(0, c0, kN) : c0 % kN;
    EXPECT_EQ(c1 * k % kN, c0_mod_n) << "k = " << k << ", c0 = " << (half->c0_negative ? "-" : "") << c0
                                     << ", c1 = " << c1;
    return true;
}

TEST(HalfScalars, RandomChallengesHaveAPairBelowTheBound) {
    Rng rng(0x5eed3001);
    for (int i = 0; i < 3000; ++i) {
        const BigInt k = random_below_power_of_two(rng, 512) % kL;
        EXPECT_TRUE(finds_a_right_pair(k)) << "k = " << k;
    }
}

// The challenges where the Euclidean algorithm is at its edges: k near 0
// (one step, or none), k near L (a first quotient of 8, then one of 2^249),
// k near j 8L / c for small c (k c small modulo 8L: a very short vector,
// and for an even c every vector with c1 odd long), k a small multiple of a
// power of two or of L / c. Each pair found must be right; some of these k
// have none, and the check then takes the full-size path.
TEST(HalfScalars, HardChallengesGiveARightPairOrNone) {
    std::vector<BigInt> ks;
    for (std::uint64_t small = 0; small < 64; ++small) {
        ks.push_back(small);
        ks.push_back(kL - 1 - small);
    }
    for (std::uint64_t c = 2; c <= 64; ++c) {
        for (std::uint64_t j = 1; j < c; ++j) {
            const BigInt near = (kN * j + c / 2) / c;  // the nearest integer to j 8L / c
            if (near + 3 >= kL) continue;
            for (std::uint64_t offset = 0; offset < 7; ++offset) {
                if (near + offset >= 3) ks.push_back(near + offset - 3);
            }
        }
        ks.push_back(kL / c);
        ks.push_back(kL / c * (c - 1));
    }
    for (std::size_t bit = 0; bit < 253; ++bit) {
        for (const std::uint64_t m : {1u, 3u, 5u, 7u}) {
            const BigInt k = BigInt(m) << bit;
            if (k < kL) ks.push_back(k);
        }
        ks.push_back(BigInt::power_of_two(bit) - 1);
    }
    int found = 0;
    for (const BigInt& k : ks) found += finds_a_right_pair(k) ? 1 : 0;
    EXPECT_GT(found, 0);

    // A pair for every small k: (k, 1) itself.
    for (std::uint64_t small = 0; small < 64; ++small) EXPECT_TRUE(finds_a_right_pair(small)) << small;
    // None for k = L - 1: with c1 = 8, c1 k = 8 (mod 8L), and every vector
    // with c1 odd is about 2^252 long.
    EXPECT_FALSE(ed25519::half_scalars((kL - 1).to_array<32>()).has_value());
}

TEST(HalfScalars, TimesSplitIsTheProductModLInTwoHalves) {
    const auto check = [](const BigInt& c1, const BigInt& s) {
        const ed25519::SplitScalar split = ed25519::times_split(c1.to_array<32>(), s.to_array<32>());
        const BigInt low = BigInt::from_bytes_le(split.low), high = BigInt::from_bytes_le(split.high);
        EXPECT_LT(low, BigInt::power_of_two(128)) << c1 << " * " << s;
        EXPECT_LT(high, BigInt::power_of_two(125)) << c1 << " * " << s;
        EXPECT_EQ(low + (high << 128), c1 * s % kL) << c1 << " * " << s;
    };
    for (const BigInt& c1 : {BigInt(1), BigInt(3), kBound - 1}) {
        for (const BigInt& s : {BigInt(0), BigInt(1), kL - 1, BigInt::power_of_two(252)}) check(c1, s);
    }
    Rng rng(0x5eed3002);
    for (int i = 0; i < 1000; ++i) {
        BigInt c1 = random_below_power_of_two(rng, ed25519::kHalfScalarBits);
        if (!c1.is_odd()) c1 = c1 + 1;
        check(c1, random_below_power_of_two(rng, 256) % kL);
    }
}

}  // namespace
}  // namespace upverify

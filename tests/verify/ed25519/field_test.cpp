// SPDX-License-Identifier: ISC
// The arithmetic modulo p = 2^255 - 19, against the big-integer reference; and
// the reference itself, checked against native 128-bit arithmetic and against
// its own division identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "verify/ed25519/field.hpp"
#include "verify/ed25519/invert.hpp"

namespace upverify {
namespace {

using ed25519::Fe;
using test::BigInt;
using Rng = std::mt19937_64;
using Bytes32 = std::array<std::uint8_t, 32>;
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kTwo51 = std::uint64_t{1} << 51;
constexpr std::uint64_t kTwo52 = std::uint64_t{1} << 52;

const BigInt kP = test::field_prime();

BigInt value_of(const Fe& a) { return BigInt::from_limbs(a.v, 51); }
BigInt mod_p(const Fe& a) { return value_of(a) % kP; }

// The element whose limbs 0..3 are the 51-bit groups of x and limb 4 the rest.
Fe fe_of(const BigInt& x) {
    Fe a{};
    for (std::size_t i = 0; i < 4; ++i) a.v[i] = (x >> (51 * i)).low_u64() & ed25519::kLow51;
    if ((x >> 204).bit_length() > 64) throw std::out_of_range("fe_of: value too large");
    a.v[4] = (x >> 204).low_u64();
    return a;
}

std::string show(const Fe& a) {
    std::ostringstream out;
    out << std::hex << "{" << a.v[0] << ", " << a.v[1] << ", " << a.v[2] << ", " << a.v[3] << ", " << a.v[4] << "}";
    return out.str();
}

// A 64-bit value of a random magnitude.
std::uint64_t random_magnitude(Rng& rng) {
    const std::uint64_t x = rng();
    return x >> (rng() % 64);
}

BigInt big(u128 x) { return (BigInt(static_cast<std::uint64_t>(x >> 64)) << 64) + static_cast<std::uint64_t>(x); }

// A limb below 2^bits, often at an extreme: zero, all ones, or either side of
// 2^51 where carries start; otherwise uniform, sometimes at a random magnitude.
std::uint64_t random_limb(Rng& rng, int bits) {
    const std::uint64_t max = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    switch (rng() % 8) {
        case 0: return max;
        case 1: return 0;
        case 2: return std::min(max, kTwo51 - 1);
        case 3: return std::min(max, kTwo51);
        case 4: {
            const std::uint64_t x = rng() & max;
            return x >> (rng() % static_cast<std::uint64_t>(bits));
        }
        default: return rng() & max;
    }
}

Fe random_fe(Rng& rng, int bits) {
    Fe a;
    for (std::uint64_t& limb : a.v) limb = random_limb(rng, bits);
    return a;
}

// The same value with part of each limb moved into the limb below it, so the
// low limbs exceed 2^51 (all stay below 2^54).
Fe spread(Fe a, Rng& rng) {
    for (std::size_t i = 4; i >= 1; --i) {
        const std::uint64_t t = std::min<std::uint64_t>(a.v[i], rng() % 8);
        a.v[i] -= t;
        a.v[i - 1] += t << 51;
    }
    return a;
}

// An input valid for mul, square, sub and negate (limbs < 2^54), drawn from a
// mix of magnitudes, with values near 0 and near p given redundant limbs.
Fe random_input(Rng& rng) {
    switch (rng() % 6) {
        case 0: return random_fe(rng, 51);
        case 1: return random_fe(rng, 52);
        case 2: return random_fe(rng, 53);
        case 3: return random_fe(rng, 54);
        case 4: return spread(fe_of(kP - (rng() % 64)), rng);
        default: return spread(fe_of(BigInt(rng() % 64)), rng);
    }
}

// Elements at the edges, all with limbs < 2^54.
std::vector<Fe> edge_elements() {
    const std::uint64_t m51 = kTwo51 - 1, m52 = kTwo52 - 1, m53 = (kTwo52 << 1) - 1, m54 = (kTwo52 << 2) - 1;
    std::vector<Fe> edges;
    for (const BigInt& x : {BigInt(0), BigInt(1), BigInt(2), BigInt(19), BigInt(121665), BigInt(m51), BigInt(kTwo51),
                            (kP - 1) / 2, (kP + 1) / 2, BigInt::power_of_two(254), kP - 2, kP - 1, kP, kP + 1,
                            kP + 18, kP * 2 - 1, kP * 2, kP * 2 + 1}) {
        edges.push_back(fe_of(x));
    }
    const Fe raw[] = {
        {{m52, m52, m52, m52, m52}},
        {{m53, m53, m53, m53, m53}},
        {{m54, m54, m54, m54, m54}},
        {{m54, 0, 0, 0, 0}},
        {{0, 0, 0, 0, m54}},
        {{0, m54, 0, m54, 0}},
        {{m54, m51, m54, m51, m54}},
        // 8p, the largest multiple of p whose standard limbs stay below 2^54.
        {{(kTwo52 << 2) - 152, (kTwo52 << 2) - 8, (kTwo52 << 2) - 8, (kTwo52 << 2) - 8, (kTwo52 << 2) - 8}},
        // What fe_carry leaves when limb 1 reaches exactly 2^51.
        {{m51, kTwo51, m51, m51, m51}},
    };
    edges.insert(edges.end(), std::begin(raw), std::end(raw));
    return edges;
}

// Whether every limb is below 2^51, limb 1 below 2^52: the output of mul and square.
bool is_product_form(const Fe& a) {
    return a.v[0] < kTwo51 && a.v[1] < kTwo52 && a.v[2] < kTwo51 && a.v[3] < kTwo51 && a.v[4] < kTwo51;
}

bool is_reduced(const Fe& a) {
    for (const std::uint64_t limb : a.v) {
        if (limb >= kTwo52) return false;
    }
    return true;
}

constexpr int kRandomCases = 3000;

// ---- The reference -------------------------------------------------------------

TEST(BigIntReference, ParsesDecimalAndHexadecimal) {
    EXPECT_EQ(BigInt::parse("0"), BigInt(0));
    EXPECT_EQ(BigInt::parse("0x0"), BigInt(0));
    EXPECT_EQ(BigInt::parse("000123"), BigInt(123));
    EXPECT_EQ(BigInt::parse("18446744073709551615"), BigInt(~std::uint64_t{0}));
    EXPECT_EQ(BigInt::parse("18446744073709551616"), BigInt::power_of_two(64));
    EXPECT_EQ(BigInt::parse("0x1FfFfFfFfFfFfFfFf"), BigInt::power_of_two(65) - 1);
    EXPECT_EQ(BigInt::parse("57896044618658097711785492504343953926634992332820282019728792003956564819949"), kP);
    EXPECT_EQ(BigInt::parse("0x7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"), kP);
    EXPECT_EQ(kP.to_hex(), "0x7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed");
    for (const char* bad : {"", "0x", "12a", "0xg", "-1", " 1"}) {
        EXPECT_THROW(BigInt::parse(bad), std::invalid_argument) << '"' << bad << '"';
    }
}

TEST(BigIntReference, AgreesWithNativeArithmeticOnSmallValues) {
    Rng rng(0x5eed0001);
    for (int i = 0; i < kRandomCases; ++i) {
        const std::uint64_t a = random_magnitude(rng), b = random_magnitude(rng);
        const std::uint64_t x_high = rng(), x_low = rng();
        const u128 x = static_cast<u128>(x_high) << 64 | x_low;
        const std::uint64_t y = std::max<std::uint64_t>(random_magnitude(rng), 1);
        const std::size_t k = rng() % 64;
        const BigInt ba(a), bb(b), bx = big(x);
        EXPECT_EQ(ba + bb, big(u128{a} + b)) << a << " + " << b;
        EXPECT_EQ(ba * bb, big(u128{a} * b)) << a << " * " << b;
        if (a >= b) {
            EXPECT_EQ(ba - bb, BigInt(a - b)) << a << " - " << b;
        }
        EXPECT_EQ(ba <=> bb, a <=> b) << a << " <=> " << b;
        EXPECT_EQ(bx / y, big(x / y)) << bx << " / " << y;
        EXPECT_EQ(bx % y, big(x % y)) << bx << " % " << y;
        EXPECT_EQ(bx >> k, big(x >> k)) << bx << " >> " << k;
        EXPECT_EQ(BigInt(a) << k, big(u128{a} << k)) << a << " << " << k;
        EXPECT_EQ(bx.low_u64(), static_cast<std::uint64_t>(x));
        EXPECT_EQ(ba.bit_length(), a == 0 ? 0u : 64u - static_cast<unsigned>(__builtin_clzll(a))) << a;
        EXPECT_EQ(ba.bit(k), ((a >> k) & 1) != 0) << a << " bit " << k;
        const std::vector<std::uint8_t> bytes = bx.to_bytes_le(16);
        EXPECT_EQ(BigInt::from_bytes_le(bytes), bx);
        for (std::size_t j = 0; j < 16; ++j) EXPECT_EQ(bytes[j], static_cast<std::uint8_t>(x >> (8 * j))) << bx;
    }
}

TEST(BigIntReference, DivisionSatisfiesItsIdentityOnLargeValues) {
    Rng rng(0x5eed0002);
    // Random limbs, with whole limbs of ones now and then: divisors whose top
    // limbs are all ones are where a quotient-digit estimate is least exact.
    auto random_big = [&](std::size_t max_bits) {
        const std::size_t bits = 1 + rng() % max_bits;
        BigInt x;
        for (std::size_t i = 0; i < bits; i += 32) {
            const std::uint64_t limb = rng() % 4 == 0 ? 0xFFFFFFFFu : rng() % 4 == 0 ? 0 : rng() & 0xFFFFFFFFu;
            x = x + (BigInt(limb) << i);
        }
        return x >> (x.bit_length() > bits ? x.bit_length() - bits : 0);
    };
    for (int i = 0; i < kRandomCases; ++i) {
        const BigInt a = random_big(1100);
        BigInt b = random_big(600);
        if (b.is_zero()) b = 1;
        const auto [q, r] = BigInt::divmod(a, b);
        EXPECT_EQ(q * b + r, a) << a << " / " << b;
        EXPECT_LT(r, b) << a << " / " << b;
        EXPECT_EQ(BigInt::divmod(a * b + r, b), std::make_pair(a, r)) << a << " / " << b;
    }
    EXPECT_EQ(BigInt::divmod(BigInt(5), kP), std::make_pair(BigInt(0), BigInt(5)));
    EXPECT_EQ(BigInt::power_of_two(512) / (BigInt::power_of_two(256) - 1), BigInt::power_of_two(256) + 1);
    EXPECT_THROW(BigInt(1) / BigInt(0), std::domain_error);
    EXPECT_THROW(BigInt(1) - BigInt(2), std::domain_error);
    EXPECT_THROW(static_cast<void>(BigInt::power_of_two(64).to_bytes_le(8)), std::out_of_range);
}

TEST(BigIntReference, PowersAndInversesModAPrime) {
    EXPECT_EQ(test::pow_mod(5, 3, 7), BigInt(6));
    EXPECT_EQ(test::pow_mod(5, 0, 7), BigInt(1));
    EXPECT_EQ(test::pow_mod(2, 255, BigInt::power_of_two(256)), BigInt::power_of_two(255));
    EXPECT_EQ(test::pow_mod(2, 255, kP), BigInt(19));
    Rng rng(0x5eed0003);
    for (int i = 0; i < 20; ++i) {
        BigInt a;
        for (int j = 0; j < 4; ++j) a = (a << 64) + rng();
        a = a % kP;
        EXPECT_EQ(test::pow_mod(a, kP - 1, kP), BigInt(a.is_zero() ? 0 : 1)) << a;
        EXPECT_EQ(a * test::inverse_mod_prime(a, kP) % kP, BigInt(1)) << a;
    }
    EXPECT_EQ(test::inverse_mod_prime(0, kP), BigInt(0));
    EXPECT_EQ(test::sub_mod(3, 5, kP), kP - 2);
}

// ---- Multiplication and squaring -------------------------------------------------

TEST(FieldMul, IsTheProductModP) {
    const std::vector<Fe> edges = edge_elements();
    auto check = [](const Fe& a, const Fe& b) {
        const Fe r = ed25519::fe_mul(a, b);
        EXPECT_EQ(mod_p(r), value_of(a) * value_of(b) % kP) << show(a) << " * " << show(b);
        EXPECT_TRUE(is_product_form(r)) << show(a) << " * " << show(b) << " = " << show(r);
    };
    for (const Fe& a : edges) {
        for (const Fe& b : edges) check(a, b);
    }
    Rng rng(0x5eed0101);
    for (int i = 0; i < kRandomCases; ++i) check(random_input(rng), random_input(rng));
}

TEST(FieldSquare, IsTheSquareModP) {
    auto check = [](const Fe& a) {
        const Fe r = ed25519::fe_square(a);
        EXPECT_EQ(mod_p(r), value_of(a) * value_of(a) % kP) << show(a);
        EXPECT_TRUE(is_product_form(r)) << show(a) << " squared is " << show(r);
    };
    for (const Fe& a : edge_elements()) check(a);
    Rng rng(0x5eed0102);
    for (int i = 0; i < kRandomCases; ++i) check(random_input(rng));
}

TEST(FieldSquareTimes, RaisesToThePowerTwoToTheK) {
    Rng rng(0x5eed0103);
    for (const int k : {1, 2, 3, 5, 10, 51, 100}) {
        for (int i = 0; i < 20; ++i) {
            const Fe a = random_input(rng);
            BigInt expected = value_of(a) % kP;
            for (int j = 0; j < k; ++j) expected = expected * expected % kP;
            EXPECT_EQ(mod_p(ed25519::fe_square_times(a, k)), expected) << show(a) << " k = " << k;
        }
    }
}

// ---- Addition, subtraction, negation, carrying -------------------------------------

TEST(FieldAdd, IsTheExactSumOfTheValues) {
    // No carrying and no reduction: the sum of two reduced elements is a valid
    // product input only because the limbs are simply added.
    Rng rng(0x5eed0201);
    for (int i = 0; i < kRandomCases; ++i) {
        const Fe a = random_fe(rng, 53), b = random_fe(rng, 53);
        const Fe r = ed25519::fe_add(a, b);
        EXPECT_EQ(value_of(r), value_of(a) + value_of(b)) << show(a) << " + " << show(b);
    }
}

TEST(FieldSub, IsTheDifferenceModPAndReduced) {
    const std::vector<Fe> edges = edge_elements();
    auto check = [](const Fe& a, const Fe& b) {
        const Fe r = ed25519::fe_sub(a, b);
        EXPECT_EQ(mod_p(r), test::sub_mod(value_of(a), value_of(b), kP)) << show(a) << " - " << show(b);
        EXPECT_TRUE(is_reduced(r)) << show(a) << " - " << show(b) << " = " << show(r);
    };
    for (const Fe& a : edges) {
        for (const Fe& b : edges) check(a, b);
    }
    Rng rng(0x5eed0202);
    for (int i = 0; i < kRandomCases; ++i) check(random_input(rng), random_input(rng));
}

TEST(FieldNegate, IsMinusTheValueModP) {
    auto check = [](const Fe& a) {
        const Fe r = ed25519::fe_negate(a);
        EXPECT_EQ(mod_p(r), test::sub_mod(0, value_of(a), kP)) << show(a);
        EXPECT_TRUE(is_reduced(r)) << show(a) << " negated is " << show(r);
    };
    for (const Fe& a : edge_elements()) check(a);
    Rng rng(0x5eed0203);
    for (int i = 0; i < kRandomCases; ++i) check(random_input(rng));
}

TEST(FieldCarry, KeepsTheValueModPAndBringsLimbsBelow2To51) {
    // Limbs up to 2^63, far wider than any caller passes; limb 1 may come out at 2^51.
    auto check = [](const Fe& a) {
        const Fe r = ed25519::fe_carry(a);
        EXPECT_EQ(mod_p(r), mod_p(a)) << show(a);
        EXPECT_TRUE(r.v[0] < kTwo51 && r.v[1] <= kTwo51 && r.v[2] < kTwo51 && r.v[3] < kTwo51 && r.v[4] < kTwo51)
            << show(a) << " carried is " << show(r);
    };
    for (const Fe& a : edge_elements()) check(a);
    const std::uint64_t m63 = (std::uint64_t{1} << 63) - 1;
    check({{m63, m63, m63, m63, m63}});
    // Limb 4 carries 1, whose 19 in limb 0 carries on into a full limb 1.
    const Fe limb1_full = ed25519::fe_carry({{kTwo51 - 1, kTwo51 - 1, 0, 0, kTwo51}});
    EXPECT_EQ(limb1_full.v[1], kTwo51) << show(limb1_full);
    Rng rng(0x5eed0204);
    for (int i = 0; i < kRandomCases; ++i) check(random_fe(rng, 51 + static_cast<int>(rng() % 13)));
}

// ---- Encoding -----------------------------------------------------------------------

TEST(FieldToBytes, IsTheCanonicalValueBelowP) {
    auto check = [](const Fe& a) {
        const Bytes32 bytes = ed25519::fe_to_bytes(a);
        EXPECT_EQ(BigInt::from_bytes_le(bytes), mod_p(a)) << show(a);
    };
    for (const Fe& a : edge_elements()) check(a);
    // Every value around the multiples of p a 255-bit or slightly wider input can hold.
    for (const BigInt& base : {BigInt(0), kP, kP * 2, BigInt::power_of_two(255), BigInt::power_of_two(255) + kTwo51}) {
        for (std::uint64_t k = 0; k < 80; ++k) {
            if (base + k >= 40) check(fe_of(base + k - 40));
        }
    }
    Rng rng(0x5eed0301);
    for (int i = 0; i < kRandomCases; ++i) {
        const Fe a = rng() % 2 ? random_input(rng) : random_fe(rng, 51 + static_cast<int>(rng() % 13));
        check(a);
        check(spread(a, rng));
    }
}

TEST(FieldFromBytes, ReadsTheLow255BitsAsTheyAre) {
    auto check = [](const Bytes32& bytes) {
        const Fe a = ed25519::fe_from_bytes(bytes);
        const BigInt value = BigInt::from_bytes_le(bytes);
        EXPECT_EQ(value_of(a), value % BigInt::power_of_two(255)) << value;
        EXPECT_TRUE(a.v[0] < kTwo51 && a.v[1] < kTwo51 && a.v[2] < kTwo51 && a.v[3] < kTwo51 && a.v[4] < kTwo51)
            << show(a);
    };
    // p .. 2^255 - 1 are read as they are and so stand for 0 .. 18; bit 255 is dropped.
    for (std::uint64_t k = 0; k < 19; ++k) {
        for (const std::uint8_t top : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
            Bytes32 bytes = (kP + k).to_array<32>();
            bytes[31] |= top;
            check(bytes);
            EXPECT_EQ(ed25519::fe_to_bytes(ed25519::fe_from_bytes(bytes)), BigInt(k).to_array<32>()) << "p + " << k;
        }
    }
    Bytes32 all_ones;
    all_ones.fill(0xFF);
    check(all_ones);
    check(Bytes32{});
    Bytes32 top_bit_only{};
    top_bit_only[31] = 0x80;
    check(top_bit_only);
    EXPECT_TRUE(ed25519::fe_is_zero(ed25519::fe_from_bytes(top_bit_only)));
    // Each single bit, which lands on each limb boundary in turn.
    for (std::size_t bit = 0; bit < 256; ++bit) {
        Bytes32 bytes{};
        bytes[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
        check(bytes);
    }
    Rng rng(0x5eed0302);
    for (int i = 0; i < kRandomCases; ++i) {
        Bytes32 bytes;
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
        check(bytes);
    }
}

TEST(FieldIsNegative, IsTheLowBitOfTheCanonicalValue) {
    struct Case {
        Fe a;
        bool negative;
        const char* what;
    };
    const Case table[] = {
        {fe_of(0), false, "0"},
        {fe_of(1), true, "1"},
        {fe_of(2), false, "2"},
        {fe_of(kP - 1), false, "p - 1"},
        {fe_of(kP - 2), true, "p - 2"},
        {fe_of(kP), false, "p, odd as it stands but 0"},
        {fe_of(kP + 1), true, "p + 1, even as it stands but 1"},
        {fe_of(kP + 18), false, "2^255 - 1, odd as it stands but 18"},
        {fe_of(kP * 2 + 3), true, "2p + 3"},
    };
    for (const auto& [a, negative, what] : table) EXPECT_EQ(ed25519::fe_is_negative(a), negative) << what;
    Rng rng(0x5eed0303);
    for (int i = 0; i < kRandomCases; ++i) {
        const Fe a = random_input(rng);
        EXPECT_EQ(ed25519::fe_is_negative(a), mod_p(a).is_odd()) << show(a);
    }
}

TEST(FieldEqual, ComparesValuesModP) {
    EXPECT_TRUE(ed25519::fe_is_zero(fe_of(kP)));
    EXPECT_TRUE(ed25519::fe_is_zero(fe_of(kP * 2)));
    EXPECT_TRUE(ed25519::fe_is_zero({{(kTwo52 << 2) - 152, (kTwo52 << 2) - 8, (kTwo52 << 2) - 8, (kTwo52 << 2) - 8,
                                      (kTwo52 << 2) - 8}}));  // 8p
    EXPECT_FALSE(ed25519::fe_is_zero(fe_of(kP - 1)));
    EXPECT_FALSE(ed25519::fe_is_zero(fe_of(kP + 1)));
    EXPECT_TRUE(ed25519::fe_equal(fe_of(kP + 18), fe_of(18)));
    // p + 1 with 2^204 moved from limb 4 into limb 3.
    EXPECT_TRUE(ed25519::fe_equal(fe_of(1), {{kTwo51 - 18, kTwo51 - 1, kTwo51 - 1, kTwo52 - 1, kTwo51 - 2}}));
    EXPECT_FALSE(ed25519::fe_equal(fe_of(kP + 18), fe_of(17)));
}

// ---- Inversion and the square-root power -------------------------------------------

TEST(FieldInvert, GivesTheInverseModPAndZeroForZero) {
    auto check = [](const Fe& a) {
        const Fe r = ed25519::fe_invert(a);
        const BigInt x = mod_p(a);
        EXPECT_EQ(x * mod_p(r) % kP, BigInt(x.is_zero() ? 0 : 1)) << show(a);
        EXPECT_TRUE(is_product_form(r)) << show(r);
    };
    for (const Fe& a : edge_elements()) check(a);
    Rng rng(0x5eed0401);
    for (int i = 0; i < 300; ++i) check(random_input(rng));
}

// The division-step inversion: the same inverse, for every kind of input,
// including values whose steps end with f = -1 and inputs of p and above.
TEST(FieldInvertVartime, GivesTheInverseModPAndZeroForZero) {
    auto check = [](const Fe& a) {
        const Fe r = ed25519::fe_invert_vartime(a);
        const BigInt x = mod_p(a);
        EXPECT_EQ(x * mod_p(r) % kP, BigInt(x.is_zero() ? 0 : 1)) << show(a);
        EXPECT_EQ(mod_p(r), mod_p(ed25519::fe_invert(a))) << show(a);
        for (const std::uint64_t limb : r.v) EXPECT_LT(limb, std::uint64_t{1} << 51) << show(a);
    };
    for (const Fe& a : edge_elements()) check(a);
    for (std::uint64_t small = 0; small < 64; ++small) check(fe_of(BigInt(small)));
    for (std::uint64_t below = 1; below < 64; ++below) check(fe_of(kP - BigInt(below)));
    for (int bit = 0; bit < 255; ++bit) check(fe_of(BigInt(1) << static_cast<unsigned>(bit)));
    Rng rng(0x5eed0402);
    for (int i = 0; i < 3000; ++i) check(random_input(rng));
}

TEST(FieldPowP58, RaisesToThePowerPMinus5Over8) {
    const BigInt exponent = (kP - 5) / 8;
    auto check = [&](const Fe& a) {
        EXPECT_EQ(mod_p(ed25519::fe_pow_p58(a)), test::pow_mod(value_of(a), exponent, kP)) << show(a);
    };
    for (const Fe& a : edge_elements()) check(a);
    Rng rng(0x5eed0402);
    for (int i = 0; i < 40; ++i) check(random_input(rng));
}

// ---- Constants ----------------------------------------------------------------------

TEST(FieldConstants, AreTheCurveConstantAndASquareRootOfMinusOne) {
    const BigInt d = test::sub_mod(0, 121665, kP) * test::inverse_mod_prime(121666, kP) % kP;
    EXPECT_EQ(mod_p(ed25519::kD), d);
    EXPECT_EQ(mod_p(ed25519::kD2), d * 2 % kP);
    EXPECT_EQ(mod_p(ed25519::kSqrtM1) * mod_p(ed25519::kSqrtM1) % kP, kP - 1);
    EXPECT_EQ(mod_p(ed25519::kSqrtM1), test::pow_mod(2, (kP - 1) / 4, kP));
    for (const Fe& c : {ed25519::kD, ed25519::kD2, ed25519::kSqrtM1}) EXPECT_TRUE(is_reduced(c)) << show(c);
}

}  // namespace
}  // namespace upverify

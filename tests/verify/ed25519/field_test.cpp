// SPDX-License-Identifier: ISC
// The arithmetic modulo p = 2^255 - 19 of every field backend compiled here,
// against the big-integer reference, each at the limb bounds it states; and
// the reference itself, checked against native arithmetic and against its
// own division identity. The tests build every backend the compiler can
// (radix51 needs unsigned __int128, radix64 x86-64), whichever ones the
// library runs; those whose instructions this processor lacks are skipped.
// Radix64Portable is radix64 computed by its portable code, the one the
// compiler runs for the constants and the base-point table: the same table
// holds the instructions and that code to the reference. The functions
// written once over the interface (derived.hpp) are held to the reference
// over every backend too.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "support/field.hpp"
#include "verify/ed25519/field/derived.hpp"
#include "verify/ed25519/field/radix25.hpp"
#if defined(__SIZEOF_INT128__)
#include "verify/ed25519/field/radix51.hpp"
#endif
#if defined(__x86_64__)
#include "verify/ed25519/field/radix64.hpp"
#endif

namespace upverify {
namespace {

namespace field = ed25519::field;
using test::BigInt;
using Rng = std::mt19937_64;
using Bytes32 = std::array<std::uint8_t, 32>;
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
using Narrow = std::uint64_t;
#else
using Wide = std::uint64_t;
using Narrow = std::uint32_t;
#endif

using test::kP;

constexpr int kRandomCases = 3000;

// A value of a random magnitude.
template <typename T>
T random_magnitude(Rng& rng) {
    const T x = static_cast<T>(rng());
    return static_cast<T>(x >> (rng() % (8 * sizeof(T))));
}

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

// Against the widest native integers: 128 bits where the compiler has them,
// else 64, with operands of half that width.
TEST(BigIntReference, AgreesWithNativeArithmeticOnSmallValues) {
    constexpr unsigned kHalf = 4 * sizeof(Wide);  // bits
    constexpr std::size_t kBytes = sizeof(Wide);
    const auto big = [](Wide x) {
        return (BigInt(static_cast<std::uint64_t>(x >> (kHalf - 1) >> 1)) << kHalf) +
               static_cast<std::uint64_t>(x & ((Wide{1} << (kHalf - 1) << 1) - 1));
    };
    Rng rng(0x5eed0001);
    for (int i = 0; i < kRandomCases; ++i) {
        const Narrow a = random_magnitude<Narrow>(rng), b = random_magnitude<Narrow>(rng);
        const Narrow x_high = static_cast<Narrow>(rng()), x_low = static_cast<Narrow>(rng());
        const Wide x = static_cast<Wide>(x_high) << (kHalf - 1) << 1 | x_low;
        const Narrow y = std::max<Narrow>(random_magnitude<Narrow>(rng), 1);
        const std::size_t k = static_cast<std::size_t>(rng() % kHalf);
        const BigInt ba(a), bb(b), bx = big(x);
        EXPECT_EQ(ba + bb, big(Wide{a} + b)) << a << " + " << b;
        EXPECT_EQ(ba * bb, big(Wide{a} * b)) << a << " * " << b;
        if (a >= b) {
            EXPECT_EQ(ba - bb, BigInt(a - b)) << a << " - " << b;
        }
        EXPECT_EQ(ba <=> bb, a <=> b) << a << " <=> " << b;
        EXPECT_EQ(bx / y, big(x / y)) << bx << " / " << y;
        EXPECT_EQ(bx % y, big(x % y)) << bx << " % " << y;
        EXPECT_EQ(bx >> k, big(x >> k)) << bx << " >> " << k;
        EXPECT_EQ(BigInt(a) << k, big(Wide{a} << k)) << a << " << " << k;
        EXPECT_EQ(bx.low_u64(), static_cast<std::uint64_t>(x));
        EXPECT_EQ(ba.bit_length(), a == 0 ? 0u : 64u - static_cast<unsigned>(__builtin_clzll(a))) << a;
        EXPECT_EQ(ba.bit(k), ((a >> k) & 1) != 0) << a << " bit " << k;
        const std::vector<std::uint8_t> bytes = bx.to_bytes_le(kBytes);
        EXPECT_EQ(BigInt::from_bytes_le(bytes), bx);
        for (std::size_t j = 0; j < kBytes; ++j) EXPECT_EQ(bytes[j], static_cast<std::uint8_t>(x >> (8 * j))) << bx;
    }
}

TEST(BigIntReference, DivisionSatisfiesItsIdentityOnLargeValues) {
    Rng rng(0x5eed0002);
    // Random limbs, with whole limbs of ones now and then: divisors whose top
    // limbs are all ones are where a quotient-digit estimate is least exact.
    auto random_big = [&](std::size_t max_bits) {
        const std::size_t bits = static_cast<std::size_t>(1 + rng() % max_bits);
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

// ---- Every backend, at the bounds it states ----------------------------------

template <typename F>
class Field : public ::testing::Test {
protected:
    using Fe = typename F::Fe;
    using Limb = test::Limb<F>;
    using Bound = std::array<std::uint64_t, F::kLimbs>;
    static constexpr std::size_t kLimbs = F::kLimbs;
    static constexpr bool kSigned = std::is_signed_v<Limb>;

    void SetUp() override {
        if (!F::available()) GTEST_SKIP() << "this processor lacks the backend's instructions";
        if (portable_in_place_of_assembly()) {
            GTEST_SKIP() << "an unoptimized build computes radix64 with its portable code at run time (radix64_run), "
                            "which radix64_portable tests: the instructions are tested in an optimized build";
        }
    }

    // Radix64 in a build whose run-time code is not its instructions: the
    // same code as Radix64Portable, which would only be held to itself.
    static constexpr bool portable_in_place_of_assembly() {
#if defined(__x86_64__)
        if constexpr (std::is_same_v<F, field::Radix64>) return !F::kRunsAssembly;
#endif
        return false;
    }

    static BigInt mod_p(const Fe& a) { return test::residue<F>(a); }
    static std::string show(const Fe& a) { return test::show<F>(a); }
    static Fe of(const BigInt& x) { return test::element_of<F>(x); }
    static bool within(const Fe& a, const Bound& bound) { return test::within<F>(a, bound); }
    static std::uint64_t nominal_max(std::size_t i) {
        return test::limb_width<F>(i) >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << test::limb_width<F>(i)) - 1;
    }

    // A limb within `bound` in size, often at an extreme: the bound, zero, or
    // either side of the limb's nominal width where carries start; otherwise
    // uniform, sometimes at a random magnitude; of either sign where limbs
    // have one.
    static Limb random_limb(Rng& rng, std::uint64_t bound, std::size_t i) {
        // At most `bound`, uniform (a bound of 2^64 - 1 takes every word).
        auto uniform = [&] { return bound == ~std::uint64_t{0} ? rng() : rng() % (bound + 1); };
        std::uint64_t x;
        switch (rng() % 8) {
            case 0: x = bound; break;
            case 1: x = 0; break;
            case 2: x = std::min(bound, nominal_max(i)); break;
            case 3: x = nominal_max(i) < bound ? nominal_max(i) + 1 : bound; break;
            case 4: x = uniform() >> (rng() % 64); break;
            default: x = uniform(); break;
        }
        const Limb limb = static_cast<Limb>(x);
        return kSigned && rng() % 2 ? static_cast<Limb>(-limb) : limb;
    }

    static Fe random_within(Rng& rng, const Bound& bound) {
        Fe a;
        for (std::size_t i = 0; i < kLimbs; ++i) a.v[i] = random_limb(rng, bound[i], i);
        return a;
    }

    // A reduced element: limbs drawn at the bound, or a product as the
    // operations leave it.
    static Fe random_reduced(Rng& rng) {
        if (rng() % 2) return random_within(rng, F::kReduced);
        return F::mul(random_within(rng, F::kMulLeft), random_within(rng, F::kMulRight));
    }

    // Elements at the edges whose limbs are within `bound`: values around 0,
    // p, 2p and the powers of two at the limb positions, each in its nominal
    // limbs where they fit; then limb patterns at the bound itself, and the
    // largest multiple of p that p's nominal limbs times k keep within it.
    static std::vector<Fe> edges(const Bound& bound) {
        std::vector<BigInt> values = {0,       1,           2,           19,     121665, (kP - 1) / 2, (kP + 1) / 2,
                                      BigInt::power_of_two(254), kP - 2, kP - 1, kP,     kP + 1,       kP + 18,
                                      kP + 19,    kP * 2 - 1, kP * 2, kP * 2 + 1, BigInt::power_of_two(256) - 2,
                                      BigInt::power_of_two(256) - 1};
        for (std::size_t i = 1; i < kLimbs; ++i) {
            values.push_back(BigInt::power_of_two(F::kPosition[i]) - 1);
            values.push_back(BigInt::power_of_two(F::kPosition[i]));
        }
        std::vector<Fe> out;
        for (const BigInt& x : values) {
            try {
                const Fe a = of(x);
                if (within(a, bound)) out.push_back(a);
            } catch (const std::out_of_range&) {
                // Not representable in this backend's limbs.
            }
        }
        auto pattern = [&](auto limb_of) {
            Fe a;
            for (std::size_t i = 0; i < kLimbs; ++i) a.v[i] = limb_of(i);
            out.push_back(a);
        };
        auto at = [&](std::size_t i) { return static_cast<Limb>(bound[i]); };
        auto minus = [&](std::size_t i) { return static_cast<Limb>(kSigned ? -at(i) : 0); };
        pattern(at);
        pattern([&](std::size_t i) { return i == 0 ? at(i) : Limb{0}; });
        pattern([&](std::size_t i) { return i + 1 == kLimbs ? at(i) : Limb{0}; });
        pattern([&](std::size_t i) { return i % 2 == 0 ? at(i) : Limb{0}; });
        pattern(
            [&](std::size_t i) { return i % 2 == 1 ? at(i) : static_cast<Limb>(std::min(bound[i], nominal_max(i))); });
        if constexpr (kSigned) {
            pattern(minus);
            pattern([&](std::size_t i) { return i % 2 == 0 ? at(i) : minus(i); });
            pattern([&](std::size_t i) { return i == 0 ? minus(i) : at(i); });
        }
        // k p: p's nominal limbs are all ones but for limb 0, 2^width - 19.
        std::uint64_t k = ~std::uint64_t{0};
        for (std::size_t i = 0; i < kLimbs; ++i) k = std::min(k, bound[i] / nominal_max(i));
        pattern([&](std::size_t i) { return static_cast<Limb>(k * (i == 0 ? nominal_max(0) - 18 : nominal_max(i))); });
        return out;
    }

    void expect_reduced(const Fe& r, const std::string& what) {
        EXPECT_TRUE(within(r, F::kReduced)) << what << " = " << show(r);
    }
};

struct BackendName {
    template <typename F>
    static std::string GetName(int) {
        return F::kName;
    }
};

#if defined(__x86_64__)
using Backends = ::testing::Types<field::Radix64, field::Radix64Portable, field::Radix51,
                                  field::Radix25>;
#elif defined(__SIZEOF_INT128__)
using Backends = ::testing::Types<field::Radix51, field::Radix25>;
#else
using Backends = ::testing::Types<field::Radix25>;
#endif
TYPED_TEST_SUITE(Field, Backends, BackendName);

// ---- Multiplication and squaring -------------------------------------------------

TYPED_TEST(Field, MulIsTheProductModPAndReduced) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a, const typename F::Fe& b) {
        const typename F::Fe r = F::mul(a, b);
        EXPECT_EQ(this->mod_p(r), this->mod_p(a) * this->mod_p(b) % kP) << this->show(a) << " * " << this->show(b);
        this->expect_reduced(r, this->show(a) + " * " + this->show(b));
    };
    const auto left = this->edges(F::kMulLeft), right = this->edges(F::kMulRight);
    for (const auto& a : left) {
        for (const auto& b : right) check(a, b);
    }
    Rng rng(0x5eed0101);
    for (int i = 0; i < kRandomCases; ++i)
        check(this->random_within(rng, F::kMulLeft), this->random_within(rng, F::kMulRight));
}

TYPED_TEST(Field, SquareIsTheSquareModPAndReduced) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a) {
        const typename F::Fe r = F::square(a);
        EXPECT_EQ(this->mod_p(r), this->mod_p(a) * this->mod_p(a) % kP) << this->show(a);
        this->expect_reduced(r, this->show(a) + " squared");
        if constexpr (std::is_same_v<F, field::Radix25>) {
            // Both ways of squaring (by pairs on wasm32, else by columns)
            // give the same limbs.
            const typename F::Fe by_pairs = F::square_by_pairs(a), by_columns = F::square_by_columns(a);
            EXPECT_TRUE(std::equal(std::begin(by_pairs.v), std::end(by_pairs.v), std::begin(by_columns.v)))
                << this->show(a) << " squared: " << this->show(by_pairs) << " by pairs, " << this->show(by_columns)
                << " by columns";
        }
    };
    for (const auto& a : this->edges(F::kMulLeft)) check(a);
    Rng rng(0x5eed0102);
    for (int i = 0; i < kRandomCases; ++i) check(this->random_within(rng, F::kMulLeft));
}

// ---- The sums and differences the point code multiplies ------------------------------

// Each form of add and sub_for_mul that the point code makes (backend.hpp),
// from reduced elements: its value, its limbs within what mul takes on the
// side the point code passes it, and its products with the others.
TYPED_TEST(Field, TheSumsAndDifferencesOfThePointCodeAreProductInputs) {
    using F = TypeParam;
    using E = typename TestFixture::Fe;
    struct Form {
        E value;
        BigInt expected;
        bool left;  // also taken as mul's left operand
        const char* what;
    };
    auto check = [this](const E& r1, const E& r2, const E& r3) {
        const BigInt v1 = this->mod_p(r1), v2 = this->mod_p(r2), v3 = this->mod_p(r3);
        const E two = F::add(r1, r2), three = F::add(F::add(r1, r2), r3);
        const Form forms[] = {
            {r1, v1, true, "r"},
            {two, (v1 + v2) % kP, true, "add(r, r)"},
            {three, (v1 + v2 + v3) % kP, true, "add(add(r, r), r)"},
            {F::sub_for_mul(r1, r2), test::sub_mod(v1, v2, kP), true, "sub_for_mul(r, r)"},
            {F::sub_for_mul(r3, two), test::sub_mod(v3, v1 + v2, kP), true, "sub_for_mul(r, add(r, r))"},
            {F::sub_for_mul(two, r3), test::sub_mod(v1 + v2, v3, kP), true, "sub_for_mul(add(r, r), r)"},
            {F::sub_for_mul(three, r1), test::sub_mod(v1 + v2 + v3, v1, kP), false,
             "sub_for_mul(add(add(r, r), r), r)"},
        };
        const std::string inputs = this->show(r1) + ", " + this->show(r2) + ", " + this->show(r3);
        for (const Form& a : forms) {
            EXPECT_EQ(this->mod_p(a.value), a.expected) << a.what << " of " << inputs;
            EXPECT_TRUE(this->within(a.value, F::kMulRight)) << a.what << " = " << this->show(a.value);
            if (!a.left) continue;  // the point code multiplies it on the right only
            EXPECT_TRUE(this->within(a.value, F::kMulLeft)) << a.what << " = " << this->show(a.value);
            for (const Form& b : forms) {
                const E product = F::mul(a.value, b.value);
                EXPECT_EQ(this->mod_p(product), a.expected * b.expected % kP)
                    << a.what << " * " << b.what << " of " << inputs;
                this->expect_reduced(product, std::string(a.what) + " * " + b.what);
            }
        }
        EXPECT_EQ(this->mod_p(F::square(two)), (v1 + v2) * (v1 + v2) % kP) << inputs;
    };
    const auto edges = this->edges(F::kReduced);
    for (const auto& r : edges) check(r, r, r);
    Rng rng(0x5eed0104);
    for (int i = 0; i < kRandomCases / 3; ++i) {
        const auto& e = edges[static_cast<std::size_t>(rng() % edges.size())];
        check(rng() % 4 ? this->random_reduced(rng) : e, this->random_reduced(rng), this->random_reduced(rng));
    }
}

// ---- Addition, subtraction, negation, carrying -------------------------------------

TYPED_TEST(Field, AddIsTheSumModP) {
    using F = TypeParam;
    Rng rng(0x5eed0201);
    for (int i = 0; i < kRandomCases; ++i) {
        const auto a = this->random_reduced(rng), b = this->random_reduced(rng);
        EXPECT_EQ(this->mod_p(F::add(a, b)), (this->mod_p(a) + this->mod_p(b)) % kP)
            << this->show(a) << " + " << this->show(b);
    }
}

TYPED_TEST(Field, SubIsTheDifferenceModPAndReduced) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a, const typename F::Fe& b) {
        const typename F::Fe r = F::sub(a, b);
        EXPECT_EQ(this->mod_p(r), test::sub_mod(this->mod_p(a), this->mod_p(b), kP))
            << this->show(a) << " - " << this->show(b);
        this->expect_reduced(r, this->show(a) + " - " + this->show(b));
    };
    const auto edges = this->edges(F::kMulRight);
    for (const auto& a : edges) {
        for (const auto& b : edges) check(a, b);
    }
    Rng rng(0x5eed0202);
    for (int i = 0; i < kRandomCases; ++i)
        check(this->random_within(rng, F::kMulRight), this->random_within(rng, F::kMulRight));
}

TYPED_TEST(Field, NegateIsMinusTheValueModPAndReduced) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a) {
        const typename F::Fe r = F::negate(a);
        EXPECT_EQ(this->mod_p(r), test::sub_mod(0, this->mod_p(a), kP)) << this->show(a);
        this->expect_reduced(r, this->show(a) + " negated");
    };
    for (const auto& a : this->edges(F::kMulRight)) check(a);
    Rng rng(0x5eed0203);
    for (int i = 0; i < kRandomCases; ++i) check(this->random_within(rng, F::kMulRight));
}

TYPED_TEST(Field, CarryKeepsTheValueModPAndReduces) {
    using F = TypeParam;
    using L = typename TestFixture::Limb;
    auto check = [this](const typename F::Fe& a) {
        const typename F::Fe r = F::carry(a);
        EXPECT_EQ(this->mod_p(r), this->mod_p(a)) << this->show(a);
        this->expect_reduced(r, this->show(a) + " carried");
    };
    for (const auto& a : this->edges(F::kCarryInput)) check(a);
    // The top limb carries 1 out, whose 19 in a full limb 0 carries on into a
    // full limb 1.
    typename F::Fe ripple{};
    ripple.v[0] = static_cast<L>(this->nominal_max(0));
    ripple.v[1] = static_cast<L>(this->nominal_max(1));
    ripple.v[F::kLimbs - 1] = static_cast<L>(this->nominal_max(F::kLimbs - 1) + 1);
    check(ripple);
    Rng rng(0x5eed0204);
    for (int i = 0; i < kRandomCases; ++i) check(this->random_within(rng, F::kCarryInput));
}

// ---- Encoding -----------------------------------------------------------------------

TYPED_TEST(Field, ToBytesIsTheCanonicalValueBelowP) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a) {
        EXPECT_EQ(BigInt::from_bytes_le(F::to_bytes(a)), this->mod_p(a)) << this->show(a);
    };
    for (const auto& a : this->edges(F::kCarryInput)) check(a);
    // Every value around the multiples of p that the limbs can hold as they are.
    for (const BigInt& base : {BigInt(0), kP, kP * 2, BigInt::power_of_two(255), BigInt::power_of_two(255) + kP,
                               BigInt::power_of_two(256)}) {
        for (std::uint64_t k = 0; k < 80; ++k) {
            if (base + k < 40) continue;
            try {
                const auto a = this->of(base + k - 40);
                if (this->within(a, F::kCarryInput)) check(a);
            } catch (const std::out_of_range&) {
            }
        }
    }
    Rng rng(0x5eed0301);
    for (int i = 0; i < kRandomCases; ++i) {
        check(this->random_within(rng, rng() % 2 ? F::kMulRight : F::kCarryInput));
        check(this->random_reduced(rng));
    }
}

TYPED_TEST(Field, FromBytesReadsTheLow255BitsModPAndReduced) {
    using F = TypeParam;
    auto check = [this](const Bytes32& bytes) {
        const typename F::Fe a = F::from_bytes(bytes);
        const BigInt value = BigInt::from_bytes_le(bytes);
        EXPECT_EQ(this->mod_p(a), value % BigInt::power_of_two(255) % kP) << value;
        this->expect_reduced(a, "from_bytes " + value.to_hex());
        EXPECT_EQ(F::to_bytes(a), (value % BigInt::power_of_two(255) % kP).template to_array<32>()) << value;
    };
    // p .. 2^255 - 1 stand for 0 .. 18; bit 255 is dropped.
    for (std::uint64_t k = 0; k < 19; ++k) {
        for (const std::uint8_t top : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
            Bytes32 bytes = (kP + k).to_array<32>();
            bytes[31] |= top;
            check(bytes);
        }
    }
    Bytes32 all_ones;
    all_ones.fill(0xFF);
    check(all_ones);
    check(Bytes32{});
    Bytes32 top_bit_only{};
    top_bit_only[31] = 0x80;
    check(top_bit_only);
    EXPECT_TRUE(field::is_zero<F>(F::from_bytes(top_bit_only)));
    // Each single bit, which lands on each limb boundary in turn, and each
    // run of ones from bit 0, which fills the limbs below it.
    for (std::size_t bit = 0; bit < 256; ++bit) {
        Bytes32 bytes{};
        bytes[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
        check(bytes);
        check((BigInt::power_of_two(bit + 1) - 1).to_array<32>());
    }
    Rng rng(0x5eed0302);
    for (int i = 0; i < kRandomCases; ++i) {
        Bytes32 bytes;
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
        check(bytes);
    }
}

// ---- The functions written once over the interface (derived.hpp) -------------------

// They read a backend through its interface alone, so each is held to the
// reference over every backend, at the bounds that backend states.
template <typename F>
class FieldDerived : public Field<F> {};
TYPED_TEST_SUITE(FieldDerived, Backends, BackendName);

TYPED_TEST(FieldDerived, SquareTimesRaisesToThePowerTwoToTheK) {
    using F = TypeParam;
    Rng rng(0x5eed0103);
    for (const int k : {1, 2, 3, 5, 10, 51, 100}) {
        for (int i = 0; i < 20; ++i) {
            const auto a = this->random_within(rng, F::kMulLeft);
            BigInt expected = this->mod_p(a);
            for (int j = 0; j < k; ++j) expected = expected * expected % kP;
            EXPECT_EQ(this->mod_p(field::square_times<F>(a, k)), expected) << this->show(a) << " k = " << k;
        }
    }
}

TYPED_TEST(FieldDerived, EqualComparesValuesModP) {
    using F = TypeParam;
    using L = typename TestFixture::Limb;
    EXPECT_TRUE(field::is_zero<F>(this->of(kP)));
    EXPECT_TRUE(field::is_zero<F>(this->of(kP * 2)));
    EXPECT_TRUE(field::is_zero<F>(this->edges(F::kMulRight).back())) << "the largest k p in nominal limbs";
    EXPECT_FALSE(field::is_zero<F>(this->of(kP - 1)));
    EXPECT_FALSE(field::is_zero<F>(this->of(kP + 1)));
    EXPECT_TRUE(field::equal<F>(this->of(kP + 18), this->of(18)));
    EXPECT_FALSE(field::equal<F>(this->of(kP + 18), this->of(17)));
    // p + 1 with one unit of the top limb moved into the limb below it, where
    // that limb has room above its nominal width (radix64's limbs have none).
    if (test::limb_width<F>(F::kLimbs - 2) < 8 * sizeof(L)) {
        typename F::Fe moved = this->of(kP + 1);
        moved.v[F::kLimbs - 1] = static_cast<L>(moved.v[F::kLimbs - 1] - 1);
        moved.v[F::kLimbs - 2] =
            static_cast<L>(moved.v[F::kLimbs - 2] + static_cast<L>(this->nominal_max(F::kLimbs - 2) + 1));
        EXPECT_TRUE(field::equal<F>(this->of(1), moved)) << this->show(moved);
    }
}

TYPED_TEST(FieldDerived, IsNegativeIsTheLowBitOfTheCanonicalValue) {
    using F = TypeParam;
    struct Case {
        BigInt value;
        bool negative;
        const char* what;
    };
    const Case table[] = {
        {0, false, "0"},
        {1, true, "1"},
        {2, false, "2"},
        {kP - 1, false, "p - 1"},
        {kP - 2, true, "p - 2"},
        {kP, false, "p, odd as it stands but 0"},
        {kP + 1, true, "p + 1, even as it stands but 1"},
        {kP + 18, false, "2^255 - 1, odd as it stands but 18"},
        {kP * 2 + 3, true, "2p + 3"},
    };
    for (const auto& [value, negative, what] : table) {
        EXPECT_EQ(field::is_negative<F>(this->of(value)), negative) << what;
    }
    Rng rng(0x5eed0303);
    for (int i = 0; i < kRandomCases; ++i) {
        const auto a = this->random_within(rng, F::kMulRight);
        EXPECT_EQ(field::is_negative<F>(a), this->mod_p(a).is_odd()) << this->show(a);
    }
}

// Inversion and the square-root power.

TYPED_TEST(FieldDerived, InvertGivesTheInverseModPAndZeroForZero) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a) {
        const typename F::Fe r = field::invert<F>(a);
        const BigInt x = this->mod_p(a);
        EXPECT_EQ(x * this->mod_p(r) % kP, BigInt(x.is_zero() ? 0 : 1)) << this->show(a);
        this->expect_reduced(r, "1 / " + this->show(a));
    };
    for (const auto& a : this->edges(F::kMulLeft)) check(a);
    Rng rng(0x5eed0401);
    for (int i = 0; i < 300; ++i) check(this->random_within(rng, F::kMulLeft));
}

// The variable-time inversion: the same inverse, for every kind of input,
// including values whose division steps end with f = -1 and inputs of p and
// above.
TYPED_TEST(FieldDerived, InvertVartimeGivesTheInverseModPAndZeroForZero) {
    using F = TypeParam;
    auto check = [this](const typename F::Fe& a) {
        const typename F::Fe r = field::invert_vartime<F>(a);
        const BigInt x = this->mod_p(a);
        EXPECT_EQ(x * this->mod_p(r) % kP, BigInt(x.is_zero() ? 0 : 1)) << this->show(a);
        this->expect_reduced(r, "1 / " + this->show(a));
    };
    for (const auto& a : this->edges(F::kMulLeft)) check(a);
    for (std::uint64_t small = 0; small < 64; ++small) check(this->of(BigInt(small)));
    for (std::uint64_t below = 1; below < 64; ++below) check(this->of(kP - BigInt(below)));
    for (unsigned bit = 0; bit < 255; ++bit) check(this->of(BigInt(1) << bit));
    Rng rng(0x5eed0402);
    for (int i = 0; i < kRandomCases; ++i) check(this->random_within(rng, F::kMulLeft));
}

TYPED_TEST(FieldDerived, PowP58RaisesToThePowerPMinus5Over8) {
    using F = TypeParam;
    const BigInt exponent = (kP - 5) / 8;
    auto check = [&](const typename F::Fe& a) {
        EXPECT_EQ(this->mod_p(field::pow_p58<F>(a)), test::pow_mod(this->mod_p(a), exponent, kP)) << this->show(a);
    };
    for (const auto& a : this->edges(F::kMulLeft)) check(a);
    Rng rng(0x5eed0403);
    for (int i = 0; i < 40; ++i) check(this->random_within(rng, F::kMulLeft));
}

// The curve's constants.

TYPED_TEST(FieldDerived, ConstantsAreTheCurveConstantAndASquareRootOfMinusOne) {
    using F = TypeParam;
    const BigInt d = test::sub_mod(0, 121665, kP) * test::inverse_mod_prime(121666, kP) % kP;
    const auto& d_element = field::kD<F>;
    const auto& d2_element = field::kD2<F>;
    const auto& sqrt_m1_element = field::kSqrtM1<F>;
    EXPECT_EQ(this->mod_p(d_element), d);
    EXPECT_EQ(this->mod_p(d2_element), d * 2 % kP);
    EXPECT_EQ(this->mod_p(sqrt_m1_element) * this->mod_p(sqrt_m1_element) % kP, kP - 1);
    EXPECT_EQ(this->mod_p(sqrt_m1_element), test::pow_mod(2, (kP - 1) / 4, kP));
    for (const auto& c : {d_element, d2_element, sqrt_m1_element}) this->expect_reduced(c, "constant");
    for (const std::uint64_t x : {std::uint64_t{0}, std::uint64_t{121666}, ~std::uint64_t{0}}) {
        EXPECT_EQ(this->mod_p(F::from_u64(x)), BigInt(x)) << x;
        this->expect_reduced(F::from_u64(x), "from_u64");
    }
}

}  // namespace
}  // namespace upverify

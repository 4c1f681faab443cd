// SPDX-License-Identifier: ISC
// Points of edwards25519: decoding and encoding, doubling, the additions,
// the base point and its table, and the double scalar multiplication, over
// each field backend the library is compiled with. The group operations are
// compared with libsodium's on encodings, the decoding rules and the table's
// coordinates with the big-integer reference.
#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "support/field.hpp"
#include "verify/ed25519/base_table.hpp"
#include "verify/ed25519/double_scalar_mult.hpp"
#include "verify/ed25519/field/selected.hpp"
#include "verify/ed25519/point.hpp"

namespace upverify {
namespace {

template <typename F>
using Extended = ed25519::ExtendedPoint<F>;
using test::BigInt;
using Bytes32 = std::array<std::uint8_t, 32>;
using Rng = std::mt19937_64;

using test::kL;
using test::kP;
const BigInt kD = test::sub_mod(0, 121665, kP) * test::inverse_mod_prime(121666, kP) % kP;
const Bytes32 kIdentity = {1};

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

template <typename F>
BigInt mod_p(const typename F::Fe& a) {
    return test::residue<F>(a);
}
template <typename F>
typename F::Fe fe_of(const BigInt& x) {
    return F::from_bytes((x % kP).to_array<32>());
}

std::string hex(const Bytes32& b) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (const std::uint8_t byte : b) s += {kDigits[byte >> 4], kDigits[byte & 15]};
    return s;
}

Bytes32 with_sign_bit(Bytes32 b) {
    b[31] |= 0x80;
    return b;
}

template <typename F>
Bytes32 encode(const Extended<F>& p) {
    return ed25519::encode_point(ed25519::to_projective(p));
}

template <typename F>
Extended<F> decode(const Bytes32& b) {
    const std::optional<Extended<F>> p = ed25519::decode_point<F>(b);
    if (!p) throw std::invalid_argument("decode: not a point: " + hex(b));
    return *p;
}

BigInt random_below_2_to_256(Rng& rng) {
    BigInt x;
    for (int i = 0; i < 4; ++i) x = (x << 64) + rng();
    return x;
}

// The same point with all coordinates multiplied by a random non-zero factor,
// so that Z is not 1.
template <typename F>
Extended<F> rescale(const Extended<F>& p, Rng& rng) {
    const typename F::Fe f = fe_of<F>(random_below_2_to_256(rng) % (kP - 1) + 1);
    return {F::mul(p.X, f), F::mul(p.Y, f), F::mul(p.Z, f), F::mul(p.T, f)};
}

// ---- libsodium as the reference, on canonical encodings ---------------------------

Bytes32 sodium_add(const Bytes32& p, const Bytes32& q) {
    Bytes32 r{};
    if (crypto_core_ed25519_add(r.data(), p.data(), q.data()) != 0) ADD_FAILURE() << "libsodium add " << hex(p);
    return r;
}

Bytes32 sodium_sub(const Bytes32& p, const Bytes32& q) {
    Bytes32 r{};
    if (crypto_core_ed25519_sub(r.data(), p.data(), q.data()) != 0) ADD_FAILURE() << "libsodium sub " << hex(p);
    return r;
}

// [s]B; libsodium refuses the neutral result, which is [s]B exactly when L divides s.
Bytes32 sodium_base_mult(const BigInt& s) {
    const BigInt r = s % kL;
    if (r.is_zero()) return kIdentity;
    Bytes32 out{};
    if (crypto_scalarmult_ed25519_base_noclamp(out.data(), r.to_array<32>().data()) != 0) ADD_FAILURE() << s;
    return out;
}

// [s]A for A in the prime-order subgroup.
Bytes32 sodium_mult(const BigInt& s, const Bytes32& a) {
    const BigInt r = s % kL;
    if (r.is_zero() || a == kIdentity) return kIdentity;
    Bytes32 out{};
    if (crypto_scalarmult_ed25519_noclamp(out.data(), r.to_array<32>().data(), a.data()) != 0) {
        ADD_FAILURE() << s << " times " << hex(a);
    }
    return out;
}

// [s]A for any point, by doubling and adding with libsodium's addition, which
// takes points outside the subgroup too.
Bytes32 sodium_mult_any(const BigInt& s, const Bytes32& a) {
    Bytes32 r = kIdentity;
    for (std::size_t i = s.bit_length(); i-- > 0;) {
        r = sodium_add(r, r);
        if (s.bit(i)) r = sodium_add(r, a);
    }
    return r;
}

Bytes32 random_bytes(Rng& rng) {
    Bytes32 b;
    for (std::uint8_t& byte : b) byte = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes32 random_subgroup_point(Rng& rng) {
    Bytes32 p{};
    const Bytes32 r = random_bytes(rng);
    if (crypto_core_ed25519_from_uniform(p.data(), r.data()) != 0) ADD_FAILURE() << "from_uniform";
    return p;
}

// A random point of the whole group, mostly outside the prime-order subgroup:
// random bytes until libsodium takes them as a point, in its canonical encoding.
Bytes32 random_curve_point(Rng& rng) {
    for (;;) {
        Bytes32 r{};
        const Bytes32 b = random_bytes(rng);
        if (crypto_core_ed25519_add(r.data(), b.data(), kIdentity.data()) == 0) return r;
    }
}

// Points to add and double: the torsion points, B and -B, and random points
// inside and outside the subgroup.
std::vector<Bytes32> point_pool() {
    std::vector<Bytes32> pool(test::torsion_points().begin(), test::torsion_points().end());
    const Bytes32 base = sodium_base_mult(1);
    pool.push_back(base);
    pool.push_back(sodium_sub(kIdentity, base));
    Rng rng(0x5eed2002);
    for (int i = 0; i < 10; ++i) {
        pool.push_back(random_subgroup_point(rng));
        pool.push_back(random_curve_point(rng));
    }
    return pool;
}

// A completed point must encode to `expected` through both conversions, and
// the extended one must have T Z = X Y.
template <typename F>
void expect_point(const ed25519::CompletedPoint<F>& c, const Bytes32& expected, const std::string& what) {
    EXPECT_EQ(hex(ed25519::encode_point(ed25519::to_projective(c))), hex(expected)) << what << ", projective";
    const Extended<F> e = ed25519::to_extended(c);
    EXPECT_EQ(hex(encode(e)), hex(expected)) << what << ", extended";
    EXPECT_EQ(mod_p<F>(e.T) * mod_p<F>(e.Z) % kP, mod_p<F>(e.X) * mod_p<F>(e.Y) % kP) << what << ", T Z = X Y";
}

// The affine form the base table uses, built from a point's coordinates.
template <typename F>
ed25519::AffineNielsPoint<F> to_affine_niels(const Extended<F>& p) {
    const typename F::Fe z_inverse = ed25519::field::invert<F>(p.Z);
    const typename F::Fe x = F::mul(p.X, z_inverse), y = F::mul(p.Y, z_inverse);
    return {F::carry(F::add(y, x)), F::sub(y, x), F::mul(F::mul(x, y), ed25519::field::kD2<F>)};
}

// ---- The backends -------------------------------------------------------------------

// The tests below run over every field backend compiled into the library
// (field/selected.hpp) that this processor runs: with the default build on
// x86-64, radix64 where the processor has BMI2 and ADX, and radix51.
template <typename F>
class PointTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!F::available()) GTEST_SKIP() << F::kName << ": this processor lacks the backend's instructions";
    }
};

template <typename List>
struct TypesOf;
template <typename... F>
struct TypesOf<ed25519::field::FieldList<F...>> {
    using type = ::testing::Types<F...>;
};
using Fields = TypesOf<ed25519::field::CompiledFields>::type;

struct FieldName {
    template <typename F>
    static std::string GetName(int) {
        return F::kName;
    }
};

template <typename F>
class PointDecode : public PointTest<F> {};
template <typename F>
class PointEncode : public PointTest<F> {};
template <typename F>
class PointDouble : public PointTest<F> {};
template <typename F>
class PointAdd : public PointTest<F> {};
template <typename F>
class PointBase : public PointTest<F> {};
template <typename F>
class PointDoubleScalarMult : public PointTest<F> {};
TYPED_TEST_SUITE(PointDecode, Fields, FieldName);
TYPED_TEST_SUITE(PointEncode, Fields, FieldName);
TYPED_TEST_SUITE(PointDouble, Fields, FieldName);
TYPED_TEST_SUITE(PointAdd, Fields, FieldName);
TYPED_TEST_SUITE(PointBase, Fields, FieldName);
TYPED_TEST_SUITE(PointDoubleScalarMult, Fields, FieldName);

// ---- The points of small order ------------------------------------------------------

TEST(PointTorsion, TheSharedListHoldsTheEightPointsOfOrderDividing8InItsOrder) {
    // Eight distinct points, each canonically encoded and of the order the
    // list gives it, the least 2^j with [2^j]T neutral: 1, 2, 4, 4, then 8.
    // No more points have an order dividing 8, so these are all of them.
    ASSERT_TRUE(sodium_ready());
    const std::array<Bytes32, 8>& torsion = test::torsion_points();
    const unsigned orders[8] = {1, 2, 4, 4, 8, 8, 8, 8};
    for (std::size_t i = 0; i < torsion.size(); ++i) {
        const Bytes32& t = torsion[i];
        EXPECT_EQ(hex(sodium_add(t, kIdentity)), hex(t)) << i << ": not canonical";
        unsigned order = 1;
        while (order <= 8 && sodium_mult_any(order, t) != kIdentity) order *= 2;
        EXPECT_EQ(order, orders[i]) << i << ": " << hex(t);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(hex(t), hex(torsion[j])) << i << ' ' << j;
    }
    // Each of order 8 is followed by its negation.
    for (std::size_t i = 4; i < 8; i += 2) EXPECT_EQ(hex(sodium_sub(kIdentity, torsion[i])), hex(torsion[i + 1])) << i;
}

// ---- Decoding and encoding ----------------------------------------------------------

// What decoding must give, from the reference: y from the low 255 bits mod p,
// x with x^2 = (y^2 - 1) / (d y^2 + 1) and the low bit the sign bit (x = 0
// whatever the sign bit), or nothing when that is no square.
template <typename F>
void expect_decoding_matches_reference(const Bytes32& bytes) {
    const BigInt y = BigInt::from_bytes_le(bytes) % BigInt::power_of_two(255) % kP;
    const bool sign = (bytes[31] & 0x80) != 0;
    const BigInt u = test::sub_mod(y * y, 1, kP), v = (kD * y % kP * y + 1) % kP;
    const std::optional<Extended<F>> p = ed25519::decode_point<F>(bytes);
    if (!p) {
        EXPECT_EQ(test::pow_mod(u * v, (kP - 1) / 2, kP), kP - 1) << hex(bytes) << " refused but u/v is a square";
        return;
    }
    const BigInt x = mod_p<F>(p->X);
    EXPECT_EQ(mod_p<F>(p->Y), y) << hex(bytes);
    EXPECT_EQ(mod_p<F>(p->Z), BigInt(1)) << hex(bytes);
    EXPECT_EQ(mod_p<F>(p->T), x * y % kP) << hex(bytes);
    EXPECT_EQ(v * x % kP * x % kP, u) << hex(bytes) << ": x is not a root";
    EXPECT_EQ(x.is_odd(), sign && !x.is_zero()) << hex(bytes);
    // And the encoding is canonical: y below p, the sign bit only for odd x.
    Bytes32 canonical = y.to_array<32>();
    if (x.is_odd()) canonical[31] |= 0x80;
    EXPECT_EQ(hex(encode(*p)), hex(canonical)) << hex(bytes);
}

TYPED_TEST(PointDecode, FollowsTheReferenceAtTheEdges) {
    using F = TypeParam;
    struct Case {
        BigInt y;
        bool sign;
        const char* what;
    };
    const Case table[] = {
        {1, false, "y = 1, the neutral element"},
        {1, true, "y = 1 with the sign bit: x = 0 taken as it is"},
        {kP - 1, false, "y = -1, the point of order 2"},
        {kP - 1, true, "y = -1 with the sign bit"},
        {0, false, "y = 0, x = the even square root of -1"},
        {0, true, "y = 0, x = the odd square root of -1"},
        {2, false, "y = 2, no x"},
        {2, true, "y = 2, no x"},
        {(kP + 1) / 2, false, "y = 1/2"},
        {BigInt(4) * test::inverse_mod_prime(5, kP) % kP, false, "y = 4/5, the base point"},
        {BigInt(4) * test::inverse_mod_prime(5, kP) % kP, true, "y = 4/5, minus the base point"},
    };
    for (const auto& [y, sign, what] : table) {
        SCOPED_TRACE(what);
        expect_decoding_matches_reference<F>(sign ? with_sign_bit(y.template to_array<32>()) : y.template to_array<32>());
    }
    // y from p to 2^255 - 1 decodes as y - p, to the same point or to nothing alike.
    for (std::uint64_t k = 0; k < 19; ++k) {
        for (const bool sign : {false, true}) {
            Bytes32 high = (kP + k).to_array<32>(), low = BigInt(k).to_array<32>();
            if (sign) high = with_sign_bit(high), low = with_sign_bit(low);
            SCOPED_TRACE("y = p + " + std::to_string(k) + (sign ? " with the sign bit" : ""));
            expect_decoding_matches_reference<F>(high);
            const std::optional<Extended<F>> a = ed25519::decode_point<F>(high), b = ed25519::decode_point<F>(low);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                EXPECT_EQ(hex(encode(*a)), hex(encode(*b)));
            }
        }
    }
    EXPECT_FALSE(ed25519::decode_point<F>(BigInt(2).to_array<32>()));
    EXPECT_EQ(hex(encode(decode<F>((kP + 1).to_array<32>()))), hex(kIdentity));
    EXPECT_EQ(hex(encode(decode<F>(with_sign_bit(kIdentity)))), hex(kIdentity));
    EXPECT_EQ(hex(encode(decode<F>(with_sign_bit((kP - 1).to_array<32>())))), hex((kP - 1).to_array<32>()));
}

TYPED_TEST(PointDecode, AgreesWithLibsodiumOnRandomBytesAndRoundTrips) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2101);
    for (int i = 0; i < 200; ++i) {
        const Bytes32 bytes = random_bytes(rng);
        Bytes32 canonical{};
        const bool is_point = crypto_core_ed25519_add(canonical.data(), bytes.data(), kIdentity.data()) == 0;
        const std::optional<Extended<F>> p = ed25519::decode_point<F>(bytes);
        ASSERT_EQ(p.has_value(), is_point) << hex(bytes);
        expect_decoding_matches_reference<F>(bytes);
        if (p) {
            EXPECT_EQ(hex(encode(*p)), hex(canonical)) << hex(bytes);
        }
    }
    // Encodings of points in and out of the subgroup come back as they went in.
    for (int i = 0; i < 200; ++i) {
        const Bytes32 b = i % 2 ? random_subgroup_point(rng) : random_curve_point(rng);
        EXPECT_EQ(hex(encode(decode<F>(b))), hex(b));
    }
}

TYPED_TEST(PointEncode, IsCanonicalWhateverTheProjectiveForm) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2102);
    for (const Bytes32& b : point_pool()) {
        const Extended<F> p = decode<F>(b);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(hex(encode(rescale(p, rng))), hex(b));
        // The negation flips the sign of x, and so the sign bit unless x = 0.
        EXPECT_EQ(hex(encode(ed25519::negate(rescale(p, rng)))), hex(sodium_sub(kIdentity, b)));
    }
    // y read as p + 1 (kept so in radix51's limbs, balanced in radix25's)
    // still encodes as 1.
    const Extended<F> y_above_p = decode<F>((kP + 1).to_array<32>());
    EXPECT_EQ(mod_p<F>(y_above_p.Y), BigInt(1));
    EXPECT_EQ(hex(encode(y_above_p)), hex(kIdentity));
}

// ---- Doubling and addition ------------------------------------------------------------

TYPED_TEST(PointDouble, AgreesWithLibsodium) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2201);
    std::vector<Bytes32> points = point_pool();
    for (int i = 0; i < 100; ++i) points.push_back(i % 2 ? random_subgroup_point(rng) : random_curve_point(rng));
    for (const Bytes32& b : points) {
        const Extended<F> p = rescale(decode<F>(b), rng);
        expect_point(ed25519::double_point(ed25519::to_projective(p)), sodium_add(b, b), "2 * " + hex(b));
    }
    // Doubling what a doubling gave, as the scalar multiplication does.
    const Bytes32 base = sodium_base_mult(1);
    ed25519::ProjectivePoint<F> r = ed25519::to_projective(decode<F>(base));
    for (std::size_t k = 1; k <= 300; ++k) {
        r = ed25519::to_projective(ed25519::double_point(r));
        if (k % 50 == 0 || k < 5) {
            EXPECT_EQ(hex(ed25519::encode_point(r)), hex(sodium_base_mult(BigInt::power_of_two(k)))) << "2^" << k;
        }
    }
}

TYPED_TEST(PointAdd, CachedAdditionAndSubtractionAgreeWithLibsodium) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2301);
    const std::vector<Bytes32> pool = point_pool();
    for (const Bytes32& a : pool) {
        for (const Bytes32& b : pool) {
            const Extended<F> p = rescale(decode<F>(a), rng);
            // Q as an addition leaves it: converted from a completed point, Z not 1.
            const ed25519::CachedPoint<F> identity = ed25519::to_cached(decode<F>(kIdentity));
            const ed25519::CachedPoint<F> cq =
                ed25519::to_cached(ed25519::to_extended(ed25519::add(rescale(decode<F>(b), rng), identity)));
            expect_point(ed25519::add(p, cq), sodium_add(a, b), hex(a) + " + " + hex(b));
            expect_point(ed25519::subtract(p, cq), sodium_sub(a, b), hex(a) + " - " + hex(b));
        }
    }
}

TYPED_TEST(PointAdd, AffineAdditionAndSubtractionAgreeWithLibsodium) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2302);
    const std::vector<Bytes32> pool = point_pool();
    for (const Bytes32& a : pool) {
        for (const Bytes32& b : pool) {
            const Extended<F> p = rescale(decode<F>(a), rng);
            const ed25519::AffineNielsPoint<F> q = to_affine_niels(rescale(decode<F>(b), rng));
            expect_point(ed25519::add(p, q), sodium_add(a, b), hex(a) + " + " + hex(b));
            expect_point(ed25519::subtract(p, q), sodium_sub(a, b), hex(a) + " - " + hex(b));
        }
    }
}

// ---- The base point and its table ---------------------------------------------------------

TYPED_TEST(PointBase, IsLibsodiumsBasePointWithYFourFifths) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    const Extended<F>& b = ed25519::kBasePoint<F>;
    EXPECT_EQ(hex(encode(b)), hex(sodium_base_mult(1)));
    const BigInt x = mod_p<F>(b.X), y = mod_p<F>(b.Y);
    EXPECT_EQ(mod_p<F>(b.Z), BigInt(1));
    EXPECT_EQ(y, BigInt(4) * test::inverse_mod_prime(5, kP) % kP);
    EXPECT_FALSE(x.is_odd());
    EXPECT_EQ(mod_p<F>(b.T), x * y % kP);
    EXPECT_EQ((y * y + kP * kP - x * x) % kP, (kD * x % kP * x % kP * y % kP * y + 1) % kP) << "on the curve";
}

TYPED_TEST(PointBase, TableHoldsTheOddMultiplesOfB) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    ASSERT_EQ(ed25519::kBaseOddMultiples<F>.size(), std::size_t{1} << (ed25519::kBaseWindow - 2));
    const BigInt half = (kP + 1) / 2;
    for (std::size_t i = 0; i < ed25519::kBaseOddMultiples<F>.size(); ++i) {
        const ed25519::AffineNielsPoint<F>& entry = ed25519::kBaseOddMultiples<F>[i];
        const BigInt sum = mod_p<F>(entry.YplusX), difference = mod_p<F>(entry.YminusX);
        const BigInt x = test::sub_mod(sum, difference, kP) * half % kP, y = (sum + difference) * half % kP;
        Bytes32 encoding = y.to_array<32>();
        if (x.is_odd()) encoding[31] |= 0x80;
        EXPECT_EQ(hex(encoding), hex(sodium_base_mult(2 * i + 1))) << (2 * i + 1) << " B";
        EXPECT_EQ(mod_p<F>(entry.XY2d), kD * 2 % kP * x % kP * y % kP) << (2 * i + 1) << " B";
        for (const typename F::Fe* c : {&entry.YplusX, &entry.YminusX, &entry.XY2d}) {
            EXPECT_TRUE(test::within<F>(*c, F::kReduced)) << (2 * i + 1) << " B: " << test::show<F>(*c);
        }
    }
}

// ---- [a]A + [b]B -------------------------------------------------------------------------------

// [a]A + [b]B over A's table of 8 multiples; over the wide table of 64 too,
// which must give the same point.
template <typename F>
Bytes32 double_scalar_mult(const BigInt& a, const Bytes32& point, const BigInt& b) {
    const Bytes32 narrow = ed25519::encode_point(ed25519::double_scalar_mult_vartime(
        a.to_array<32>(), ed25519::odd_multiples(decode<F>(point)), b.to_array<32>()));
    const Bytes32 wide = ed25519::encode_point(ed25519::double_scalar_mult_vartime(
        a.to_array<32>(), ed25519::wide_odd_multiples(decode<F>(point)), b.to_array<32>()));
    EXPECT_EQ(hex(wide), hex(narrow)) << "the wide table, a = " << a << ", A = " << hex(point) << ", b = " << b;
    return narrow;
}

TYPED_TEST(PointDoubleScalarMult, AgreesWithLibsodiumOnRandomScalarsAndPoints) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2401);
    for (int i = 0; i < 300; ++i) {
        const BigInt a = random_below_2_to_256(rng) % kL, b = random_below_2_to_256(rng) % kL;
        const Bytes32 point = random_subgroup_point(rng);
        EXPECT_EQ(hex(double_scalar_mult<F>(a, point, b)), hex(sodium_add(sodium_mult(a, point), sodium_base_mult(b))))
            << "a = " << a << ", A = " << hex(point) << ", b = " << b;
    }
}

TYPED_TEST(PointDoubleScalarMult, AgreesWithLibsodiumOnEdgeScalars) {
    using F = TypeParam;
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2402);
    const std::vector<BigInt> scalars = {0,      1,      2,      3,      15,     16,
                                         17,     127,    128,    129,    kL - 2, kL - 1,
                                         kL,     kL + 1, BigInt::power_of_two(252), BigInt::power_of_two(253) - 1,
                                         BigInt::power_of_two(254), BigInt::power_of_two(255) - 1};
    const Bytes32 base = sodium_base_mult(1);
    // B and -B make [a]A + [b]B the neutral element for a = L - 1, b = 1 and a = b = 1.
    for (const Bytes32& point : {base, sodium_sub(kIdentity, base), random_subgroup_point(rng)}) {
        for (const BigInt& a : scalars) {
            for (const BigInt& b : scalars) {
                const Bytes32 expected = sodium_add(sodium_mult(a, point), sodium_base_mult(b));
                EXPECT_EQ(hex(double_scalar_mult<F>(a, point, b)), hex(expected))
                    << "a = " << a << ", A = " << hex(point) << ", b = " << b;
            }
        }
    }
}

TYPED_TEST(PointDoubleScalarMult, TakesPointsOutsideTheSubgroup) {
    using F = TypeParam;
    // A key may have a torsion part, and then [a]A depends on a, not only on a mod L.
    ASSERT_TRUE(sodium_ready());
    Rng rng(0x5eed2403);
    std::vector<Bytes32> points(test::torsion_points().begin(), test::torsion_points().end());
    for (int i = 0; i < 8; ++i) points.push_back(random_curve_point(rng));
    const BigInt b = BigInt::parse("0x0c0ffee0123456789abcdef0123456789abcdef0123456789abcdef012345678");
    for (const Bytes32& point : points) {
        const BigInt random_a = random_below_2_to_256(rng) % kL;
        for (const BigInt& a : {BigInt(1), BigInt(5), BigInt(8), kL - 1, random_a}) {
            const Bytes32 expected = sodium_add(sodium_mult_any(a, point), sodium_base_mult(b));
            EXPECT_EQ(hex(double_scalar_mult<F>(a, point, b)), hex(expected)) << "a = " << a << ", A = " << hex(point);
        }
    }
}

}  // namespace
}  // namespace upverify

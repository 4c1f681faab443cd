// SPDX-License-Identifier: ISC
// Crafted signatures at the edges of the acceptance rules: each shows one rule
// deciding where the group equation alone would decide otherwise, or the
// reverse.
#include <gtest/gtest.h>
#include <sodium.h>

#include "support/ed25519.hpp"
#include "support/signer.hpp"
#include "upverify/upverify.hpp"
#include "verify/ed25519/field/selected.hpp"
#include "verify/ed25519/point.hpp"

namespace upverify::test {
namespace {

Bytes32 bytes32(std::initializer_list<std::pair<std::size_t, std::uint8_t>> set, std::uint8_t fill = 0) {
    Bytes32 b;
    b.fill(fill);
    for (const auto& [at, value] : set) b[at] = value;
    return b;
}

Signature64 signature_of(const Bytes32& r, const Bytes32& s) {
    Signature64 sig;
    std::copy(r.begin(), r.end(), sig.begin());
    std::copy(s.begin(), s.end(), sig.begin() + 32);
    return sig;
}

// A nonce r and its R = [r]B.
struct Nonce {
    Bytes32 r, R;
};
Nonce nonce() {
    Nonce n;
    std::uint8_t wide[64];
    for (std::size_t i = 0; i < 64; ++i) wide[i] = static_cast<std::uint8_t>(i * 37 + 11);
    crypto_core_ed25519_scalar_reduce(n.r.data(), wide);
    if (crypto_scalarmult_ed25519_base_noclamp(n.R.data(), n.r.data()) != 0) throw std::runtime_error("nonce");
    return n;
}

// A message for which k = H(R || key || message) mod L is congruent to
// `residue` modulo `modulus`, so that [k]A for a key A of that small order is
// known.
std::string message_with_k(const Bytes32& r, const Bytes32& key, unsigned modulus, unsigned residue) {
    for (int i = 0;; ++i) {
        std::string m = "message " + std::to_string(i);
        if (challenge(r, key, bytes_of(m))[0] % modulus == residue) return m;
    }
}

// The signature (R, S = r) that any key of small order accepts when [k]A is the
// neutral element: [S]B - [k]A = [r]B = R.
Signature64 trivial_signature(const Nonce& n) { return signature_of(n.R, n.r); }

bool verify(const Bytes32& key, const std::string& message, const Signature64& sig) {
    return check_ed25519(key, bytes_of(message), sig);
}

class Ed25519Rules : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }
    const TestKeyPair key = TestKeyPair::from_byte(0x42);
    const Bytes32 a = secret_scalar(key.seed);
    const Nonce n = nonce();
};

TEST_F(Ed25519Rules, SIsBelowTheOrderInAllItsBits) {
    const std::string m = "S below L";
    Signature64 sig = sign(key, bytes_of(m));
    ASSERT_TRUE(verify(key.public_key, m, sig));

    // S + L satisfies the group equation, but rule 1 refuses it.
    Signature64 plus_l = sig;
    const Bytes32 s_plus_l = plus_group_order(std::span(sig).last<32>());
    std::copy(s_plus_l.begin(), s_plus_l.end(), plus_l.begin() + 32);
    EXPECT_FALSE(verify(key.public_key, m, plus_l));

    // S + 2^255: a verifier that masked the top bits would see the valid S.
    Signature64 top_bit = sig;
    top_bit[63] |= 0x80;
    EXPECT_FALSE(verify(key.public_key, m, top_bit));
}

TEST_F(Ed25519Rules, RIsComparedAsBytesNeverDecoded) {
    const Bytes32 identity = bytes32({{0, 0x01}});
    // y = p + 1: the neutral element again, in its unreduced encoding.
    const Bytes32 identity_unreduced = bytes32({{0, 0xee}, {31, 0x7f}}, 0xff);
    const Bytes32 pk = key.public_key;
    const std::string m = "zero nonce";

    // A zero nonce: R is the neutral element and S = k a.
    Bytes32 s;
    crypto_core_ed25519_scalar_mul(s.data(), challenge(identity, pk, bytes_of(m)).data(), a.data());
    EXPECT_TRUE(verify(pk, m, signature_of(identity, s)));

    // The same for the unreduced R, with S made for those R bytes: the
    // equation holds for the point, but its encoding is never those bytes.
    crypto_core_ed25519_scalar_mul(s.data(), challenge(identity_unreduced, pk, bytes_of(m)).data(), a.data());
    EXPECT_FALSE(verify(pk, m, signature_of(identity_unreduced, s)));
}

// Which small-order keys are refused and which pass when the equation holds
// is the table of small-order keys among the known-answer vectors; here, that
// the keys that pass still need the equation: with k not a multiple of the
// key's order, [k]A is not neutral and the trivial signature fails.
TEST_F(Ed25519Rules, SmallOrderKeysStillNeedTheEquation) {
    struct Case {
        const char* what;
        Bytes32 key;
        unsigned order;
    };
    const Case table[] = {
        {"00..80: y = 0, a point of order 4", torsion_points()[3], 4},
        {"y = p: the point of 32 zero bytes, unreduced", bytes32({{0, 0xed}, {31, 0x7f}}, 0xff), 4},
        {"y = -1 with x = 0 and the sign bit set: order 2", bytes32({{0, 0xec}}, 0xff), 2},
        {"y = -1: order 2", torsion_points()[1], 2},
    };
    for (const Case& c : table) {
        EXPECT_TRUE(verify(c.key, message_with_k(n.R, c.key, c.order, 0), trivial_signature(n))) << c.what;
        EXPECT_FALSE(verify(c.key, message_with_k(n.R, c.key, c.order, c.order / 2), trivial_signature(n))) << c.what;
    }
}

TEST_F(Ed25519Rules, AKeyWithoutAPointIsRefused) {
    const Bytes32 no_point = bytes32({{0, 0x02}});  // no x exists for y = 2
    ASSERT_FALSE(ed25519::decode_point<ed25519::field::FallbackField>(no_point).has_value());
    EXPECT_FALSE(verify(no_point, message_with_k(n.R, no_point, 8, 0), trivial_signature(n)));
}

TEST_F(Ed25519Rules, NoCofactor) {
    // A' = A + T for T of order 4: a signature made with A's secret holds for
    // A' exactly when [k]T is neutral, i.e. k = 0 mod 4. A cofactored check
    // would accept it for every k.
    using namespace ed25519;
    using F = field::FallbackField;
    const ExtendedPoint<F> torsion = *decode_point<F>(torsion_points()[2]);
    const ExtendedPoint<F> mixed = to_extended(add(*decode_point<F>(key.public_key), to_cached(torsion)));
    const Bytes32 mixed_key = encode_point(to_projective(mixed));

    for (unsigned residue = 0; residue < 4; ++residue) {
        const std::string m = message_with_k(n.R, mixed_key, 4, residue);
        Bytes32 ka, s;
        crypto_core_ed25519_scalar_mul(ka.data(), challenge(n.R, mixed_key, bytes_of(m)).data(), a.data());
        crypto_core_ed25519_scalar_add(s.data(), n.r.data(), ka.data());
        EXPECT_EQ(verify(mixed_key, m, signature_of(n.R, s)), residue == 0) << "k mod 4 = " << residue;
    }
}

}  // namespace
}  // namespace upverify::test

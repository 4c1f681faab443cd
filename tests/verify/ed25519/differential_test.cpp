// SPDX-License-Identifier: ISC
// check_ed25519 against libsodium's crypto_sign_verify_detached, on random
// keys, messages and signatures, valid and corrupted, wherever the two rule
// sets must give the same verdict; and on each kind of input, the key state
// of every backend compiled in, with either table, its check by half-size
// scalars held to the full-size one.
//
// Both compare the canonical encoding of [S]B - [k]A with R byte for byte,
// without the cofactor, after the same full S < L check and with k hashed over
// the key bytes as given. libsodium refuses more beforehand: keys with y >= p,
// keys of small order and R of small order (by their low 255 bits, so either
// sign). The rules here accept all of these as far as the equation takes
// them, so inputs with such a key or R are skipped, not compared.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/ed25519.hpp"
#include "support/key_states.hpp"
#include "support/vectors.hpp"
#include "upverify/upverify.hpp"

namespace upverify {
namespace {

using Point = std::array<std::uint8_t, 32>;
using Scalar = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;
using test::Bytes;

Point point_of_hex(std::string_view hex) {
    const Bytes bytes = test::from_hex(hex);
    Point p{};
    std::copy(bytes.begin(), bytes.end(), p.begin());
    return p;
}

// The eight points of small order, in their canonical encodings.
const std::array<Point, 8>& kTorsion = test::torsion_points();

// Whether the low 255 bits of `p`, y as written, are p = 2^255 - 19 or more.
bool y_at_least_p(const Point& p) {
    if ((p[31] & 0x7f) != 0x7f || p[0] < 0xed) return false;
    for (std::size_t i = 1; i < 31; ++i) {
        if (p[i] != 0xff) return false;
    }
    return true;
}

// y as written, reduced modulo p, without the sign bit. For y >= p (which is
// below p + 19) that is y - p = y + 19 - 2^255.
Point reduced_y(Point p) {
    p[31] &= 0x7f;
    if (!y_at_least_p(p)) return p;
    unsigned carry = 19;
    for (std::size_t i = 0; i < 32; ++i) {
        carry += p[i];
        p[i] = static_cast<std::uint8_t>(carry);
        carry >>= 8;
    }
    p[31] &= 0x7f;
    return p;
}

// Whether `p` names a point of small order, with either sign bit, its y
// taken modulo p: without decoding anything, by y alone, as each y of the
// list belongs only to points in it.
bool small_order_encoding(const Point& p) {
    const Point y = reduced_y(p);
    for (const Point& t : kTorsion) {
        if (reduced_y(t) == y) return true;
    }
    return false;
}

TEST(Ed25519Differential, SmallOrderEncodingsAreKnownByYAlone) {
    for (const Point& t : kTorsion) {
        Point other_sign = t;
        other_sign[31] ^= 0x80;
        EXPECT_TRUE(small_order_encoding(t)) << test::to_hex(t);
        EXPECT_TRUE(small_order_encoding(other_sign)) << test::to_hex(other_sign);
    }
    // The encodings with y >= p that reduce to one of them: y = p and p + 1.
    EXPECT_TRUE(small_order_encoding(point_of_hex("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")));
    EXPECT_TRUE(small_order_encoding(point_of_hex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")));
    EXPECT_FALSE(small_order_encoding(point_of_hex("efffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")));
}

// ---- inputs -------------------------------------------------------------------------

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_() % n); }
    void fill(std::span<std::uint8_t> out) {
        for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(engine_());
    }

private:
    std::mt19937_64 engine_;
};

struct Input {
    Point key{};
    Bytes msg;
    Signature sig{};
};

Scalar reduce_wide(const std::array<std::uint8_t, 64>& wide) {
    Scalar s{};
    crypto_core_ed25519_scalar_reduce(s.data(), wide.data());
    return s;
}

// A signature (R, S) of `msg` under `key` with the given R and
// S = nonce + k * (the secret scalar of `seed`), whatever `key` is.
Signature sign_with(const std::array<std::uint8_t, 32>& seed, const Point& key, const Bytes& msg, const Point& r,
                    const Scalar& nonce) {
    const Scalar k = test::challenge(r, key, msg);
    const Scalar a = test::secret_scalar(seed);
    Scalar ka{}, s{};
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    crypto_core_ed25519_scalar_add(s.data(), nonce.data(), ka.data());
    Signature sig{};
    std::copy(r.begin(), r.end(), sig.begin());
    std::copy(s.begin(), s.end(), sig.begin() + 32);
    return sig;
}

// [nonce]B + t for a random nonce, and the nonce.
std::pair<Point, Scalar> nonce_point(Random& random, const Point& t) {
    std::array<std::uint8_t, 64> wide{};
    random.fill(wide);
    const Scalar nonce = reduce_wide(wide);
    Point r{};
    EXPECT_EQ(crypto_scalarmult_ed25519_base_noclamp(r.data(), nonce.data()), 0);
    EXPECT_EQ(crypto_core_ed25519_add(r.data(), r.data(), t.data()), 0);
    return {r, nonce};
}

void flip_bit(std::span<std::uint8_t> bytes, Random& random) {
    const std::size_t bit = random.below(8 * bytes.size());
    bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] ^ (1u << (bit % 8)));
}

// The key pair an input starts from.
struct Signer {
    std::array<std::uint8_t, 32> seed{};
    Point key{};
};

// What the verdicts on one kind of input must show, beyond agreeing.
enum class Verdicts {
    Agree,     // nothing more
    Accepted,  // both accept every input
    Both,      // check_ed25519 accepts some and refuses some, or the kind proves nothing
    Refused,   // check_ed25519 refuses every input
};

// A kind of input: its name, and how it changes a valid signature of a
// random message by `signer` (the key, the message and the signature).
struct InputKind {
    const char* name;
    void (*mutate)(Input& in, const Signer& signer, Random& random);
    Verdicts verdicts = Verdicts::Agree;
};

const InputKind kInputKinds[] = {
    // As crypto_sign_detached makes it.
    {"valid", [](Input&, const Signer&, Random&) {}, Verdicts::Accepted},
    {"flipped R", [](Input& in, const Signer&, Random& random) { flip_bit(std::span(in.sig).first<32>(), random); }},
    {"flipped S", [](Input& in, const Signer&, Random& random) { flip_bit(std::span(in.sig).last<32>(), random); }},
    // A byte added to an empty message.
    {"flipped message",
     [](Input& in, const Signer&, Random& random) {
         if (in.msg.empty()) {
             in.msg.push_back(static_cast<std::uint8_t>(random.below(256)));
         } else {
             flip_bit(in.msg, random);
         }
     }},
    {"flipped key", [](Input& in, const Signer&, Random& random) { flip_bit(in.key, random); }},
    // S replaced by S + L, the same scalar modulo L.
    {"S + L",
     [](Input& in, const Signer&, Random&) {
         const Scalar s_plus_l = test::plus_group_order(std::span(in.sig).last<32>());
         std::copy(s_plus_l.begin(), s_plus_l.end(), in.sig.begin() + 32);
     }},
    // 64 random bytes.
    {"random signature", [](Input& in, const Signer&, Random& random) { random.fill(in.sig); }},
    // Key A + T for a small-order T != 0, signed with A's scalar: holds
    // exactly when [k]T = 0.
    {"mixed-order key",
     [](Input& in, const Signer& signer, Random& random) {
         const Point& t = kTorsion[1 + random.below(kTorsion.size() - 1)];
         EXPECT_EQ(crypto_core_ed25519_add(in.key.data(), signer.key.data(), t.data()), 0);
         const auto [r, nonce] = nonce_point(random, kTorsion[0]);
         in.sig = sign_with(signer.seed, in.key, in.msg, r, nonce);
     },
     Verdicts::Both},
    // R + T for a small-order T != 0 and S made for it: holds only with the cofactor.
    {"torsion in R",
     [](Input& in, const Signer& signer, Random& random) {
         const auto [r, nonce] = nonce_point(random, kTorsion[1 + random.below(kTorsion.size() - 1)]);
         in.sig = sign_with(signer.seed, in.key, in.msg, r, nonce);
     }},
    // R = T of small order and S = k * scalar: [S]B - [k]A is 0, which only
    // R = 01 00..00 matches.
    {"small-order R",
     [](Input& in, const Signer& signer, Random& random) {
         in.sig = sign_with(signer.seed, in.key, in.msg, kTorsion[random.below(kTorsion.size())], Scalar{});
     }},
    // R one of the encodings of the neutral element that are not its
    // canonical one (y = 1 with the sign bit, y = p + 1 with either sign),
    // and S = k * scalar: [S]B - [k]A is the point R names, but its
    // encoding is 01 00..00, so the rules refuse.
    {"non-canonical R",
     [](Input& in, const Signer& signer, Random& random) {
         const Point encodings[] = {
             point_of_hex("0100000000000000000000000000000000000000000000000000000000000080"),
             point_of_hex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
             point_of_hex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"),
         };
         in.sig = sign_with(signer.seed, in.key, in.msg, encodings[random.below(std::size(encodings))], Scalar{});
     },
     Verdicts::Refused},
};
constexpr std::size_t kKinds = std::size(kInputKinds);

// ---- the comparison ---------------------------------------------------------------------

struct Tally {
    int run = 0, skipped = 0, agreed = 0, accepted = 0;
};

TEST(Ed25519Differential, AgreesWithLibsodiumWhereverBothRuleSetsMust) {
    ASSERT_GE(sodium_init(), 0);
    Random random(0x7570766572696679u);
    constexpr int kKeys = 400;
    std::array<Tally, kKinds> tally{};
    int disagreements = 0;

    for (int key_index = 0; key_index < kKeys && disagreements < 10; ++key_index) {
        Signer signer;
        random.fill(signer.seed);
        std::array<std::uint8_t, 64> secret{};
        crypto_sign_seed_keypair(signer.key.data(), secret.data(), signer.seed.data());

        for (std::size_t k = 0; k < kKinds; ++k) {
            const InputKind& kind = kInputKinds[k];
            Input in;
            in.key = signer.key;
            in.msg.resize(random.below(8) == 0 ? 64 : random.below(301));
            random.fill(in.msg);
            crypto_sign_detached(in.sig.data(), nullptr, in.msg.data(), in.msg.size(), secret.data());
            kind.mutate(in, signer, random);

            Tally& count = tally[k];
            ++count.run;
            Point r{};
            std::copy(in.sig.begin(), in.sig.begin() + 32, r.begin());
            const bool ours = check_ed25519(in.key, in.msg, in.sig);
            const std::string context = std::string(kind.name) + ": key " + test::to_hex(in.key) + " msg " +
                                        test::to_hex(in.msg) + " sig " + test::to_hex(in.sig);
            // Whatever libsodium makes of it, for the first 100 keys' inputs:
            // every backend's key state, and its check by half-size scalars
            // held to the full-size one.
            if (key_index < 100) test::expect_every_key_state_agrees(in.key, in.msg, in.sig, ours, context);
            const bool theirs = crypto_sign_verify_detached(in.sig.data(), in.msg.data(), in.msg.size(), in.key.data()) == 0;
            if (y_at_least_p(in.key) || small_order_encoding(in.key) || small_order_encoding(r)) {
                // Outside the common ground: libsodium refuses it before the equation.
                EXPECT_FALSE(theirs) << kind.name << ": key " << test::to_hex(in.key) << " sig " << test::to_hex(in.sig);
                ++count.skipped;
                if (ours) ++count.accepted;
                continue;
            }
            EXPECT_EQ(ours, theirs) << context;
            if (ours == theirs) {
                ++count.agreed;
            } else {
                ++disagreements;
            }
            if (ours) ++count.accepted;
            if (kind.verdicts == Verdicts::Accepted) {
                EXPECT_TRUE(ours && theirs) << context;
            }
        }
    }

    Tally total;
    for (std::size_t k = 0; k < kKinds; ++k) {
        const Tally& t = tally[k];
        const char* name = kInputKinds[k].name;
        std::cout << "  " << name << ": " << t.run << " run, " << t.skipped << " skipped, " << t.agreed << " agreed, "
                  << t.accepted << " accepted by check_ed25519\n";
        total.run += t.run;
        total.skipped += t.skipped;
        total.agreed += t.agreed;
        if (kInputKinds[k].verdicts == Verdicts::Refused) {
            EXPECT_EQ(t.accepted, 0) << name;
        }
        if (kInputKinds[k].verdicts == Verdicts::Both) {
            EXPECT_GT(t.accepted, 0) << name;
            EXPECT_LT(t.accepted, t.run - t.skipped) << name;
        }
    }
    std::cout << "  all: " << total.run << " run, " << total.skipped << " skipped, " << total.agreed << " agreed\n";
}

}  // namespace
}  // namespace upverify

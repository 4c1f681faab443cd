// SPDX-License-Identifier: ISC
// One Ed25519 verification under the seven acceptance rules. They are stated
// once, with check_ed25519 in upverify/upverify.hpp; the numbers in the
// comments here are theirs.
#include <sodium.h>

#include <algorithm>

#include "upverify/upverify.hpp"
#include "verify/ed25519/verifier.hpp"

namespace upverify {

namespace ed25519 {

namespace {

// Matches y = 1 with either value of the sign bit, the top bit of byte 31: 01 00 ... 00 and 01 00
// ... 80 both count.
bool is_neutral_encoding(std::span<const std::uint8_t, 32> key) noexcept {
    return key[0] == 0x01 && std::all_of(key.begin() + 1, key.begin() + 31, [](std::uint8_t b) { return b == 0; }) &&
           (key[31] == 0x00 || key[31] == 0x80);
}

bool is_all_zero(std::span<const std::uint8_t, 32> key) noexcept {
    return std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; });
}

// Decoding the key and encoding the result: an exponentiation each.
UPVERIFY_STEP std::optional<ExtendedPoint> decode_key(const std::array<std::uint8_t, 32>& key) noexcept {
    return decode_point(key);
}

UPVERIFY_STEP std::array<std::uint8_t, 32> encode(const ProjectivePoint& p) noexcept { return encode_point(p); }

// Hashes R, key and message in that order, as the signer must have done, and reduces the 64-byte
// digest to a scalar. An empty message adds nothing to the hash.
Scalar challenge(std::span<const std::uint8_t, 32> r, const std::array<std::uint8_t, 32>& key,
                 std::span<const std::uint8_t> message) noexcept {
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, r.data(), r.size());
    crypto_hash_sha512_update(&state, key.data(), key.size());
    crypto_hash_sha512_update(&state, message.data(), message.size());
    std::uint8_t digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512_final(&state, digest);
    return scalar_reduce_wide(std::span<const std::uint8_t, 64>(digest, 64));
}

}  // namespace

std::optional<Verifier> Verifier::for_key(std::span<const std::uint8_t, 32> key) noexcept {
    if (is_neutral_encoding(key)) return std::nullopt;  // rule 2
    Verifier v;
    // The key's bytes are kept as given, since the challenge hashes them and not a re-encoding of
    // the decoded point.
    std::copy(key.begin(), key.end(), v.key_.begin());
    const auto a = decode_key(v.key_);
    if (!a) return std::nullopt;                          // rule 3
    if (is_all_zero(key)) return std::nullopt;            // rule 4
    // Storing multiples of -A lets verify compute [s]B - [k]A with additions alone, and the table
    // is built once per key.
    v.minus_a_ = odd_multiples(negate(*a));
    return v;
}

bool Verifier::verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept {
    const auto r = signature.first<32>();
    const auto s_bytes = signature.last<32>();
    // Adding the group order to s would leave [s]B unchanged, so without this bound one signature
    // could be rewritten as another.
    if (!scalar_is_below_order(s_bytes)) return false;  // rule 1

    const Scalar k = challenge(r, key_, message);       // rule 5
    Scalar s;
    std::copy(s_bytes.begin(), s_bytes.end(), s.begin());
    // For an honest s = r + k*a, [k](-A) + [s]B leaves [r]B, which is R.
    const auto check = encode(double_scalar_mult_vartime(k, minus_a_, s));  // rule 6
    // R is never decoded: its bytes must equal the computed encoding exactly.
    return std::equal(check.begin(), check.end(), r.begin());              // rule 7
}

}  // namespace ed25519

bool check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t, 64> signature) noexcept {
    // Fails before the cost of decoding the key and building its table; verify repeats the test
    // because it can be called on its own.
    if (!ed25519::scalar_is_below_order(signature.last<32>())) return false;  // rule 1 needs no key
    const auto verifier = ed25519::Verifier::for_key(key);
    return verifier && verifier->verify(message, signature);
}

}  // namespace upverify

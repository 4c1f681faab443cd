// SPDX-License-Identifier: ISC
// Ed25519 verification under one public key, for any number of signatures,
// under the seven acceptance rules of check_ed25519 (upverify/upverify.hpp);
// the numbers in the comments here are theirs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "verify/ed25519/double_scalar_mult.hpp"
#include "verify/ed25519/field/selected.hpp"
#include "verify/ed25519/half_scalar_mult.hpp"
#include "verify/ed25519/half_scalars.hpp"
#include "verify/ed25519/point.hpp"

namespace upverify::ed25519 {

// The parts of the rules that need no field arithmetic (key_check.cpp).
namespace rules {
// Rule 2: the two encodings of the neutral element (y = 1, x = 0).
bool is_neutral_encoding(std::span<const std::uint8_t, 32> key) noexcept;
// Rule 4: 32 zero bytes.
bool is_all_zero(std::span<const std::uint8_t, 32> key) noexcept;
// Rule 5: k = SHA-512(R || key || message) mod L.
Scalar challenge(std::span<const std::uint8_t, 32> r, const std::array<std::uint8_t, 32>& key,
                 std::span<const std::uint8_t> message) noexcept;
}  // namespace rules

// Decoding the key and R (the same decoding, R's then held to the canonical
// encodings), and encoding the result of the full-size check: an
// exponentiation or an inversion, each a function of its own.
template <FieldBackend F>
UPVERIFY_STEP std::optional<ExtendedPoint<F>> decode_key(const std::array<std::uint8_t, 32>& key) noexcept {
    return decode_point<F>(key);
}

template <FieldBackend F>
std::optional<ExtendedPoint<F>> decode_r(std::span<const std::uint8_t, 32> r) noexcept {
    std::array<std::uint8_t, 32> bytes;
    std::copy(r.begin(), r.end(), bytes.begin());
    return canonical_only<F>(bytes, decode_key<F>(bytes));
}

template <FieldBackend F>
UPVERIFY_STEP std::array<std::uint8_t, 32> encode_check(const ProjectivePoint<F>& p) noexcept {
    return encode_point(p);
}

// How many multiples of the key a key check holds: the 8 that one
// verification can afford to compute, or, for a key kept for many (a
// keyring's), the 64 that make every verification under it faster.
enum class KeyTable : bool { Narrow, Wide };

// A public key that the key rules let through, decoded by one field backend,
// with the odd multiples of -A that every verification under it reads.
template <FieldBackend F, KeyTable Table = KeyTable::Narrow>
class KeyState {
public:
    using Multiples = std::conditional_t<Table == KeyTable::Wide, WideOddMultiples<F>, OddMultiples<F>>;

    // The key rules, 2 to 4: the key's point, nothing when the key is refused.
    static std::optional<ExtendedPoint<F>> decode(std::span<const std::uint8_t, 32> key) noexcept {
        if (rules::is_neutral_encoding(key)) return std::nullopt;  // rule 2
        std::array<std::uint8_t, 32> bytes;
        std::copy(key.begin(), key.end(), bytes.begin());
        const auto a = decode_key<F>(bytes);
        if (!a) return std::nullopt;                       // rule 3
        if (rules::is_all_zero(key)) return std::nullopt;  // rule 4
        return a;
    }

    // The state of a key that decode took, its point `a`: made where it is
    // to stay (the multiples are a few kilobytes), never copied.
    KeyState(std::span<const std::uint8_t, 32> key, const ExtendedPoint<F>& a) noexcept
        : key_(bytes_of(key)), minus_a_(multiples_of(negate(a))) {}

    // The key rules, then the state. Nothing when the key is refused.
    static std::optional<KeyState> for_key(std::span<const std::uint8_t, 32> key) noexcept {
        const auto a = decode(key);
        if (!a) return std::nullopt;
        return std::optional<KeyState>(std::in_place, key, *a);
    }

    // The signature rules, 1 and 5 to 7, for one signature (R, S) of `message`.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept {
        const auto r = signature.first<32>();
        const auto s_bytes = signature.last<32>();
        if (!scalar_is_below_order(s_bytes)) return false;  // rule 1

        const Scalar k = rules::challenge(r, key_, message);  // rule 5
        Scalar s;
        std::copy(s_bytes.begin(), s_bytes.end(), s.begin());
        return holds(r, s, k);  // rules 6 and 7
    }

    // Rules 6 and 7 for the challenge k (below L) and S < L: whether
    // [S]B - [k]A is encoded as R, by half-size scalars. The same question:
    //   - encode_point gives y below p and the sign bit only for odd x, and
    //     distinct points distinct encodings. So the encoding of
    //     [S]B - [k]A is R exactly when R is such an encoding (decode_r
    //     takes those, and nothing else) of a point R' with
    //     D = [S]B - [k]A - R' = O. Any other R is refused: no point's
    //     encoding is R, whatever the sum.
    //   - The group has 8L elements, so every point's order divides 8L; B's
    //     is L, A's may be 8L (keys of small order, or with a small-order
    //     part, pass the key rules), and so may R''s. For c1 prime to 8L,
    //     [c1]D = O only when D = O: c1 odd and not a multiple of the prime
    //     L, which 0 < c1 < 2^kHalfScalarBits < L is not.
    //   - [c1]D = [c1 S]B - [c1 k]A - [c1]R'. [c1 k]A = [c0]A for c0 = c1 k
    //     modulo A's order, so modulo 8L: half_scalars reduces the lattice
    //     of k (the integer of rule 5) modulo 8L, not L. [c1 S]B needs
    //     c1 S modulo L only, written as low + 2^128 high.
    //   - So D = O exactly when [low]B + [high][2^128]B + [c0](-A) +
    //     [c1](-R') = O, with four scalars below 2^kHalfScalarBits: about
    //     128 doublings where the full-size check makes 253, and no
    //     inversion or encoding at the end, but R to decode and a table of
    //     -R to make.
    //   - For the rare k that half_scalars finds no such c0 and c1 for, the
    //     full-size check decides. Either way the verdict is the rules'.
    bool holds(std::span<const std::uint8_t, 32> r, const Scalar& s, const Scalar& k) const noexcept {
        const std::optional<HalfScalars> half = half_scalars(k);
        if (!half) return holds_by_encoding(r, s, k);
        const std::optional<ExtendedPoint<F>> r_point = decode_r<F>(r);
        if (!r_point) return false;
        const OddMultiples<F> minus_r = odd_multiples(negate(*r_point));
        const SplitScalar base = times_split(half->c1, s);
        return is_neutral(half_scalar_mult_vartime<F>(base, half->c0, half->c0_negative, minus_a_, half->c1, minus_r));
    }

    // Rules 6 and 7 as they read, with full-size scalars: [S]B - [k]A,
    // encoded and compared with R. What decides for the k that holds()
    // leaves to it, and the reference that the tests hold holds() to.
    bool holds_by_encoding(std::span<const std::uint8_t, 32> r, const Scalar& s, const Scalar& k) const noexcept {
        const auto check = encode_check(double_scalar_mult_vartime(k, minus_a_, s));  // rule 6
        return std::equal(check.begin(), check.end(), r.begin());                    // rule 7
    }

private:
    static std::array<std::uint8_t, 32> bytes_of(std::span<const std::uint8_t, 32> key) noexcept {
        std::array<std::uint8_t, 32> bytes;
        std::copy(key.begin(), key.end(), bytes.begin());
        return bytes;
    }

    static Multiples multiples_of(const ExtendedPoint<F>& p) noexcept {
        if constexpr (Table == KeyTable::Wide) {
            return wide_odd_multiples(p);
        } else {
            return odd_multiples(p);
        }
    }

    std::array<std::uint8_t, 32> key_;
    Multiples minus_a_;
};

// The key states of every backend compiled in (field/selected.hpp).
template <typename List>
struct KeyStatesOf;
template <FieldBackend... F>
struct KeyStatesOf<field::FieldList<F...>> {
    using type = std::variant<KeyState<F, KeyTable::Narrow>..., KeyState<F, KeyTable::Wide>...>;
};

// A key checked and decoded once, by the field backend this process runs,
// with what every verification under it reads: the unit of precomputation.
// The rules are a conjunction, so checking the key's once for several
// signatures gives each signature the verdict it would get alone. Made once
// and only read after, so that many threads may share one.
class KeyCheck {
    struct Token {
        explicit Token() = default;
    };

public:
    // The key rules, 2 to 4. Nothing when the key is refused. This is where
    // the field backend is chosen among those compiled in, once per process,
    // by what the processor has (field::first_available). The table's size
    // changes the work, never the verdict. The state is made in the place
    // of the result, not copied there.
    static std::optional<KeyCheck> for_key(std::span<const std::uint8_t, 32> key,
                                           KeyTable table = KeyTable::Narrow) noexcept;

    // The signature rules, 1 and 5 to 7, for one signature (R, S) of `message`.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept;

    // For for_key alone (the token is private): the key state S, made in
    // place from `args`.
    template <typename S, typename... Args>
    KeyCheck(Token, std::in_place_type_t<S> state, Args&&... args) noexcept
        : state_(state, std::forward<Args>(args)...) {}

private:
    using State = KeyStatesOf<field::CompiledFields>::type;

    State state_;
};

}  // namespace upverify::ed25519

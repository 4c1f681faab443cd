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

// Decoding the key and encoding the result: an exponentiation and an
// inversion, each a function of its own.
template <FieldBackend F>
UPVERIFY_STEP std::optional<ExtendedPoint<F>> decode_key(const std::array<std::uint8_t, 32>& key) noexcept {
    return decode_point<F>(key);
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
    // The key rules, 2 to 4. Nothing when the key is refused.
    static std::optional<KeyState> for_key(std::span<const std::uint8_t, 32> key) noexcept {
        if (rules::is_neutral_encoding(key)) return std::nullopt;  // rule 2
        KeyState state;
        std::copy(key.begin(), key.end(), state.key_.begin());
        const auto a = decode_key<F>(state.key_);
        if (!a) return std::nullopt;                               // rule 3
        if (rules::is_all_zero(key)) return std::nullopt;          // rule 4
        if constexpr (Table == KeyTable::Wide) {
            state.minus_a_ = wide_odd_multiples(negate(*a));
        } else {
            state.minus_a_ = odd_multiples(negate(*a));
        }
        return state;
    }

    // The signature rules, 1 and 5 to 7, for one signature (R, S) of `message`.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept {
        const auto r = signature.first<32>();
        const auto s_bytes = signature.last<32>();
        if (!scalar_is_below_order(s_bytes)) return false;  // rule 1

        const Scalar k = rules::challenge(r, key_, message);  // rule 5
        Scalar s;
        std::copy(s_bytes.begin(), s_bytes.end(), s.begin());
        const auto check = encode_check(double_scalar_mult_vartime(k, minus_a_, s));  // rule 6
        return std::equal(check.begin(), check.end(), r.begin());                    // rule 7
    }

private:
    KeyState() = default;

    std::array<std::uint8_t, 32> key_{};
    std::conditional_t<Table == KeyTable::Wide, WideOddMultiples<F>, OddMultiples<F>> minus_a_{};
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
// signatures gives each signature the verdict it would get alone.
class KeyCheck {
public:
    // The key rules, 2 to 4. Nothing when the key is refused. This is where
    // the field backend is chosen among those compiled in, once per process,
    // by what the processor has (field::first_available). The table's size
    // changes the work, never the verdict.
    static std::optional<KeyCheck> for_key(std::span<const std::uint8_t, 32> key,
                                           KeyTable table = KeyTable::Narrow) noexcept;

    // The signature rules, 1 and 5 to 7, for one signature (R, S) of `message`.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept;

private:
    using State = KeyStatesOf<field::CompiledFields>::type;

    explicit KeyCheck(State state) : state_(std::move(state)) {}

    State state_;
};

}  // namespace upverify::ed25519

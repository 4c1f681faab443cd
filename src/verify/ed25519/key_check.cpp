// SPDX-License-Identifier: ISC
// Ed25519 verification under one key, by the seven acceptance rules. They are
// stated once, with check_ed25519 in upverify/upverify.hpp; the numbers in the
// comments here are theirs.
#include "verify/ed25519/key_check.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstddef>

namespace upverify::ed25519 {

namespace rules {

bool is_neutral_encoding(std::span<const std::uint8_t, 32> key) noexcept {
    return key[0] == 0x01 && std::all_of(key.begin() + 1, key.begin() + 31, [](std::uint8_t b) { return b == 0; }) &&
           (key[31] == 0x00 || key[31] == 0x80);
}

bool is_all_zero(std::span<const std::uint8_t, 32> key) noexcept {
    return std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; });
}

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

}  // namespace rules

namespace {

// make.template operator()<F, Table>() for the backend F at position `index`
// of the list and the table asked for.
template <typename Make, FieldBackend F, FieldBackend... Rest>
auto with_backend(std::size_t index, KeyTable table, const Make& make, field::FieldList<F, Rest...>) {
    if constexpr (sizeof...(Rest) > 0) {
        if (index > 0) return with_backend(index - 1, table, make, field::FieldList<Rest...>{});
    }
    if (table == KeyTable::Wide) return make.template operator()<F, KeyTable::Wide>();
    return make.template operator()<F, KeyTable::Narrow>();
}

}  // namespace

std::optional<KeyCheck> KeyCheck::for_key(std::span<const std::uint8_t, 32> key, KeyTable table) noexcept {
    // The backend this process runs, chosen at the first key: the first of
    // those compiled in (field/selected.hpp) that the processor runs. The
    // initialization of a local static happens once, and a second thread
    // waits for it; nothing else is written, and nothing printed.
    static const std::size_t chosen = field::first_available(field::CompiledFields{});
    // The state is made in the result's place, in the variant's storage,
    // and the result returned as it was made: nothing is copied.
    const auto make = [&]<FieldBackend F, KeyTable Table>() -> std::optional<KeyCheck> {
        using S = KeyState<F, Table>;
        const std::optional<ExtendedPoint<F>> a = S::decode(key);
        if (!a) return std::nullopt;
        return std::optional<KeyCheck>(std::in_place, Token{}, std::in_place_type<S>, key, *a);
    };
    return with_backend(chosen, table, make, field::CompiledFields{});
}

bool KeyCheck::verify(std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t, 64> signature) const noexcept {
    return std::visit([&](const auto& state) { return state.verify(message, signature); }, state_);
}

}  // namespace upverify::ed25519

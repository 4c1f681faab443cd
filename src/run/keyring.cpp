// SPDX-License-Identifier: ISC
// Making a keyring: every key argument through the key steps, in order, then
// the keys sorted into an index by key id.
#include "run/keyring.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "failure/failures.hpp"
#include "run/order.hpp"

namespace upverify {

const TrustedKey* KeyringState::key_for(const std::array<std::uint8_t, 8>& key_id) const noexcept {
    const auto at = std::lower_bound(keys.begin(), keys.end(), key_id,
                                     [](const TrustedKey& key, const auto& id) { return key.key().key_id < id; });
    return at != keys.end() && at->key().key_id == key_id ? &*at : nullptr;
}

namespace {

// A decoded key and the index of its key argument.
struct Indexed {
    MinisignPublicKey key;
    std::size_t index;
};

// Among keys sorted by key id and then by index, the index of the first key
// argument (in the order given) whose key has the id of an earlier one but
// is another key. The same key given again is not one.
std::optional<std::size_t> first_key_id_twice(const std::vector<Indexed>& sorted) noexcept {
    std::optional<std::size_t> first;
    for (std::size_t group = 0, i = 1; i < sorted.size(); ++i) {
        if (sorted[i].key.key_id != sorted[group].key.key_id) {
            group = i;
        } else if (sorted[i].key != sorted[group].key && (!first || sorted[i].index < *first)) {
            first = sorted[i].index;
        }
    }
    return first;
}

}  // namespace

std::shared_ptr<const KeyringState> make_keyring(std::span<const std::optional<std::string_view>> key_arguments) {
    auto state = std::make_shared<KeyringState>();
    if (key_arguments.empty()) {
        state->failed = {{failures::missing(failures::Input::PublicKey), std::nullopt}, KeyStep::Argument};
        return state;
    }

    // Each key argument through the key steps, until one fails.
    std::vector<Indexed> decoded;
    decoded.reserve(key_arguments.size());
    for (std::size_t i = 0; i < key_arguments.size() && !state->failed; ++i) {
        const run::KeyArgument argument(key_arguments[i]);
        if (!argument.present()) {
            state->failed = {{failures::missing(failures::Input::PublicKey), i}, KeyStep::Argument};
            break;
        }
        auto key_line = argument.key_line();
        if (!key_line) {
            state->failed = {{std::move(key_line.error()), i}, KeyStep::KeyLine};
            break;
        }
        auto key = argument.decode(*key_line);
        if (!key) {
            state->failed = {{std::move(key.error()), i}, KeyStep::Decoding};
            break;
        }
        decoded.push_back({*key, i});
    }

    // The index by key id. Two different keys with one key id, before the
    // first key argument that failed on its own, are the keyring's failure.
    std::sort(decoded.begin(), decoded.end(), [](const Indexed& a, const Indexed& b) {
        return a.key.key_id != b.key.key_id ? a.key.key_id < b.key.key_id : a.index < b.index;
    });
    const std::size_t failed_at = state->failed ? *state->failed->error.key_index : key_arguments.size();
    if (const auto twice = first_key_id_twice(decoded); twice && *twice < failed_at) {
        state->failed = {{failures::key_id_twice(), *twice}, KeyStep::Decoding};
    }
    if (state->failed) return state;

    state->keys.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (i > 0 && decoded[i].key.key_id == decoded[i - 1].key.key_id) continue;  // the same key again
        state->keys.emplace_back(decoded[i].key);
    }
    state->keys.shrink_to_fit();
    return state;
}

std::expected<Keyring, KeyringError> Keyring::from_key_arguments(
    std::span<const std::string_view> key_arguments) noexcept {
    try {
        const std::vector<std::optional<std::string_view>> given(key_arguments.begin(), key_arguments.end());
        auto state = make_keyring(given);
        if (state->failed) return std::unexpected(state->failed->error);
        return KeyringAccess::of(std::move(state));
    } catch (const std::bad_alloc&) {
        return std::unexpected(KeyringError{failures::out_of_memory(), std::nullopt});
    }
}

std::size_t Keyring::size() const noexcept { return state_ ? state_->keys.size() : 0; }

}  // namespace upverify

// SPDX-License-Identifier: ISC
// What a Keyring holds: its keys in an index by key id, or the failure of
// the key argument that kept it from having them, with where that failure
// stands in the run order. The C interface keeps a keyring that failed and
// gives its failure at that place in every verification made with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "upverify/upverify.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

// The key steps, by where the run order takes them: the key argument's
// presence with the other arguments; the key argument unwrapped and its key
// line selected, before the signature file is read; the key line decoded,
// after the signature file is read and unwrapped.
enum class KeyStep : std::uint8_t { Argument, KeyLine, Decoding };

// The library's way into a Keyring (a friend of it, so of the interface's
// version).
inline namespace v0 {
struct KeyringAccess {
    using State = Keyring::State;
    static const std::shared_ptr<const State>& state(const Keyring& keyring) noexcept { return keyring.state_; }
    static Keyring of(std::shared_ptr<const State> state) noexcept { return Keyring(std::move(state)); }
};
}  // namespace v0

using KeyringState = KeyringAccess::State;

struct Keyring::State {
    // Why the keyring holds no keys, and at which key step that came.
    struct Failed {
        KeyringError error;
        KeyStep step;
    };
    std::optional<Failed> failed;

    // Different key ids, in increasing order of key id (empty when failed).
    std::vector<TrustedKey> keys;

    // The key that `key_id` names; nothing when none does.
    const TrustedKey* key_for(const std::array<std::uint8_t, 8>& key_id) const noexcept;
};

// A keyring of `key_arguments` (a missing one, as a C caller's NULL, is
// "missing public key" at its index), or the failure of the first of them
// that fails. Throws std::bad_alloc when memory runs out.
std::shared_ptr<const KeyringState> make_keyring(std::span<const std::optional<std::string_view>> key_arguments);

}  // namespace upverify

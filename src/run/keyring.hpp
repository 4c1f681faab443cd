// SPDX-License-Identifier: ISC
// What a Keyring holds, for the entry points that verify under one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "upverify/upverify.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

struct Keyring::State {
    std::vector<TrustedKey> keys;  // different key ids, in the order given

    // The key that `key_id` names; nothing when none does.
    const TrustedKey* key_for(const std::array<std::uint8_t, 8>& key_id) const noexcept {
        for (const TrustedKey& key : keys) {
            if (key.key.key_id == key_id) return &key;
        }
        return nullptr;
    }
};

// The library's way into a Keyring.
struct KeyringAccess {
    using State = Keyring::State;
    static const std::shared_ptr<const State>& state(const Keyring& keyring) noexcept { return keyring.state_; }
};

}  // namespace upverify

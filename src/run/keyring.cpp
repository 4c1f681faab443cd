// SPDX-License-Identifier: ISC
// Making a keyring: every key argument through the key steps, in order.
#include "run/keyring.hpp"

#include <new>

#include "run/steps.hpp"

namespace upverify {

std::expected<Keyring, Failure> Keyring::from_key_arguments(std::span<const std::string_view> key_arguments) noexcept {
    using steps::fail;
    if (key_arguments.empty()) return fail(failures::missing(failures::Input::PublicKey));
    try {
        auto state = std::make_shared<State>();
        for (const std::string_view argument : key_arguments) {
            const auto key = steps::public_key_of(argument);
            if (!key) return fail(key.error());
            if (const TrustedKey* held = state->key_for(key->key_id)) {
                if (held->key == *key) continue;  // the same key again
                return fail(failures::key_id_twice());
            }
            state->keys.push_back(TrustedKey::of(*key));
        }
        return Keyring(std::move(state));
    } catch (const std::bad_alloc&) {
        return fail(failures::out_of_memory());
    }
}

std::size_t Keyring::size() const noexcept { return state_ ? state_->keys.size() : 0; }

}  // namespace upverify

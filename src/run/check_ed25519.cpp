// SPDX-License-Identifier: ISC
// One Ed25519 signature, checked under the acceptance rules that
// check_ed25519 states in upverify/upverify.hpp (their numbers here).
#include "upverify/upverify.hpp"
#include "verify/ed25519/key_check.hpp"

namespace upverify {
inline namespace v0 {

bool check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t, 64> signature) noexcept {
    if (!ed25519::scalar_is_below_order(signature.last<32>())) return false;  // rule 1 needs no key
    const auto key_check = ed25519::KeyCheck::for_key(key);
    return key_check && key_check->verify(message, signature);
}

}  // namespace v0
}  // namespace upverify

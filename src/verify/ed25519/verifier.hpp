// SPDX-License-Identifier: ISC
// Ed25519 verification under one public key, for any number of signatures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "verify/ed25519/double_scalar_mult.hpp"

namespace upverify::ed25519 {

// A public key that the key rules let through, decoded once, with the odd
// multiples of -A that every verification under it reads. The rules are a
// conjunction, so checking the key's once for several signatures gives each
// signature the verdict it would get alone.
class Verifier {
public:
    // The key rules, 2 to 4 of check_ed25519 (upverify/upverify.hpp).
    // Nothing when the key is refused.
    static std::optional<Verifier> for_key(std::span<const std::uint8_t, 32> key) noexcept;

    // The signature rules, 1 and 5 to 7 of check_ed25519, for one signature
    // (R, S) of `message`.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept;

private:
    Verifier() = default;

    std::array<std::uint8_t, 32> key_{};
    OddMultiples minus_a_{};
};

}  // namespace upverify::ed25519

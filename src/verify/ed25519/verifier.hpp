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
    // Rules 2 to 4: the key is not 01 00..00 or 01 00..80 (the neutral
    // element's encodings), it decodes to a point A (y taken modulo p, x = 0
    // with the sign bit set taken as x = 0), and it is not 32 zero bytes.
    // Nothing when the key is refused.
    static std::optional<Verifier> for_key(std::span<const std::uint8_t, 32> key) noexcept;

    // Rules 1 and 5 to 7 for one signature (R, S) of `message`: S < L in all
    // 256 bits; k = SHA-512(R || key as given || message) mod L; and the
    // canonical encoding of [S]B - [k]A equals R byte for byte. R is never
    // decoded and there is no cofactor.
    bool verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t, 64> signature) const noexcept;

private:
    Verifier() = default;

    std::array<std::uint8_t, 32> key_{};
    OddMultiples minus_a_{};
};

}  // namespace upverify::ed25519

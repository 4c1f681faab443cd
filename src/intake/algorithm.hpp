// SPDX-License-Identifier: ISC
// The algorithm: the two bytes that open a decoded key line and a decoded
// signature line.
#pragma once

#include <cstdint>
#include <optional>

namespace upverify {

enum class Algorithm : std::uint8_t {
    Legacy,     // "Ed": an Ed25519 signature of the data itself
    Prehashed,  // "ED": an Ed25519 signature of the data's BLAKE2b-512 digest
};

// The algorithm the two bytes name: "Ed" or "ED"; nothing for any other pair.
constexpr std::optional<Algorithm> algorithm_of(std::uint8_t first, std::uint8_t second) noexcept {
    if (first != 'E') return std::nullopt;
    if (second == 'd') return Algorithm::Legacy;
    if (second == 'D') return Algorithm::Prehashed;
    return std::nullopt;
}

}  // namespace upverify

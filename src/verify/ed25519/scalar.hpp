// SPDX-License-Identifier: ISC
// Scalars: integers modulo L, the order of the base point,
// L = 2^252 + 27742317777372353535851937790883648493.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace upverify::ed25519 {

using Scalar = std::array<std::uint8_t, 32>;  // little-endian

// Whether the 256-bit little-endian integer `s` is below L; all 256 bits count.
bool scalar_is_below_order(std::span<const std::uint8_t, 32> s) noexcept;

// The 512-bit little-endian integer `wide` modulo L (Barrett reduction).
Scalar scalar_reduce_wide(std::span<const std::uint8_t, 64> wide) noexcept;

// Width-w non-adjacent form of `s` (s < 2^255): digits d[0..255] with
// s = sum d[i] * 2^i, every non-zero digit odd and |d[i]| < 2^(w-1), and
// any w consecutive digits holding at most one that is non-zero. 2 <= w <= 8.
std::array<std::int8_t, 256> scalar_naf(const Scalar& s, int w) noexcept;

}  // namespace upverify::ed25519

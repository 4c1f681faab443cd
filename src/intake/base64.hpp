// SPDX-License-Identifier: ISC
// The standard Base64 alphabet (RFC 4648, section 4), shared by the envelope
// and field decoders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace upverify::base64 {

inline constexpr std::uint8_t kNotASymbol = 0xFF;
inline constexpr std::uint8_t kPadding = '=';

// The 6-bit value of every byte; kNotASymbol for "=" and every other byte that
// is no symbol (URL-safe "-" and "_", whitespace, controls, 0x80 and up).
inline constexpr std::array<std::uint8_t, 256> kValue = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotASymbol);
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::uint8_t v = 0; v < 64; ++v) table[static_cast<std::uint8_t>(kAlphabet[v])] = v;
    return table;
}();

inline bool is_symbol(std::uint8_t byte) noexcept { return kValue[byte] != kNotASymbol; }

// The number of bytes `count` symbols decode to: 3 for every 4, then 0, 1 or 2
// for a final 1, 2 or 3 (a single final symbol carries no whole byte).
constexpr std::size_t decoded_size(std::size_t count) noexcept {
    const std::size_t rest = count % 4;
    return count / 4 * 3 + (rest == 0 ? 0 : rest - 1);
}

// Whether the last symbol of a final group of `symbols` symbols (2 or 3)
// carries bits that no output byte uses: the low 4 bits of its value after
// one symbol, the low 2 after two. Canonical Base64 has them zero.
constexpr bool has_unused_bits(std::uint8_t last_value, std::size_t symbols) noexcept {
    return (last_value & (symbols == 2 ? 0x0F : 0x03)) != 0;
}

// Decodes `count` bytes that are all symbols, most significant bits first,
// into decoded_size(count) bytes at `out`. Bits of a final symbol that make no
// whole byte are dropped; callers check them first.
void decode_symbols(const std::uint8_t* symbols, std::size_t count, std::uint8_t* out) noexcept;

}  // namespace upverify::base64

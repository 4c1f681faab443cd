// SPDX-License-Identifier: ISC
#include "intake/wtf8.hpp"

#include <cstdint>

namespace upverify::wtf8 {

namespace {

// The two surrogate ranges hold 1024 values each and do not overlap, so a half carries ten bits
// and no unit is both high and low.
constexpr bool is_high_surrogate(char16_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }

// Picks the shortest form that holds `c`, which to_utf16 relies on, as it refuses longer ones.
// Nothing here checks that `c` is at most 0x10FFFF; from_utf16 cannot exceed it.
void append_code_point(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t b) { out += static_cast<char>(static_cast<unsigned char>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {  // a lone surrogate too: its three-byte form
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string from_utf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            // Ten bits from each half, above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as F0 9F 98 80.
            append_code_point(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{units[i + 1]} - 0xDC00));
            ++i;
        } else {
            append_code_point(out, u);
        }
    }
    return out;
}

std::optional<std::u16string> to_utf16(std::string_view bytes) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        // The sequence's length and the smallest code point it may carry (a
        // smaller one is an overlong form).
        std::size_t length;
        char32_t c, least;
        if (lead < 0x80) {
            length = 1, c = lead, least = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07u, least = 0x10000;
        } else {
            // 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5
            // upwards would pass U+10FFFF.
            return std::nullopt;
        }
        // Keeps the loop below from reading past the end; `i` is less than the size here, so the
        // subtraction cannot wrap.
        if (bytes.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3Fu);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and F4
        // 90 80 80 to 0x110000.
        if (c < least || c > 0x10FFFF) return std::nullopt;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        i += length;
    }
    return out;
}

}  // namespace upverify::wtf8

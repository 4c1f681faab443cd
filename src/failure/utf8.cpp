// SPDX-License-Identifier: ISC
#include "failure/utf8.hpp"

#include <cstring>

namespace upverify::utf8 {

namespace {

bool in(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) noexcept { return b >= lo && b <= hi; }

}  // namespace

Sequence read_sequence(std::span<const std::uint8_t> bytes) noexcept {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1, 0};

    // Continuation count and the range the second byte must lie in; that range
    // is what rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (in(lead, 0xC2, 0xDF)) {
        need = 1, cp = lead & 0x1Fu;
    } else if (in(lead, 0xE0, 0xEF)) {
        need = 2, cp = lead & 0x0Fu;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (in(lead, 0xF0, 0xF4)) {
        need = 3, cp = lead & 0x07u;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {0, 0, 1};
    }

    for (std::size_t i = 1; i <= need; ++i) {
        if (i >= bytes.size()) return {0, 0, 0};
        const std::uint8_t b = bytes[i];
        const bool ok = i == 1 ? in(b, lo, hi) : in(b, 0x80, 0xBF);
        // A wrong second byte makes the lead alone the fault; a wrong third
        // or fourth byte makes the bytes before it the fault.
        if (!ok) return {0, 0, static_cast<std::uint8_t>(i)};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return {cp, static_cast<std::uint8_t>(need + 1), 0};
}

std::optional<Fault> first_fault(std::span<const std::uint8_t> bytes) noexcept {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Skip ASCII eight bytes at a time: most text is ASCII.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080u) break;
            i += 8;
        }
        if (i >= n) break;
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const Sequence s = read_sequence(bytes.subspan(i));
        if (s.length == 0) return Fault{i, s.error_len};
        i += s.length;
    }
    return std::nullopt;
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace upverify::utf8

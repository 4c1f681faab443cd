// SPDX-License-Identifier: ISC
#include "support/base64.hpp"

#include <stdexcept>

namespace upverify::test {

// Reads three bytes at a time as a 24-bit number and cuts it into four 6-bit indexes, top first.
// Empty input gives an empty string.
std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
        // A single byte 0x4D is 01001101: 010011 is 19, 'T', and 01 with four zero bits after it
        // is 16, 'Q', so the result is "TQ==".
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

[[noreturn]] void not_canonical(std::string_view text) {
    throw std::runtime_error("not canonical Base64: \"" + std::string(text) + "\"");
}

}  // namespace

std::string from_base64(std::string_view text) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) not_canonical(text);
    // Padding is dropped only here, at most two characters; an '=' left over, as in "A===", is not
    // in the alphabet and throws below.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    std::string out;
    std::uint32_t bits = 0;  // the `count` bits not yet given out
    unsigned count = 0;
    for (const char c : text.substr(0, text.size() - padding)) {
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) not_canonical(text);
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    // Two padding characters leave 4 bits over, one leaves 2. "TR==" gives 0x4D but leaves 0001,
    // so it is refused: each byte string has one accepted text.
    if (bits != 0) not_canonical(text);
    return out;
}

}  // namespace upverify::test

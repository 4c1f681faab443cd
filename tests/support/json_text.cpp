// SPDX-License-Identifier: ISC
#include "support/json_text.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "support/base64.hpp"
#include "support/utf8_fault.hpp"

namespace upverify::test {

namespace {

// The code points of strict UTF-8, or none.
std::optional<std::u32string> code_points(std::string_view text) {
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // by length: no overlong forms
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = utf8_sequence_length(lead);
        // Comparing with what is left stops a sequence cut short by the end of the text before the
        // loop below reads past it.
        if (length == 0 || text.size() - i < length) return std::nullopt;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. E2 82 AC goes 0x2, 0x82, 0x20AC.
        char32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = cp << 6 | (next & 0x3Fu);
        }
        // Checked once the value is complete: C0 80 decodes to 0, below the 0x80 that two bytes
        // must reach. Refusing surrogates here means json_string writes them only as pairs of its
        // own.
        if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out += cp;
        i += length;
    }
    return out;
}

}  // namespace

std::string json_string(std::string_view text) {
    const std::optional<std::u32string> cps = code_points(text);
    if (!cps) throw std::runtime_error("not UTF-8, cannot be a JSON string");
    std::string out = "\"";
    const auto unit = [&](char32_t u) {  // one UTF-16 code unit
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += "0123456789abcdef"[(u >> shift) & 0xF];
    };
    for (const char32_t cp : *cps) {
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (cp >= 0x20 && cp < 0x7F) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x10000) {
                    unit(cp);
                } else {
                    // U+1F600 leaves 0xF600 after the subtraction; its upper bits 0x3D give d83d,
                    // its low ten bits 0x200 give de00.
                    unit(0xD800 + ((cp - 0x10000) >> 10));
                    unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
                }
        }
    }
    return out + "\"";
}

bool is_json_text(std::string_view bytes) {
    // A zero byte is valid UTF-8, so it needs its own test. Empty input counts as text.
    return code_points(bytes) && bytes.find('\0') == std::string_view::npos;
}

std::string json_base64(std::string_view bytes) { return "{\"base64\": " + json_string(base64(bytes)) + "}"; }

std::string json_content(std::string_view bytes) {
    // json_string cannot throw for bad UTF-8 here, as is_json_text has run the same decoder on
    // these bytes.
    return is_json_text(bytes) ? "{\"text\": " + json_string(bytes) + "}" : json_base64(bytes);
}

}  // namespace upverify::test

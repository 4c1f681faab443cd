// SPDX-License-Identifier: ISC
// unwrap_envelope and its three parts on arbitrary text, each against a
// plain model written here from the decoding rules:
// - trim_whitespace gives the part of the text between whitespace code points
//   at either end (a byte outside any UTF-8 sequence is no whitespace);
// - decode_envelope gives the same bytes or the same failure, offset and byte
//   value as the model, and what it accepts is exactly the Base64 encoding of
//   its output;
// - check_utf8 finds the same first fault, valid_up_to and error_len, and
//   hands back every byte;
// - unwrap_envelope is the three in order, and its failure renders to one
//   line.
// The input's own bytes, encoded and wrapped in whitespace, also unwrap to
// themselves (or to their UTF-8 fault).
#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_check.hpp"
#include "support/base64.hpp"
#include "intake/envelope.hpp"

namespace {

using namespace upverify;
using fuzz::bytes_of;

// ---- UTF-8 ---------------------------------------------------------------------

std::string encode_utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The 25 White_Space code points, as UTF-8.
const std::vector<std::string>& whitespace() {
    static const std::vector<std::string> all = [] {
        std::vector<char32_t> cps = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                     0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
        for (char32_t cp = 0x2000; cp <= 0x200A; ++cp) cps.push_back(cp);
        std::vector<std::string> out;
        for (const char32_t cp : cps) out.push_back(encode_utf8(cp));
        return out;
    }();
    return all;
}

// Whitespace is removed while the text begins (then ends) with the encoding
// of one. Every such encoding starts with a byte that is no continuation
// byte, so a match at either end is a whole code point there.
std::string_view model_trim(std::string_view text) {
    for (bool again = true; again;) {
        again = false;
        for (const std::string& w : whitespace()) {
            if (text.starts_with(w)) {
                text.remove_prefix(w.size());
                again = true;
            }
        }
    }
    for (bool again = true; again;) {
        again = false;
        for (const std::string& w : whitespace()) {
            if (text.ends_with(w)) {
                text.remove_suffix(w.size());
                again = true;
            }
        }
    }
    return text;
}

struct Utf8Fault {
    std::size_t valid_up_to;
    std::optional<std::uint8_t> error_len;
};

// The first fault by the table of lead bytes: the range of the second byte
// depends on the lead, every later byte is 80..BF.
std::optional<Utf8Fault> model_utf8(std::span<const std::uint8_t> b) {
    std::size_t i = 0;
    while (i < b.size()) {
        const std::uint8_t lead = b[i];
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, low = 0xA0;
        else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) length = 3;
        else if (lead == 0xED) length = 3, high = 0x9F;
        else if (lead == 0xF0) length = 4, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else if (lead == 0xF4) length = 4, high = 0x8F;
        else return Utf8Fault{i, 1};
        for (std::size_t j = 1; j < length; ++j) {
            if (i + j >= b.size()) return Utf8Fault{i, std::nullopt};
            const std::uint8_t lo = j == 1 ? low : 0x80, hi = j == 1 ? high : 0xBF;
            if (b[i + j] < lo || b[i + j] > hi) return Utf8Fault{i, static_cast<std::uint8_t>(j)};
        }
        i += length;
    }
    return std::nullopt;
}

// ---- Strict Base64 -------------------------------------------------------------

bool is_symbol(std::uint8_t c) { return fuzz::symbol_value(c) >= 0; }

std::vector<std::uint8_t> decode_symbols(std::span<const std::uint8_t> symbols) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int pending = 0;
    for (const std::uint8_t c : symbols) {
        bits = bits << 6 | static_cast<std::uint32_t>(fuzz::symbol_value(c));
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> pending));
            bits &= (1u << pending) - 1;
        }
    }
    return out;
}

// The checks in their order: the lone last byte, the body, the final group
// byte by byte, its padding, its spare bits.
std::expected<std::vector<std::uint8_t>, Base64Error> model_decode(std::string_view text) {
    const auto t = bytes_of(text);
    const std::size_t n = t.size();
    if (n == 0) return std::vector<std::uint8_t>{};
    const std::size_t g = n % 4 == 0 ? n - 4 : n - n % 4;
    const auto bad = [&](std::size_t at) { return std::unexpected(Base64Error{InvalidByte{at, t[at]}}); };

    if (n % 4 == 1 && !is_symbol(t[n - 1]) && t[n - 1] != '=') return bad(n - 1);
    for (std::size_t i = 0; i < g; ++i) {
        if (!is_symbol(t[i])) return bad(i);
    }
    const std::size_t group = n - g;
    if (!is_symbol(t[g])) return bad(g);
    if (group == 1) return std::unexpected(Base64Error{InvalidLength{n}});
    if (!is_symbol(t[g + 1])) return bad(g + 1);
    std::size_t symbols = 2, padding = 0;
    if (group >= 3) {
        if (t[g + 2] == '=') {
            for (std::size_t i = g + 3; i < n; ++i) {
                if (t[i] != '=') return std::unexpected(Base64Error{InvalidByte{g + 2, '='}});
            }
            padding = group - 2;
        } else if (!is_symbol(t[g + 2])) {
            return bad(g + 2);
        } else {
            symbols = 3;
            if (group == 4) {
                if (t[g + 3] == '=') padding = 1;
                else if (!is_symbol(t[g + 3])) return bad(g + 3);
                else symbols = 4;
            }
        }
    }
    if (symbols + padding != 4) return std::unexpected(Base64Error{InvalidPadding{}});
    const std::size_t last = g + symbols - 1;
    const int spare = symbols == 2 ? 0x0F : symbols == 3 ? 0x03 : 0;
    if ((fuzz::symbol_value(t[last]) & spare) != 0) return std::unexpected(Base64Error{InvalidLastSymbol{last, t[last]}});
    return decode_symbols(t.first(g + symbols));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);

    const std::string_view trimmed = trim_whitespace(text);
    const std::string_view expected_trim = model_trim(text);
    FUZZ_CHECK(trimmed.data() == expected_trim.data() && trimmed.size() == expected_trim.size());

    const auto decoded = decode_envelope(trimmed);
    FUZZ_CHECK(decoded == model_decode(trimmed));
    if (decoded) FUZZ_CHECK(test::base64(*decoded) == trimmed);

    std::expected<std::string, Failure> expected_unwrap = std::unexpected(Failure{Base64Error{}});
    if (decoded) {
        std::vector<std::uint8_t> copy = *decoded;
        const auto checked = check_utf8(std::move(copy));
        const auto fault = model_utf8(*decoded);
        FUZZ_CHECK(checked.has_value() == !fault.has_value());
        if (checked) {
            FUZZ_CHECK(bytes_of(*checked).size() == decoded->size() &&
                       std::equal(decoded->begin(), decoded->end(), bytes_of(*checked).begin()));
            expected_unwrap = *checked;
        } else {
            FUZZ_CHECK(checked.error().bytes == *decoded);
            FUZZ_CHECK(checked.error().valid_up_to == fault->valid_up_to);
            FUZZ_CHECK(checked.error().error_len == fault->error_len);
            expected_unwrap = std::unexpected(Failure{checked.error()});
        }
    } else {
        expected_unwrap = std::unexpected(Failure{decoded.error()});
    }

    const auto unwrapped = unwrap_envelope(text);
    FUZZ_CHECK(unwrapped == expected_unwrap);
    if (!unwrapped) FUZZ_CHECK(fuzz::is_one_line(render_failure(unwrapped.error())));

    // The other way: the input as the payload of a well-formed envelope.
    const std::string envelope = "\n " + test::base64(text) + "\xE3\x80\x80\r\n";
    const auto round_trip = unwrap_envelope(envelope);
    if (model_utf8(bytes_of(text))) {
        FUZZ_CHECK(!round_trip && std::holds_alternative<Utf8DecodeError>(round_trip.error()));
        const std::vector<std::uint8_t>& bytes = std::get<Utf8DecodeError>(round_trip.error()).bytes;
        FUZZ_CHECK(bytes.size() == text.size() && std::equal(bytes.begin(), bytes.end(), bytes_of(text).begin()));
    } else {
        FUZZ_CHECK(round_trip && *round_trip == text);
    }
    return 0;
}

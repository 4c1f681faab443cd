// SPDX-License-Identifier: ISC
// The envelope decoder: trim outer whitespace, decode strictly, check UTF-8.
#include "intake/envelope.hpp"

#include <span>

#include "failure/utf8.hpp"
#include "intake/base64.hpp"

namespace upverify {

namespace {

// ---- Trimming --------------------------------------------------------------

// The 25 code points with the Unicode White_Space property.
bool is_whitespace(char32_t cp) noexcept {
    if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
    switch (cp) {
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

bool is_continuation(std::uint8_t byte) noexcept { return (byte & 0xC0) == 0x80; }

std::span<const std::uint8_t> as_bytes(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---- Strict decoding ---------------------------------------------------------

std::unexpected<Base64Error> fail(Base64Error error) { return std::unexpected(error); }

}  // namespace

std::string_view trim_whitespace(std::string_view text) noexcept {
    const auto bytes = as_bytes(text);
    std::size_t begin = 0;
    std::size_t end = bytes.size();

    while (begin < end) {
        const utf8::Sequence s = utf8::read_sequence(bytes.subspan(begin, end - begin));
        if (s.length == 0 || !is_whitespace(s.code_point)) break;
        begin += s.length;
    }
    while (begin < end) {
        // The last code point starts at most three continuation bytes back; it
        // counts only if it is well-formed and ends exactly at `end`.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && is_continuation(bytes[start])) --start;
        const utf8::Sequence s = utf8::read_sequence(bytes.subspan(start, end - start));
        if (s.length != end - start || !is_whitespace(s.code_point)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::expected<std::vector<std::uint8_t>, Base64Error> decode_envelope(std::string_view trimmed) {
    using base64::is_symbol;
    using base64::kPadding;
    const auto t = as_bytes(trimmed);
    const std::size_t n = t.size();
    if (n == 0) return std::vector<std::uint8_t>();

    const std::size_t group_size = n % 4 == 0 ? 4 : n % 4;
    const std::size_t g = n - group_size;  // offset of the final group

    // 1. Early tail check: a lone final byte that is neither symbol nor padding.
    if (n % 4 == 1 && !is_symbol(t[n - 1]) && t[n - 1] != kPadding) return fail(InvalidByte{n - 1, t[n - 1]});

    // 2. The body: every byte a symbol, padding included among the faults.
    for (std::size_t i = 0; i < g; ++i) {
        if (!is_symbol(t[i])) return fail(InvalidByte{i, t[i]});
    }

    // 3. The final group, byte by byte.
    if (!is_symbol(t[g])) return fail(InvalidByte{g, t[g]});
    if (group_size == 1) return fail(InvalidLength{n});
    if (!is_symbol(t[g + 1])) return fail(InvalidByte{g + 1, t[g + 1]});
    std::size_t symbols = 2;
    if (group_size >= 3) {
        if (t[g + 2] == kPadding) {
            // Padding has begun: the rest of the group must be padding too,
            // and a break in the run is reported at its first "=".
            if (group_size == 4 && t[g + 3] != kPadding) return fail(InvalidByte{g + 2, kPadding});
        } else if (!is_symbol(t[g + 2])) {
            return fail(InvalidByte{g + 2, t[g + 2]});
        } else {
            symbols = 3;
            if (group_size == 4) {
                if (is_symbol(t[g + 3])) {
                    symbols = 4;
                } else if (t[g + 3] != kPadding) {
                    return fail(InvalidByte{g + 3, t[g + 3]});
                }
            }
        }
    }

    // 4. Padding: symbols and padding make up exactly four.
    if (group_size != 4) return fail(InvalidPadding{});

    // 5. Trailing bits of the last symbol that no output byte uses.
    if (const std::size_t last = g + symbols - 1; symbols < 4 && base64::has_unused_bits(base64::kValue[t[last]], symbols)) {
        return fail(InvalidLastSymbol{last, t[last]});
    }

    // 6. Output.
    const std::size_t count = g + symbols;
    std::vector<std::uint8_t> out(base64::decoded_size(count));
    base64::decode_symbols(t.data(), count, out.data());
    return out;
}

std::expected<std::string, Utf8DecodeError> check_utf8(std::vector<std::uint8_t>&& bytes) {
    if (const auto fault = utf8::first_fault(bytes)) {
        std::optional<std::uint8_t> error_len;
        if (fault->error_len != 0) error_len = fault->error_len;
        return std::unexpected(Utf8DecodeError{std::move(bytes), fault->valid_up_to, error_len});
    }
    return std::string(bytes.begin(), bytes.end());
}

std::expected<std::string, Failure> unwrap_envelope(std::string_view text) {
    auto bytes = decode_envelope(trim_whitespace(text));
    if (!bytes) return std::unexpected(Failure{bytes.error()});
    auto checked = check_utf8(std::move(*bytes));
    if (!checked) return std::unexpected(Failure{std::move(checked.error())});
    return std::move(*checked);
}

}  // namespace upverify

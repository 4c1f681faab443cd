// SPDX-License-Identifier: ISC
#include "failure/escape.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "failure/utf8.hpp"

namespace upverify {

namespace {

// Writes untrusted bytes as a quoted, readable string. append_quoted decodes one UTF-8 sequence at
// a time and hands each code point to append_escaped, which picks a short escape, a hex escape or
// the character itself. The hex choice rests on sorted tables of these inclusive ranges.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "failure/unicode_tables.inc"

// Binary search, so the table must be sorted and free of overlaps. With ranges 10-1F and 30-3F, 25
// finds the second range, steps back to the first, and fails because 25 is past 1F.
bool in_table(std::span<const CodePointRange> table, char32_t cp) noexcept {
    auto it = std::upper_bound(table.begin(), table.end(), cp,
                               [](char32_t c, const CodePointRange& r) { return c < r.first; });
    return it != table.begin() && cp <= std::prev(it)->last;
}

bool needs_unicode_escape(char32_t cp) noexcept {
    if (cp < 0x80) return cp < 0x20 || cp == 0x7F;
    return in_table(kNotPrintable, cp) || (cp > 0x2FF && in_table(kGraphemeExtend, cp));
}

void append_unicode_escape(std::string& out, char32_t cp) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u{";
    int shift = 20;
    while (shift > 0 && ((cp >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
    out += '}';
}

void append_escaped(std::string& out, char32_t cp) {
    // Must come before the hex test, which would also claim tab and line feed.
    switch (cp) {
        case U'"': out += "\\\""; return;
        case U'\\': out += "\\\\"; return;
        case U'\0': out += "\\0"; return;
        case U'\t': out += "\\t"; return;
        case U'\n': out += "\\n"; return;
        case U'\r': out += "\\r"; return;
        default: break;
    }
    if (needs_unicode_escape(cp)) {
        append_unicode_escape(out, cp);
    } else {
        utf8::append(out, cp);
    }
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    out += '"';
    std::size_t i = 0;
    while (i < bytes.size()) {
        const utf8::Sequence s = utf8::read_sequence(bytes.subspan(i));
        if (s.length > 0) {
            append_escaped(out, s.code_point);
            i += s.length;
        } else {
            // One replacement character for each ill-formed sequence; a
            // sequence cut off by the end of the text is one as well.
            utf8::append(out, U'\uFFFD');
            // A cut-off sequence has error_len 0, so the rest is skipped at once; adding 0 would
            // loop forever.
            i += s.error_len > 0 ? s.error_len : bytes.size() - i;
        }
    }
    out += '"';
}

}  // namespace upverify

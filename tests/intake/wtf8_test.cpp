// SPDX-License-Identifier: ISC
// Windows command lines and names as bytes: UTF-16 to WTF-8 and back, every
// sequence of code units unchanged by the round trip.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "intake/wtf8.hpp"

namespace upverify {
namespace {

// Checks the conversion in both directions from one table, then the two places where bytes and
// code units do not match one to one. Surrogates without a partner become three bytes each, as
// 0xD83D becomes ED A0 BD, while a proper pair becomes one sequence of four.
TEST(Wtf8, CodeUnitsBecomeBytesAndBack) {
    const struct {
        const char* what;
        std::u16string units;
        std::string bytes;
    } table[] = {
        {"empty", u"", ""},
        {"ASCII", u"update.bin", "update.bin"},
        {"Latin, Han and a pair of surrogates", u"\u00fcn\u00ef \u66f4\u65b0 \U0001F600.bin",
         "\xc3\xbcn\xc3\xaf \xe6\x9b\xb4\xe6\x96\xb0 \xf0\x9f\x98\x80.bin"},
        {"a high surrogate alone", std::u16string{u'a', char16_t{0xD83D}, u'b'}, "a\xed\xa0\xbd" "b"},
        {"a low surrogate alone", std::u16string{char16_t{0xDE00}}, "\xed\xb8\x80"},
        {"a high surrogate at the end", std::u16string{u'x', char16_t{0xDBFF}}, "x\xed\xaf\xbf"},
        {"a pair reversed", std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, "\xed\xb0\x80\xed\xa0\x80"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(wtf8::from_utf16(row.units), row.bytes) << row.what;
        EXPECT_EQ(wtf8::to_utf16(row.bytes), row.units) << row.what;
    }
}

TEST(Wtf8, TwoHalvesInOrderJoinIntoThePair) {
    // These six bytes and F0 9F 98 80 give the same two units, so a round trip that starts from
    // bytes need not return them.
    EXPECT_EQ(wtf8::to_utf16("\xed\xa0\xbd\xed\xb8\x80"), std::u16string(u"\U0001F600"));
}

TEST(Wtf8, BytesThatAreNoWtf8NameNothing) {
    // Among them are overlong forms (C0 80), sequences cut short (E6 9B) and F4 90 80 80, which
    // would be 0x110000, one past the last code point.
    for (const std::string_view bytes : {"\xff", "a\x80", "\xc0\x80", "\xe0\x80\x80", "\xe6\x9b", "\xf4\x90\x80\x80",
                                         "\xf0\x9f\x98"}) {
        EXPECT_EQ(wtf8::to_utf16(bytes), std::nullopt) << testing::PrintToString(std::string(bytes));
    }
}

}  // namespace
}  // namespace upverify

// SPDX-License-Identifier: ISC
// The envelope decoder, the UTF-8 check, trimming and the field decoder.
#include <gtest/gtest.h>

#include "failure/utf8.hpp"
#include "support/base64.hpp"
#include "intake/envelope.hpp"
#include "intake/field.hpp"

namespace upverify {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests the steps that turn wrapped text into checked UTF-8, first each alone and then joined in
// unwrap_envelope, which trims, decodes and checks in that order. Failures carry positions, so the
// tables compare the whole error and not just that one occurred. The field decoder is tested last:
// it accepts the same canonical base64 but answers each fault with one and the same error. The
// helper here builds the UTF-8 form of a code point for the trimming tests.
std::string utf8_of(char32_t cp) {
    std::string s;
    utf8::append(s, cp);
    return s;
}

// ---- decode_envelope ---------------------------------------------------------

struct EnvelopeCase {
    std::string input;
    // Either the decoded bytes or the exact error with its offset; comparing two of these compares
    // both.
    std::expected<Bytes, Base64Error> result;
};

TEST(DecodeEnvelope, AcceptsOnlyCanonicalBase64AndSaysWhereItFailed) {
    using E = std::unexpected<Base64Error>;
    // InvalidByte holds a zero-based offset and the byte's value; for misplaced padding it is the
    // first "=", so "QQ===" gives offset 2. In "QR==" the symbols are 010000 and 010001: eight
    // bits make 0x41 and the last four, 0001, are left over. They must be zero, so R (82) at
    // offset 1 is refused. "QUJ=" leaves the two bits 01 in the same way. Too little padding is
    // InvalidPadding, and a single symbol beyond full groups is InvalidLength with the whole
    // length.
    const EnvelopeCase table[] = {
        {"", Bytes{}},
        {"=", E(InvalidByte{0, 61})},
        {"Q", E(InvalidLength{1})},
        {"QQ", E(InvalidPadding{})},
        {"QQ=", E(InvalidPadding{})},
        {"QQ==", Bytes{0x41}},
        {"QQ===", E(InvalidByte{2, 61})},
        {"QQ=A", E(InvalidByte{2, 61})},
        {"Q===", E(InvalidByte{1, 61})},
        {"QR==", E(InvalidLastSymbol{1, 82})},
        {"QUJ", E(InvalidPadding{})},
        {"QUJ=", E(InvalidLastSymbol{2, 74})},
        {"QUI=", Bytes{0x41, 0x42}},
        {"QUJD", Bytes{0x41, 0x42, 0x43}},
        {"QUJD=", E(InvalidByte{4, 61})},
        {"QUJD==", E(InvalidByte{4, 61})},
        {"QUJDQ", E(InvalidLength{5})},
        {"QUJDQQ=", E(InvalidPadding{})},
        {"QUJDQQ==", Bytes{0x41, 0x42, 0x43, 0x41}},
        {"QU=D", E(InvalidByte{2, 61})},
        {"QUJ=QUJD", E(InvalidByte{3, 61})},
        {"A#AA!", E(InvalidByte{4, 33})},  // the early tail check comes before the body
        {"A#AAA", E(InvalidByte{1, 35})},
        {"QUJD QUJD", E(InvalidByte{4, 32})},
        {"QUJD\nQUJD", E(InvalidByte{4, 10})},
        {"QUJD-_", E(InvalidByte{4, 45})},
        {"QUJD\xc3\xa9" "AA", E(InvalidByte{4, 195})},
        {std::string(37, 'A') + "===", E(InvalidByte{37, 61})},
        {"/w==", Bytes{0xFF}},
        {"/x==", E(InvalidLastSymbol{1, 120})},
        {"QUJDQUJ\x01", E(InvalidByte{7, 1})},
        {"QQ=\x80", E(InvalidByte{2, 61})},
        {"QUJ\x80", E(InvalidByte{3, 128})},
        {"++//", Bytes{0xFB, 0xEF, 0xFF}},
    };
    for (const auto& [input, result] : table) EXPECT_EQ(decode_envelope(input), result) << '"' << input << '"';
}

TEST(DecodeEnvelope, DecodesAMegabyte) {
    // 1048576 is 3 * 349525 + 1, so the text also ends in a group with two padding characters.
    Bytes expected(1 << 20);
    // i * 7 alone would repeat every 256 bytes; adding i / 256 makes neighbouring blocks differ,
    // so a block decoded to the wrong place would show.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    EXPECT_EQ(decode_envelope(test::base64(expected)), expected);
}

// ---- trim_whitespace ---------------------------------------------------------

TEST(TrimWhitespace, RemovesEachWhiteSpaceCodePointFromBothEnds) {
    // The code points with Unicode's White_Space property.
    const char32_t white_space[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                    0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Catches an entry lost or added by mistake, which the loop itself would not notice.
    ASSERT_EQ(std::size(white_space), 25u);
    for (char32_t cp : white_space) {
        const std::string ws = utf8_of(cp);
        // Two in front check that trimming repeats; those between the two letters must stay.
        EXPECT_EQ(trim_whitespace(ws + ws + "Q " + ws + "Q" + ws), "Q " + ws + "Q") << "U+" << std::hex << static_cast<std::uint32_t>(cp);
        // With nothing else in the text, the scans from both ends meet and must leave it empty.
        EXPECT_EQ(trim_whitespace(ws), "") << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
}

TEST(TrimWhitespace, KeepsLookAlikesAndBytesThatAreNotUtf8) {
    // Invisible or separator-like code points without the White_Space property. Each must stop the
    // trimming, although the ordinary blanks outside it are still removed.
    const char32_t look_alikes[] = {0x1C, 0x1D, 0x1E, 0x1F, 0x180E, 0x200B, 0x2060, 0xFEFF};
    for (char32_t cp : look_alikes) {
        const std::string text = utf8_of(cp) + "QQ==" + utf8_of(cp);
        EXPECT_EQ(trim_whitespace(" " + text + "\n"), text) << "U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
    // A byte that is not UTF-8 is no white space, so the spaces behind it are inside the text and
    // stay.
    EXPECT_EQ(trim_whitespace("\xff QQ== \xff"), "\xff QQ== \xff");
    EXPECT_EQ(trim_whitespace(" QQ==\xe2\x80"), "QQ==\xe2\x80");       // cut-off sequence
    EXPECT_EQ(trim_whitespace(" QQ==\x80\x80 "), "QQ==\x80\x80");      // stray continuations
    EXPECT_EQ(trim_whitespace("\xe2\x80\x80\xe2\x80"), "\xe2\x80");    // U+2000, then a cut-off one
    EXPECT_EQ(trim_whitespace("\xc2\xa0\xa0"), "\xa0");                // U+00A0, then a stray byte
    EXPECT_EQ(trim_whitespace(""), "");
}

// ---- check_utf8 --------------------------------------------------------------

struct Utf8Case {
    Bytes bytes;
    // The number of well-formed bytes before the fault, which is also its offset.
    std::optional<std::uint64_t> valid_up_to;  // absent: well-formed
    // Absent also when the input ends in the middle of a sequence that more bytes could have
    // completed.
    std::optional<std::uint8_t> error_len;
};

TEST(CheckUtf8, FindsTheFirstIllFormedSequence) {
    // 40 letters, the bad byte and 10 more letters: the fault must be found at offset 40, after a
    // long run of ASCII.
    Bytes long_fault(40, 0x78);
    long_fault.push_back(0xFE);
    long_fault.insert(long_fault.end(), 10, 0x79);
    // The error length counts the bytes that form a valid beginning: in F0 9F 98 78 three bytes
    // fit before the 78, so it is 3. E0 must be followed by A0 or higher, as a lower byte would
    // encode a shorter character; E0 80 80 therefore fails after one byte. The same holds for ED
    // A0, the start of a surrogate, and F4 90, beyond U+10FFFF.
    const Utf8Case table[] = {
        {{}, std::nullopt, std::nullopt},
        {{0x80}, 0, 1},
        {{0x61, 0xC3}, 1, std::nullopt},
        {{0x61, 0xC3, 0x28}, 1, 1},
        {{0xC0, 0x80}, 0, 1},
        {{0xC1, 0xBF}, 0, 1},
        {{0xE0, 0x80, 0x80}, 0, 1},
        {{0xE0, 0x9F, 0xBF}, 0, 1},
        {{0xED, 0xA0, 0x80}, 0, 1},
        {{0xED, 0x9F, 0xBF}, std::nullopt, std::nullopt},  // U+D7FF, just below the surrogates
        {{0xF0, 0x8F, 0xBF, 0xBF}, 0, 1},
        {{0xF4, 0x90, 0x80, 0x80}, 0, 1},
        {{0xF4, 0x8F, 0xBF, 0xBF}, std::nullopt, std::nullopt},  // U+10FFFF
        {{0xF5, 0x80, 0x80, 0x80}, 0, 1},
        {{0xFF}, 0, 1},
        {{0x61, 0x62, 0xE2, 0x82}, 2, std::nullopt},
        {{0x61, 0x62, 0xE2, 0x82, 0x78}, 2, 2},
        {{0x61, 0x62, 0xF0, 0x9F, 0x98, 0x78}, 2, 3},
        {{0x61, 0x62, 0xF0, 0x9F, 0x98}, 2, std::nullopt},
        {long_fault, 40, 1},
        {{0xEF, 0xBB, 0xBF, 0x61}, std::nullopt, std::nullopt},
        {{0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9, 0x00}, std::nullopt, std::nullopt},
    };
    for (const auto& [bytes, valid_up_to, error_len] : table) {
        // Passes a copy, because the row's own bytes are compared with the result below.
        const auto result = check_utf8(Bytes(bytes));
        if (!valid_up_to) {
            // Must stop the test on failure: the next line dereferences the result, which is
            // undefined when it holds an error.
            ASSERT_TRUE(result.has_value()) << ::testing::PrintToString(bytes);
            EXPECT_EQ(*result, std::string(bytes.begin(), bytes.end()));
        } else {
            ASSERT_FALSE(result.has_value()) << ::testing::PrintToString(bytes);
            // The error carries the whole input, not just the faulty part. The outer parentheses
            // keep the macro from splitting the braces at their commas.
            EXPECT_EQ(result.error(), (Utf8DecodeError{bytes, *valid_up_to, error_len}));
        }
    }
}

// ---- unwrap_envelope ---------------------------------------------------------

TEST(UnwrapEnvelope, TrimsThenDecodesThenChecks) {
    EXPECT_EQ(unwrap_envelope(" \xe3\x80\x80QUJD\n"), std::string("ABC"));
    // Nothing but white space is an empty envelope, which decodes to the empty text and is no
    // error.
    EXPECT_EQ(unwrap_envelope("\t\r\n "), std::string());
    // Offsets count from the first byte after the trimmed whitespace.
    EXPECT_EQ(unwrap_envelope("  ="), std::unexpected(Failure{Base64Error{InvalidByte{0, 61}}}));
    // U+00A0 takes two bytes; they are not counted, so the "=" has offset 2 within "QU=D".
    EXPECT_EQ(unwrap_envelope("\xc2\xa0QU=D"), std::unexpected(Failure{Base64Error{InvalidByte{2, 61}}}));
    // Valid base64 for 61 C3: the decoding succeeds and the UTF-8 check then finds the sequence
    // cut off after one good byte.
    EXPECT_EQ(unwrap_envelope("YcM="), std::unexpected(Failure{Utf8DecodeError{{0x61, 0xC3}, 1, std::nullopt}}));
}

// ---- decode_field -------------------------------------------------------------

TEST(DecodeField, AcceptsExactlyTheEmptyTextAndCanonicalPaddedBase64) {
    // One error for all faults: unlike the envelope's, it tells neither position nor byte.
    const std::expected<Bytes, MinisignError> invalid = std::unexpected(MinisignError::InvalidEncoding);
    // No white space is trimmed here, so a space, carriage return or line feed at either end is as
    // invalid as one inside. Leftover bits and wrong padding are refused as in the envelope, which
    // leaves exactly one accepted text for each byte sequence.
    const std::pair<std::string, std::expected<Bytes, MinisignError>> table[] = {
        {"", Bytes{}},
        {"QUJD", Bytes{0x41, 0x42, 0x43}},
        {"QQ==", Bytes{0x41}},
        {"QUI=", Bytes{0x41, 0x42}},
        {"QUJDQQ==", Bytes{0x41, 0x42, 0x43, 0x41}},
        {"QQ", invalid},   {"QUI", invalid},  {"Q", invalid},     {"QUJDQ", invalid},
        {"=", invalid},    {"QUJD=", invalid}, {"QQ=", invalid},   {"QQ===", invalid},
        {"QQ==A", invalid}, {"Q===", invalid}, {"QUI==", invalid},
        {"QR==", invalid}, {"QUJ=", invalid},
        {" QUJD", invalid}, {"QUJD ", invalid}, {"\rQUJD", invalid}, {"QUJD\r", invalid},
        {"\nQUJD", invalid}, {"QUJD\n", invalid}, {"QU JD", invalid},
        {"QU-_", invalid}, {"QUJD\xc3\xa9", invalid},
    };
    for (const auto& [text, result] : table) EXPECT_EQ(decode_field(text), result) << '"' << text << '"';
}

}  // namespace
}  // namespace upverify

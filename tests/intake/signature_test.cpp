// SPDX-License-Identifier: ISC
// Decoding the signature text into its record.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/minisign.hpp"
#include "intake/signature.hpp"

namespace upverify {
namespace {

using test::SignatureParts;

// Checks that a four-line signature text becomes the right record, or the right error. Texts are
// built from a SignatureParts value, and record_of turns the same value into the record that
// decoding should return, so both sides of a comparison share one source. Refusals are made by
// damaging one line or one separator of a text that otherwise decodes.
SignatureParts sample() {
    SignatureParts p;
    // The two signatures get ranges that do not overlap, 0x00 to 0x3F and 0xFF down to 0xC0, so a
    // mix-up of the two fields shows.
    for (std::uint8_t i = 0; i < 64; ++i) {
        p.signature[i] = i;
        p.global_signature[i] = static_cast<std::uint8_t>(0xFF - i);
    }
    return p;
}

MinisignSignature record_of(const SignatureParts& p) {
    MinisignSignature s;
    s.untrusted_comment = p.untrusted_comment;
    s.key_id = p.key_id;
    s.signature = p.signature;
    // The record keeps the whole line, its "trusted comment: " prefix included.
    s.trusted_comment = p.trusted_comment;
    s.global_signature = p.global_signature;
    // Looks at the second byte alone and takes everything but 'D' as Legacy, so it suits just the
    // pairs that decoding accepts, ED and Ed.
    s.algorithm = p.algorithm[1] == 'D' ? Algorithm::Prehashed : Algorithm::Legacy;
    return s;
}

TEST(DecodeSignature, FourLinesWhateverTheirEndings) {
    const SignatureParts p = sample();
    const std::string u = p.untrusted_comment, s = test::signature_line(p), t = p.trusted_comment,
                      g = test::global_signature_line(p);
    // 2 bytes of algorithm, 8 of key id and 64 of signature make 74, which is 100 characters of
    // Base64. The global signature is 64 bytes alone, hence 88.
    ASSERT_EQ(s.size(), 100u);
    ASSERT_EQ(g.size(), 88u);
    const std::string texts[] = {
        u + "\n" + s + "\n" + t + "\n" + g + "\n",
        u + "\r\n" + s + "\r\n" + t + "\r\n" + g + "\r\n",
        u + "\n" + s + "\r\n" + t + "\n" + g,             // no final line feed
        u + "\n" + s + "\n" + t + "\n" + g + "\n\n\n",    // blank lines after the fourth
        u + "\n" + s + "\n" + t + "\n" + g + "\nanything\xff\n\nelse",
    };
    for (const std::string& text : texts) EXPECT_EQ(decode_signature(text), record_of(p)) << text;
}

TEST(DecodeSignature, FieldsAndFlags) {
    SignatureParts p = sample();
    p.untrusted_comment = "";  // any first line, the empty one included
    // The shortest trusted comment that is accepted: the space after the colon belongs to the
    // prefix, and the same line without it is refused below.
    p.trusted_comment = "trusted comment: ";
    EXPECT_EQ(decode_signature(test::signature_text(p)), record_of(p));

    p.algorithm = {'E', 'd'};  // legacy: decoded, not prehashed
    const auto legacy = decode_signature(test::signature_text(p));
    ASSERT_TRUE(legacy.has_value());
    EXPECT_FALSE(legacy->prehashed());
    p.algorithm = {'E', 'D'};
    EXPECT_TRUE(decode_signature(test::signature_text(p))->prehashed());
}

TEST(DecodeSignature, Refusals) {
    const SignatureParts p = sample();
    const std::string u = p.untrusted_comment, s = test::signature_line(p), t = p.trusted_comment,
                      g = test::global_signature_line(p);
    auto with_algorithm = [&](std::uint8_t a, std::uint8_t b, std::string trusted) {
        SignatureParts q = p;
        q.algorithm = {a, b};
        q.trusted_comment = std::move(trusted);
        return test::signature_text(q);
    };
    // Used one byte to either side of the right sizes, 74 and 64. For the signature line the bytes
    // also name the unsupported algorithm EE, so InvalidEncoding there shows that the size is
    // tested first.
    auto bytes = [](std::size_t n) { return test::base64(std::string(n, 'E')); };
    constexpr auto enc = MinisignError::InvalidEncoding;
    constexpr auto alg = MinisignError::UnsupportedAlgorithm;

    // An empty line counts as a line: one put before or between the others moves the rest down, so
    // a field is read from the wrong line and refused. White space at the end of a Base64 line is
    // not trimmed. The last row has two faults, and the comment's prefix wins over the algorithm.
    const std::pair<std::string, MinisignError> table[] = {
        {"", enc},
        {u + "\n", enc},
        {u + "\n" + s + "\n", enc},
        {u + "\n" + s + "\n" + t + "\n", enc},
        {u + "\r" + s + "\r" + t + "\r" + g + "\r", enc},   // CRs alone: one line
        {u + "\n" + s + "\n" + t + "\n" + g + "\r", enc},   // a final lone CR stays on the line
        {"\n" + u + "\n" + s + "\n" + t + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n\n" + t + "\n" + g + "\n", enc},
        {u + "\n\n" + t + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + t + "\n\n", enc},
        {u + "\n" + s + " \n" + t + "\n" + g + "\n", enc},
        {u + "\n" + s + "\t\n" + t + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + t + "\n" + g + " \n", enc},
        {u + "\n" + s + "\n" + t + "\n" + g + "\t", enc},
        {u + "\n" + s + "\n" + "trusted comment:" + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + "Trusted comment: x" + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + "trusted comment:\tx" + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + " trusted comment: x" + "\n" + g + "\n", enc},
        {u + "\n" + bytes(73) + "\n" + t + "\n" + g + "\n", enc},
        {u + "\n" + bytes(75) + "\n" + t + "\n" + g + "\n", enc},
        {u + "\n" + s + "\n" + t + "\n" + bytes(63) + "\n", enc},
        {u + "\n" + s + "\n" + t + "\n" + bytes(65) + "\n", enc},
        {u + "\n" + s.substr(0, 99) + "\n" + t + "\n" + g + "\n", enc},
        {with_algorithm('e', 'd', t), alg},
        {with_algorithm('E', 'E', t), alg},
        {with_algorithm('D', 'D', t), alg},
        {with_algorithm('E', 'E', "trusted comment:x"), enc},  // the algorithm is tested last
    };
    for (const auto& [text, error] : table) EXPECT_EQ(decode_signature(text), std::unexpected(error)) << text;
}

}  // namespace
}  // namespace upverify

// SPDX-License-Identifier: ISC
// Selecting the key line in the key text, and decoding it.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/minisign.hpp"
#include "intake/public_key.hpp"

namespace upverify {
namespace {

using test::KeyParts;

// Checks the two steps that turn key text into a key: picking the line that begins with RW, then
// decoding that line's Base64 into algorithm, key id and key. The steps are tested apart, because
// a line that the first one hands over may still be refused by the second. Inputs are encoded from
// a KeyParts record, so decoded fields are compared with the parts they came from.
KeyParts sample_key() {
    KeyParts k;
    // Distinct bytes, 0xA0 to 0xBF, so that a shifted or reordered key cannot compare equal.
    for (std::uint8_t i = 0; i < 32; ++i) k.key[i] = static_cast<std::uint8_t>(0xA0 + i);
    return k;
}

TEST(SelectKeyLine, FirstLineThatBeginsWithRW) {
    const std::string key = test::key_line(sample_key());
    ASSERT_EQ(key.size(), 56u);
    // 'E', 'd' is 0x45 0x64, whose first two six-bit groups are 17 and 22: R and W. The Q also
    // needs the key id's first byte to be below 0x40.
    ASSERT_TRUE(key.starts_with("RWQ"));
    const std::optional<std::string> none;
    const std::pair<std::string, std::optional<std::string>> table[] = {
        {"untrusted comment: x\n" + key + "\n", key},
        {"untrusted comment: x\r\n" + key + "\r\n", key},
        {key, key},
        {"untrusted comment: x\n" + key + "\r", key + "\r"},       // no line feed: the CR stays
        {"untrusted comment: x\n" + key + "\r\r\n", key + "\r"},   // one CR is dropped
        {"abc\r" + key + "\n", none},                              // a lone CR ends no line
        {" " + key, none},
        {"\xef\xbb\xbf" + key, none},
        {"rw" + key.substr(2), none},
        {"Rw" + key.substr(2), none},
        {"", none},
        {"\n\n", none},
        {"R\nW\n", none},
        {"\n\nRW\n" + key, std::string("RW")},                      // the first RW line, however bad
        {"RWbad\n" + key + "\n", std::string("RWbad")},
        {key + " \n", key + " "},
    };
    for (const auto& [text, expected] : table) {
        const auto line = select_key_line(text);
        EXPECT_EQ(line ? std::optional<std::string>(*line) : none, expected) << '"' << text << '"';
        if (line) {
            // A view into the key text, not a copy.
            EXPECT_GE(line->data(), text.data());
            EXPECT_LE(line->data() + line->size(), text.data() + text.size());
        }
    }
}

TEST(DecodePublicKey, FieldsOfTheKeyLine) {
    const KeyParts k = sample_key();
    const auto key = decode_public_key(test::key_line(k));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->algorithm, Algorithm::Legacy);  // "Ed"
    EXPECT_EQ(key->key_id, k.key_id);
    EXPECT_EQ(key->key, k.key);

    KeyParts prehashed = k;
    prehashed.algorithm = {'E', 'D'};  // cannot arrive through the key line ("RU..."), but decodes
    EXPECT_EQ(decode_public_key(test::key_line(prehashed))->algorithm, Algorithm::Prehashed);
}

TEST(DecodePublicKey, Refusals) {
    const std::string key = test::key_line(sample_key());
    KeyParts other_algorithm = sample_key();
    other_algorithm.algorithm = {'E', 'e'};
    KeyParts rwa = sample_key();
    // 0x60 shares its top four bits with 'd' (0x64), so this line still begins with RW and would
    // be selected; the refusal has to come from decoding.
    rwa.algorithm = {'E', 0x60};

    // A key line holds 42 bytes: 2 of algorithm, 8 of key id, 32 of key. The size is judged before
    // the algorithm: 41 bytes of 'E' name the unsupported pair EE, yet give InvalidEncoding.
    // Nothing is trimmed, so a CR that selection left on the line is refused here.
    const std::pair<std::string, MinisignError> table[] = {
        {test::key_line(rwa), MinisignError::UnsupportedAlgorithm},
        {test::key_line(other_algorithm), MinisignError::UnsupportedAlgorithm},
        {test::base64(std::string("Dd") + std::string(40, 'x')), MinisignError::UnsupportedAlgorithm},
        {key.substr(0, 55) + "=", MinisignError::InvalidEncoding},   // 41 bytes
        {key + "RWQA", MinisignError::InvalidEncoding},              // 45 bytes
        {test::base64(std::string(41, 'E')), MinisignError::InvalidEncoding},
        {key + "\r", MinisignError::InvalidEncoding},
        {key + " ", MinisignError::InvalidEncoding},
        {key + "\t", MinisignError::InvalidEncoding},
        {"RW", MinisignError::InvalidEncoding},
        {"", MinisignError::InvalidEncoding},
    };
    for (const auto& [line, error] : table) {
        EXPECT_EQ(decode_public_key(line), std::unexpected(error)) << '"' << line << '"';
    }
}

}  // namespace
}  // namespace upverify

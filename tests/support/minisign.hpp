// SPDX-License-Identifier: ISC
// Builders for the inputs a user hands to upverify: key texts, signature texts
// and their Base64 envelopes, from the fields they are made of.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace upverify::test {

using KeyId = std::array<std::uint8_t, 8>;
using Key32 = std::array<std::uint8_t, 32>;
using Signature64 = std::array<std::uint8_t, 64>;

struct KeyParts {
    std::array<std::uint8_t, 2> algorithm = {'E', 'd'};
    KeyId key_id = {1, 2, 3, 4, 5, 6, 7, 8};
    Key32 key = {};
};

// The 56-symbol key line, and a key text of a comment line and the key line.
std::string key_line(const KeyParts& key);
std::string key_text(const KeyParts& key, std::string_view eol = "\n",
                     std::string_view comment = "untrusted comment: upverify test public key");

struct SignatureParts {
    std::string untrusted_comment = "untrusted comment: signature from upverify tests";
    std::array<std::uint8_t, 2> algorithm = {'E', 'D'};
    KeyId key_id = {1, 2, 3, 4, 5, 6, 7, 8};
    Signature64 signature = {};
    std::string trusted_comment = "trusted comment: timestamp:1767052800\tfile:update.bin";
    Signature64 global_signature = {};
};

// The 100-character signature line and the 88-character global signature line.
std::string signature_line(const SignatureParts& parts);
std::string global_signature_line(const SignatureParts& parts);

// The four lines, each ended by `eol`.
std::string signature_text(const SignatureParts& parts, std::string_view eol = "\n");

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
#include "support/minisign.hpp"

#include <vector>

#include "support/base64.hpp"

namespace upverify::test {

// Joins the fields of a key or a signature in a fixed order, encodes them as Base64 and sets the
// results into lines of text. No field is checked, so a test can put any algorithm or key id into
// a text of the usual shape. A key line holds 2 + 8 + 32 = 42 bytes, which give 56 symbols without
// padding.
std::string key_line(const KeyParts& key) {
    std::vector<std::uint8_t> bytes(key.algorithm.begin(), key.algorithm.end());
    bytes.insert(bytes.end(), key.key_id.begin(), key.key_id.end());
    bytes.insert(bytes.end(), key.key.begin(), key.key.end());
    return base64(bytes);
}

std::string key_text(const KeyParts& key, std::string_view eol, std::string_view comment) {
    std::string text(comment);
    text += eol;
    text += key_line(key);
    text += eol;
    return text;
}

std::string signature_line(const SignatureParts& parts) {
    // 2 + 8 + 64 = 74 bytes, which Base64 pads to 100 characters.
    std::vector<std::uint8_t> bytes(parts.algorithm.begin(), parts.algorithm.end());
    bytes.insert(bytes.end(), parts.key_id.begin(), parts.key_id.end());
    bytes.insert(bytes.end(), parts.signature.begin(), parts.signature.end());
    return base64(bytes);
}

std::string global_signature_line(const SignatureParts& parts) { return base64(parts.global_signature); }

std::string signature_text(const SignatureParts& parts, std::string_view eol) {
    std::string text;
    for (const std::string& line :
         {parts.untrusted_comment, signature_line(parts), parts.trusted_comment, global_signature_line(parts)}) {
        text += line;
        text += eol;
    }
    return text;
}

}  // namespace upverify::test

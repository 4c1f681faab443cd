// SPDX-License-Identifier: ISC
// select_key_line and decode_public_key on arbitrary key texts.
// - The key line is the first line, split here on line feeds with one
//   carriage return before each dropped, that begins with "RW"; it is a view
//   into the text.
// - Decoding the line gives the 42 decoded bytes as algorithm, key id and key
//   when they are 42 and the algorithm is "Ed" or "ED", else the failure the
//   rules name; a decoded key re-encodes to the line itself.
// - A key text built from the input's bytes (a comment line and a key line)
//   gives back those bytes, or UnsupportedAlgorithm for another algorithm.
#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "support/base64.hpp"
#include "support/minisign.hpp"
#include "intake/field.hpp"
#include "intake/public_key.hpp"

namespace {

using namespace upverify;

std::optional<std::string_view> model_select(std::string_view text) {
    for (const std::string_view line : fuzz::first_lines(text, text.size() + 1)) {
        if (line.starts_with("RW")) return line;
    }
    return std::nullopt;
}

std::expected<MinisignPublicKey, MinisignError> model_decode(std::string_view line) {
    const auto bytes = decode_field(line);
    if (!bytes || bytes->size() != 42) return std::unexpected(MinisignError::InvalidEncoding);
    const auto& b = *bytes;
    if (b[0] != 'E' || (b[1] != 'd' && b[1] != 'D')) return std::unexpected(MinisignError::UnsupportedAlgorithm);
    MinisignPublicKey key{};
    key.algorithm = b[1] == 'D' ? Algorithm::Prehashed : Algorithm::Legacy;
    std::copy(b.begin() + 2, b.begin() + 10, key.key_id.begin());
    std::copy(b.begin() + 10, b.end(), key.key.begin());
    return key;
}

std::string reencode(const MinisignPublicKey& key) {
    std::string bytes;
    bytes += 'E';
    bytes += key.algorithm == Algorithm::Prehashed ? 'D' : 'd';
    bytes.append(key.key_id.begin(), key.key_id.end());
    bytes.append(key.key.begin(), key.key.end());
    return test::base64(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);

    const auto line = select_key_line(text);
    const auto expected_line = model_select(text);
    FUZZ_CHECK(line.has_value() == expected_line.has_value());
    if (line) {
        FUZZ_CHECK(line->data() == expected_line->data() && line->size() == expected_line->size());
        const auto key = decode_public_key(*line);
        FUZZ_CHECK(key == model_decode(*line));
        if (key) FUZZ_CHECK(line->size() == 56 && reencode(*key) == *line);
    }

    // A key text made from the input: byte 0 is the second algorithm byte,
    // then key id and key, then the comment (its line breaks made spaces).
    test::KeyParts parts;
    std::string rest(text);
    rest.resize(std::max<std::size_t>(rest.size(), 41), '\0');
    parts.algorithm = {'E', static_cast<std::uint8_t>(rest[0])};
    std::copy(rest.begin() + 1, rest.begin() + 9, parts.key_id.begin());
    std::copy(rest.begin() + 9, rest.begin() + 41, parts.key.begin());
    std::string comment = "untrusted comment: " + rest.substr(41);
    for (char& c : comment) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    const std::string key_line = test::key_line(parts);
    const std::string built = test::key_text(parts, (size & 1) != 0 ? "\r\n" : "\n", comment);
    const auto selected = select_key_line(built);
    if (!key_line.starts_with("RW")) {
        FUZZ_CHECK(!selected);  // the comment line never begins with RW
        return 0;
    }
    FUZZ_CHECK(selected && *selected == key_line);
    const auto key = decode_public_key(*selected);
    if (parts.algorithm[1] == 'd' || parts.algorithm[1] == 'D') {
        FUZZ_CHECK(key && key->algorithm == (parts.algorithm[1] == 'D' ? Algorithm::Prehashed : Algorithm::Legacy) && key->key_id == parts.key_id && key->key == parts.key);
    } else {
        FUZZ_CHECK(!key && key.error() == MinisignError::UnsupportedAlgorithm);
    }
    return 0;
}

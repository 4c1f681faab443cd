// SPDX-License-Identifier: ISC
// The envelope: the Base64 wrap of the two inputs that arrive as Base64 text
// (the key argument and the signature file text). It trims outer whitespace,
// decodes strictly, says where decoding failed, and checks that the bytes are
// UTF-8. The Base64 fields inside the Minisign texts follow other rules
// (intake/field.hpp).
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "upverify/failure.hpp"

namespace upverify {

// The longest part of `text` that neither begins nor ends with one of the 25
// Unicode White_Space code points (U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). A byte that
// is not part of a UTF-8 sequence is not whitespace.
std::string_view trim_whitespace(std::string_view text) noexcept;

// Strict standard-alphabet Base64 with canonical padding and zero trailing
// bits; nothing is skipped. Offsets in the failure count bytes of `trimmed`.
std::expected<std::vector<std::uint8_t>, Base64Error> decode_envelope(std::string_view trimmed);

// The bytes as text when they are well-formed UTF-8; otherwise they move into
// the `Utf8DecodeError`.
std::expected<std::string, Utf8DecodeError> check_utf8(std::vector<std::uint8_t>&& bytes);

// trim_whitespace, decode_envelope, check_utf8: the key text from the key
// argument, the signature text from the signature file text.
std::expected<std::string, Failure> unwrap_envelope(std::string_view text);

}  // namespace upverify

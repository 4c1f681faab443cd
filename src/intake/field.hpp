// SPDX-License-Identifier: ISC
// The field decoder: the Base64 fields inside the Minisign texts (the key
// line, the signature line and the global signature line). Unlike the
// envelope it trims nothing, and every failure is the same
// `MinisignError::InvalidEncoding`, with no position.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "upverify/failure.hpp"

namespace upverify {

// Exactly the empty text and canonical padded Base64 with zero trailing bits.
std::expected<std::vector<std::uint8_t>, MinisignError> decode_field(std::string_view text);

}  // namespace upverify

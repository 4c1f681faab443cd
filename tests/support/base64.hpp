// SPDX-License-Identifier: ISC
// Standard padded Base64, for building inputs in tests and reading them back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace upverify::test {

std::string base64(std::span<const std::uint8_t> bytes);

inline std::string base64(std::string_view text) {
    return base64(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The bytes of canonical padded Base64 (no white space, zero trailing bits);
// throws std::runtime_error on anything else.
std::string from_base64(std::string_view text);

}  // namespace upverify::test

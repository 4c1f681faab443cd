// Standard padded Base64, for building inputs in tests.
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

}  // namespace upverify::test

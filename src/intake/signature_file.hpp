// SPDX-License-Identifier: ISC
// The signature file: read whole, as UTF-8 text.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "upverify/failure.hpp"

namespace upverify {

// The content of a signature file as text: an error of kind InvalidData
// ("stream did not contain valid UTF-8") when it is not UTF-8.
std::expected<std::string, FileError> signature_file_text(std::span<const std::uint8_t> content);

// The whole file at `path` (zero-terminated, used as given) as UTF-8 text.
std::expected<std::string, FileError> read_signature_file(const char* path);

}  // namespace upverify

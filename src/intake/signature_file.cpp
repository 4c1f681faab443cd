// SPDX-License-Identifier: ISC
// The signature file: read whole, and taken as text only when it is UTF-8.
#include "intake/signature_file.hpp"

#include "failure/utf8.hpp"
#include "intake/read_file.hpp"

namespace upverify {

std::expected<std::string, FileError> signature_file_text(std::span<const std::uint8_t> content) {
    if (utf8::first_fault(content)) {
        return std::unexpected(FileError{FileError::KindAndMessage{ErrorKind::InvalidData, "stream did not contain valid UTF-8"}});
    }
    return std::string(content.begin(), content.end());
}

std::expected<std::string, FileError> read_signature_file(const char* path) {
    auto content = read_file(path);
    if (!content) return std::unexpected(std::move(content.error()));
    return signature_file_text(content->bytes());
}

}  // namespace upverify

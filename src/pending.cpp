// Placeholders for the steps that are not built yet. Each refuses or passes
// its input through, so that no run can succeed before verification exists.
#include "upverify/upverify.hpp"

namespace upverify {

std::optional<std::string_view> select_key_line(std::string_view key_text) noexcept { return key_text; }

std::expected<std::string, FileError> read_signature_file(const char*) { return std::string(); }

std::expected<MinisignPublicKey, MinisignError> decode_public_key(std::string_view) {
    return std::unexpected(MinisignError::InvalidEncoding);
}

std::expected<ByteBuffer, FileError> read_data_file(const char*) { return ByteBuffer(); }

std::expected<MinisignSignature, MinisignError> decode_signature(std::string_view) {
    return std::unexpected(MinisignError::InvalidEncoding);
}

std::expected<void, MinisignError> check_signature(const MinisignPublicKey&, std::span<const std::uint8_t>,
                                                   const MinisignSignature&, bool) {
    return std::unexpected(MinisignError::InvalidSignature);
}

ByteBuffer::ByteBuffer(ByteBuffer&&) noexcept {}
ByteBuffer::~ByteBuffer() {}

}  // namespace upverify

// SPDX-License-Identifier: ISC
// The updater public key: selecting the key line and decoding it.
#include "intake/public_key.hpp"

#include <algorithm>

#include "intake/algorithm.hpp"
#include "intake/field.hpp"
#include "intake/lines.hpp"

namespace upverify {

namespace {

// Picks the key line out of a text by its prefix alone, then, as a separate step, decodes that
// line and cuts it into algorithm, key id and key.
constexpr std::size_t kKeyLineBytes = 42;  // algorithm 2, key id 8, key 32

}  // namespace

std::optional<std::string_view> select_key_line(std::string_view key_text) noexcept {
    LineReader lines(key_text);
    while (const auto line = lines.next()) {
        // The bytes "Ed" (0x45 0x64) begin with the values 17 and 22, "RW" in Base64; "ED" begins
        // "RU" and is passed over.
        if (line->starts_with("RW")) return line;
    }
    return std::nullopt;
}

std::expected<MinisignPublicKey, MinisignError> decode_public_key(std::string_view key_line) {
    const auto decoded = decode_field(key_line);
    if (!decoded) return std::unexpected(decoded.error());
    const std::vector<std::uint8_t>& b = *decoded;
    // Keeps the fixed offsets below in range: 56 symbols make 14 groups of 3 bytes, exactly 42.
    if (b.size() != kKeyLineBytes) return std::unexpected(MinisignError::InvalidEncoding);
    const auto algorithm = algorithm_of(b[0], b[1]);
    if (!algorithm) return std::unexpected(MinisignError::UnsupportedAlgorithm);

    MinisignPublicKey key;
    key.algorithm = *algorithm;
    std::copy_n(b.begin() + 2, 8, key.key_id.begin());
    std::copy_n(b.begin() + 10, 32, key.key.begin());
    return key;
}

}  // namespace upverify

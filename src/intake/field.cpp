// SPDX-License-Identifier: ISC
// The field decoder: canonical padded Base64 inside the Minisign texts.
#include "intake/field.hpp"

#include "intake/base64.hpp"

namespace upverify {

std::expected<std::vector<std::uint8_t>, MinisignError> decode_field(std::string_view text) {
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    const auto invalid = std::unexpected(MinisignError::InvalidEncoding);

    // Symbols from the left, up to the first byte that is none.
    std::size_t count = 0;
    while (count < n && base64::is_symbol(t[count])) ++count;
    const std::size_t r = count % 4;

    if (count == n) {
        // Ended on symbols: only whole groups, since padding is required.
        if (r != 0) return invalid;
    } else {
        if (r == 0 || r == 1) return invalid;
        if (base64::has_unused_bits(base64::kValue[t[count - 1]], r)) return invalid;
        const std::string_view rest = text.substr(count);
        if (rest != (r == 2 ? "==" : "=")) return invalid;
    }

    std::vector<std::uint8_t> out(base64::decoded_size(count));
    base64::decode_symbols(t, count, out.data());
    return out;
}

}  // namespace upverify

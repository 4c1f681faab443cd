// SPDX-License-Identifier: ISC
#include "intake/base64.hpp"

namespace upverify::base64 {

// Packs four 6-bit values at a time into 24 bits and writes them from the top byte down. Symbols
// are not checked here: a byte outside the alphabet looks up as 0xFF and would spill into its
// neighbours' bits.
void decode_symbols(const std::uint8_t* symbols, std::size_t count, std::uint8_t* out) noexcept {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint32_t bits = std::uint32_t{kValue[symbols[i]]} << 18 | std::uint32_t{kValue[symbols[i + 1]]} << 12 |
                                   std::uint32_t{kValue[symbols[i + 2]]} << 6 | std::uint32_t{kValue[symbols[i + 3]]};
        *out++ = static_cast<std::uint8_t>(bits >> 16);
        *out++ = static_cast<std::uint8_t>(bits >> 8);
        *out++ = static_cast<std::uint8_t>(bits);
    }
    const std::size_t rest = count - i;
    // One leftover symbol holds 6 bits, less than a byte, so it writes nothing, as decoded_size
    // expects.
    if (rest >= 2) {
        std::uint32_t bits = std::uint32_t{kValue[symbols[i]]} << 18 | std::uint32_t{kValue[symbols[i + 1]]} << 12;
        if (rest == 3) bits |= std::uint32_t{kValue[symbols[i + 2]]} << 6;
        *out++ = static_cast<std::uint8_t>(bits >> 16);
        if (rest == 3) *out = static_cast<std::uint8_t>(bits >> 8);
    }
}

}  // namespace upverify::base64

// SPDX-License-Identifier: ISC
#include "support/utf8_fault.hpp"

namespace upverify::test {

// Gives the sequence length a lead byte announces, builds input with a chosen ending, and formats
// the error line for a decoding fault. Bytes that cannot lead a sequence give 0: 80 to C1 and F5
// upwards.
std::size_t utf8_sequence_length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

std::string ascii_then(std::size_t size, unsigned modulus, std::string_view tail) {
    // `size` must be at least the tail's size, or replace throws; a modulus from 1 to 128 keeps
    // the filling ASCII.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % modulus);
    bytes.replace(size - tail.size(), tail.size(), tail);
    return bytes;
}

std::string utf8_fault_line(std::string_view bytes, std::size_t valid_up_to, std::optional<unsigned> error_len) {
    std::string line = "Error: Utf8DecodeError { bytes: [";
    line.reserve(line.size() + 5 * bytes.size() + 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) line += ", ";
        // Without the cast, 0xC3 would print as -61 instead of 195 where char is signed.
        line += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    line += "], valid_up_to: " + std::to_string(valid_up_to) +
            ", error_len: " + (error_len ? std::to_string(*error_len) : std::string("None")) + " }\n";
    return line;
}

}  // namespace upverify::test

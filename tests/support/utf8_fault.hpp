// SPDX-License-Identifier: ISC
// The failure line for decoded bytes that are not UTF-8, as the binary writes
// it: every byte listed, however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace upverify::test {

// The length of the UTF-8 sequence that the byte `lead` begins: 1 to 4, or 0
// when it begins none (a continuation byte, C0, C1, F5 to FF).
std::size_t utf8_sequence_length(std::uint8_t lead);

// `size` bytes, ASCII up to `tail`, which stands in place of the last ones:
// the byte at i is i % `modulus` (at most 128).
std::string ascii_then(std::size_t size, unsigned modulus, std::string_view tail);

// "Error: Utf8DecodeError { bytes: [b0, b1, ...], valid_up_to: N, error_len: E }"
// and a line feed, with E "None" when `error_len` is absent (the bytes end
// inside a sequence).
std::string utf8_fault_line(std::string_view bytes, std::size_t valid_up_to, std::optional<unsigned> error_len);

}  // namespace upverify::test

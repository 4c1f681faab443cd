// SPDX-License-Identifier: ISC
// UTF-8 as RFC 3629 defines it: one sequence at a time, judged by its lead byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace upverify::utf8 {

// The outcome of reading one sequence.
struct Sequence {
    char32_t code_point = 0;     // valid only when `length` > 0
    std::uint8_t length = 0;     // 1..4 for a well-formed sequence, else 0
    std::uint8_t error_len = 0;  // when `length` is 0: 1..3 bytes form the fault,
                                 // 0 when the input ends inside a sequence
                                 // that was right so far
};

// Reads the sequence that starts at `bytes[0]`; `bytes` must not be empty.
Sequence read_sequence(std::span<const std::uint8_t> bytes) noexcept;

// Where the first ill-formed sequence starts, and how long it is (error_len 0:
// the input ends inside it).
struct Fault {
    std::size_t valid_up_to;
    std::uint8_t error_len;
};

// The first fault in `bytes`, or nothing when all of it is well-formed.
std::optional<Fault> first_fault(std::span<const std::uint8_t> bytes) noexcept;

// Appends the UTF-8 encoding of the code point `cp` (at most U+10FFFF).
void append(std::string& out, char32_t cp);

}  // namespace upverify::utf8

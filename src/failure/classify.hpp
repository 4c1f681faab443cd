// SPDX-License-Identifier: ISC
// What a failure is, in two words a program can act on.
#pragma once

#include "upverify/failure.hpp"

namespace upverify {

// The failure's kind as its rendering names it: "InvalidSignature",
// "UnexpectedKeyId", "InvalidByte", "Utf8DecodeError", the class of a file
// error ("NotFound", "InvalidData", "OutOfMemory", ...), or "Message" for a
// failure of a fixed text ("missing file").
const char* failure_kind(const Failure& failure) noexcept;

// Whether the data could not be checked at all, as against checked and
// refused: an input missing (the missing-argument messages and a fourth
// argument), a file the operating system would not give or a path it cannot
// take, memory that ran out, a Verifier used twice. Every failure of what the
// inputs hold (Base64, UTF-8, the Minisign texts, the keys, the signatures)
// is a refusal.
bool could_not_check(const Failure& failure) noexcept;

}  // namespace upverify

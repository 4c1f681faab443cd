// SPDX-License-Identifier: ISC
// The failures that more than one place makes, each made here once: the
// plain messages and the out-of-memory failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "upverify/failure.hpp"

namespace upverify::failures {

// The inputs of a verification in the command's order: a missing one is
// reported before anything is examined, the first missing one in this order.
enum class Input { PublicKey, File, Signature };

// The texts of the plain messages that say an argument is missing or too
// many: what the command line, the C interface and a keyring say alike.
inline constexpr std::string_view kArgumentTexts[] = {"missing public key", "missing file", "missing signature",
                                                      "too many arguments"};

// The message for an input that is missing, as the command writes it.
inline Failure missing(Input input) { return Message{std::string(kArgumentTexts[static_cast<std::size_t>(input)])}; }

// A fourth positional argument, whatever it holds.
inline Failure too_many_arguments() { return Message{std::string(kArgumentTexts[3])}; }

// Whether `message` says an argument is missing, or that there is one too
// many.
inline bool is_about_arguments(const Message& message) noexcept {
    for (const std::string_view text : kArgumentTexts) {
        if (message.text == text) return true;
    }
    return false;
}

// A key text in which no line begins with "RW".
inline Failure no_key_line() { return Message{"configured updater public key is invalid"}; }

// A keyring given two different keys that have the same key id.
inline Failure key_id_twice() { return Message{"two different public keys have the same key id"}; }

// Memory that cannot be had, for a file's content or any other value of the
// run: FileError of the kind form. Making it allocates nothing.
inline FileError out_of_memory() noexcept { return FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}; }

}  // namespace upverify::failures

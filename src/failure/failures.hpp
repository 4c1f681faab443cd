// SPDX-License-Identifier: ISC
// The failures that more than one place makes, each made here once: the five
// plain messages and the out-of-memory failure.
#pragma once

#include "upverify/failure.hpp"

namespace upverify::failures {

// The inputs of a verification in the command's order: a missing one is
// reported before anything is examined, the first missing one in this order.
enum class Input { PublicKey, File, Signature };

// The message for an input that is missing, as the command writes it.
inline Failure missing(Input input) {
    switch (input) {
        case Input::PublicKey: return Message{"missing public key"};
        case Input::File: return Message{"missing file"};
        case Input::Signature: break;
    }
    return Message{"missing signature"};
}

// A fourth positional argument, whatever it holds.
inline Failure too_many_arguments() { return Message{"too many arguments"}; }

// A key text in which no line begins with "RW".
inline Failure no_key_line() { return Message{"configured updater public key is invalid"}; }

// Memory that cannot be had, for a file's content or any other value of the
// run: FileError of the kind form. Making it allocates nothing.
inline FileError out_of_memory() noexcept { return FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}; }

}  // namespace upverify::failures

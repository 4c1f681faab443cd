// SPDX-License-Identifier: ISC
// The failures that more than one place makes, each made here once: the
// plain messages and the out-of-memory failure.
#pragma once

#include "upverify/failure.hpp"

namespace upverify::failures {

// The inputs of a verification in the command's order: a missing one is
// reported before anything is examined, the first missing one in this order.
enum class Input { PublicKey, File, Signature };

// The message for an input that is missing, as the command writes it.
inline Failure missing(Input input) noexcept {
    switch (input) {
        case Input::PublicKey: return Message{Message::Id::MissingPublicKey};
        case Input::File: return Message{Message::Id::MissingFile};
        case Input::Signature: break;
    }
    return Message{Message::Id::MissingSignature};
}

// A fourth positional argument, whatever it holds.
inline Failure too_many_arguments() noexcept { return Message{Message::Id::TooManyArguments}; }

// A key text in which no line begins with "RW".
inline Failure no_key_line() noexcept { return Message{Message::Id::InvalidPublicKey}; }

// A keyring given two different keys that have the same key id.
inline Failure key_id_twice() noexcept { return Message{Message::Id::KeyIdTwice}; }

// Memory that cannot be had, for a file's content or any other value of the
// run: FileError of the kind form. Making it allocates nothing.
inline FileError out_of_memory() noexcept { return FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}; }

}  // namespace upverify::failures

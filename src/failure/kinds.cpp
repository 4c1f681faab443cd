// SPDX-License-Identifier: ISC
// The table of failure kinds, and the fixed texts of the messages.
#include "failure/kinds.hpp"

#include <variant>

namespace upverify {

namespace kinds {

namespace {

constexpr FailureClass kRefused = FailureClass::Refused;
constexpr FailureClass kBadInput = FailureClass::BadInput;
constexpr FailureClass kUnavailable = FailureClass::Unavailable;

}  // namespace

// A missing input, and a fourth argument, say the data could not be checked
// at all; a key text without a key line, and a keyring whose keys cannot be
// told apart by their key ids, are keys that were given but are wrong.
Kind of(const Message& message) noexcept {
    switch (message.id) {
        case Message::Id::MissingPublicKey:
        case Message::Id::MissingFile:
        case Message::Id::MissingSignature:
        case Message::Id::TooManyArguments: return {"Message", kUnavailable};
        case Message::Id::InvalidPublicKey:
        case Message::Id::KeyIdTwice: break;
    }
    return {"Message", kBadInput};
}

// The envelopes' Base64 and UTF-8: what an input holds.
Kind of(const InvalidByte&) noexcept { return {"InvalidByte", kBadInput}; }
Kind of(const InvalidLength&) noexcept { return {"InvalidLength", kBadInput}; }
Kind of(const InvalidLastSymbol&) noexcept { return {"InvalidLastSymbol", kBadInput}; }
Kind of(const InvalidPadding&) noexcept { return {"InvalidPadding", kBadInput}; }
Kind of(const Base64Error& error) noexcept {
    return std::visit([](const auto& kind) { return of(kind); }, error);
}
Kind of(const Utf8DecodeError&) noexcept { return {"Utf8DecodeError", kBadInput}; }

// A file is named by its class. A signature file that is no text was read,
// and what it holds is wrong; every other file error (the operating
// system's, memory, a path no file can have, a Verifier already spent) kept
// the data from being checked.
Kind of(const FileError& error) noexcept {
    const ErrorKind kind = error.kind();
    return {error_kind_name(kind), kind == ErrorKind::InvalidData ? kBadInput : kUnavailable};
}

// The Minisign texts that do not decode are wrong inputs; the three
// verdicts of the check itself are refusals.
Kind of(MinisignError error) noexcept {
    switch (error) {
        case MinisignError::InvalidEncoding: return {"InvalidEncoding", kBadInput};
        case MinisignError::UnsupportedAlgorithm: return {"UnsupportedAlgorithm", kBadInput};
        case MinisignError::UnexpectedKeyId: return {"UnexpectedKeyId", kRefused};
        case MinisignError::UnexpectedAlgorithm: return {"UnexpectedAlgorithm", kRefused};
        case MinisignError::InvalidSignature: break;
    }
    return {"InvalidSignature", kRefused};
}

}  // namespace kinds

std::string_view Message::text() const noexcept {
    switch (id) {
        case Id::MissingPublicKey: return "missing public key";
        case Id::MissingFile: return "missing file";
        case Id::MissingSignature: return "missing signature";
        case Id::TooManyArguments: return "too many arguments";
        case Id::InvalidPublicKey: return "configured updater public key is invalid";
        case Id::KeyIdTwice: break;
    }
    return "two different public keys have the same key id";
}

inline namespace v0 {

FailureClass failure_class(const Failure& failure) noexcept {
    return std::visit([](const auto& f) { return kinds::of(f).failure_class; }, failure);
}

const char* failure_kind(const Failure& failure) noexcept {
    return std::visit([](const auto& f) { return kinds::of(f).name; }, failure);
}

}  // namespace v0

}  // namespace upverify

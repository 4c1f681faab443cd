// SPDX-License-Identifier: ISC
// The one failure value with which a verification ends, and its rendering.
// Part of the interface of upverify/upverify.hpp, which includes it.
//
// A verification either passes or ends with exactly one `Failure`: the first
// that any step yields. `render_failure` turns it into the text of the
// command's failure line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace upverify {
// The C++ interface of this release line: its names are upverify::NAME, and
// its symbols carry the version of the interface (upverify::v0::NAME), so
// that a program built against another one fails to link rather than run.
inline namespace v0 {

// A fixed text, such as "missing public key": which one it is. Rendered as
// its text between double quotes, escaped.
struct Message {
    enum class Id : std::uint8_t {
        MissingPublicKey,  // "missing public key": no key argument
        MissingFile,       // "missing file": no data file
        MissingSignature,  // "missing signature": no signature file
        TooManyArguments,  // "too many arguments": a fourth argument, whatever it holds
        InvalidPublicKey,  // "configured updater public key is invalid": no line of the key text begins "RW"
        KeyIdTwice,        // "two different public keys have the same key id": a keyring's keys
    };
    Id id;

    // The text, e.g. "missing public key" (without the quotes).
    [[nodiscard]] std::string_view text() const noexcept;
    friend bool operator==(const Message&, const Message&) = default;
};

// ---- Base64 envelope failures --------------------------------------------
// Offsets are 0-based byte positions in the trimmed envelope text.

// The byte at `offset` is not acceptable there.
struct InvalidByte {
    std::uint64_t offset;
    std::uint8_t byte;
    friend bool operator==(const InvalidByte&, const InvalidByte&) = default;
};

// The text ends in a single symbol after complete groups of four; `length` is
// the length of the whole trimmed text.
struct InvalidLength {
    std::uint64_t length;
    friend bool operator==(const InvalidLength&, const InvalidLength&) = default;
};

// The last symbol of the final group carries non-zero bits no output byte uses.
struct InvalidLastSymbol {
    std::uint64_t offset;
    std::uint8_t byte;
    friend bool operator==(const InvalidLastSymbol&, const InvalidLastSymbol&) = default;
};

// The final group is not made up to four by padding.
struct InvalidPadding {
    friend bool operator==(const InvalidPadding&, const InvalidPadding&) = default;
};

using Base64Error = std::variant<InvalidByte, InvalidLength, InvalidLastSymbol, InvalidPadding>;

// ---- Text that is not UTF-8 ----------------------------------------------

struct Utf8DecodeError {
    std::vector<std::uint8_t> bytes;          // the complete decoded input, valid prefix included
    std::uint64_t valid_up_to = 0;            // length of the valid prefix
    std::optional<std::uint8_t> error_len;    // 1..3; absent when the input ends inside a sequence
    friend bool operator==(const Utf8DecodeError&, const Utf8DecodeError&) = default;
};

// ---- Reading a file -------------------------------------------------------

// The class of a file error. An operating-system error number gets its class
// from `error_kind_of`.
enum class ErrorKind : std::uint8_t {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    HostUnreachable,
    NetworkUnreachable,
    ConnectionAborted,
    NotConnected,
    AddressInUse,
    AddressNotAvailable,
    NetworkDown,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    FilesystemLoop,
    StaleNetworkFileHandle,
    InvalidInput,
    TimedOut,
    StorageFull,
    NotSeekable,
    QuotaExceeded,
    FileTooLarge,
    ResourceBusy,
    ExecutableFileBusy,
    Deadlock,
    CrossesDevices,
    TooManyLinks,
    InvalidFilename,
    ArgumentListTooLong,
    Interrupted,
    Unsupported,
    OutOfMemory,
    InProgress,
    InvalidData,
    Uncategorized,
};

// The class of an operating-system error number (errno); every number that has
// no class of its own, EIO and EMFILE among them, is `Uncategorized`.
[[nodiscard]] ErrorKind error_kind_of(std::int32_t code) noexcept;

// The word for a class as the failure line writes it, e.g. "NotFound".
[[nodiscard]] const char* error_kind_name(ErrorKind kind) noexcept;

// Reading a file failed, in one of three forms.
struct FileError {
    // The operating system refused a call; `kind` is derived from `code`.
    struct Os {
        std::int32_t code;
        friend bool operator==(const Os&, const Os&) = default;
    };
    // Detected by this program itself, with a fixed message.
    struct KindAndMessage {
        ErrorKind kind;
        std::string message;
        friend bool operator==(const KindAndMessage&, const KindAndMessage&) = default;
    };
    // A class alone: out of memory, when a file's buffer cannot be had.
    struct KindOnly {
        ErrorKind kind;
        friend bool operator==(const KindOnly&, const KindOnly&) = default;
    };

    std::variant<Os, KindAndMessage, KindOnly> form;

    [[nodiscard]] ErrorKind kind() const noexcept;
    friend bool operator==(const FileError&, const FileError&) = default;
};

// ---- Decoding and verifying the Minisign texts ----------------------------

enum class MinisignError : std::uint8_t {
    InvalidEncoding,       // a key line or signature text that does not decode
    UnsupportedAlgorithm,  // algorithm bytes other than "Ed" or "ED"
    UnexpectedKeyId,       // the signature names another key
    UnexpectedAlgorithm,   // a legacy signature where only prehashed ones pass
    InvalidSignature,      // the signature or the global signature does not hold
};

// ---- The failure of a run -------------------------------------------------

using Failure = std::variant<Message, Base64Error, Utf8DecodeError, FileError, MinisignError>;

// ---- What a failure means ----------------------------------------------

// Every failure is of one of three classes, which say what to do about it:
enum class FailureClass : std::uint8_t {
    // The signature was checked and does not hold for this data and key:
    // InvalidSignature, UnexpectedKeyId, UnexpectedAlgorithm. Stop, and find
    // out why.
    Refused,
    // An input was there, but what it holds is wrong: its Base64, its UTF-8,
    // the key text or the signature text (a key file's path given as the key
    // argument, a signature file that is no signature). Fix the inputs.
    BadInput,
    // The data could not be checked at all: an input missing, a file the
    // operating system would not give, memory that ran out. Retry, or fix the
    // environment.
    Unavailable,
};

// The class of `failure`.
[[nodiscard]] FailureClass failure_class(const Failure& failure) noexcept;

// The failure's kind as its rendering names it: "InvalidSignature",
// "UnexpectedKeyId", "InvalidByte", "Utf8DecodeError", the class of a file
// error ("NotFound", "InvalidData", "OutOfMemory", ...), or "Message" for a
// fixed text ("missing file"). A text of static storage.
[[nodiscard]] const char* failure_kind(const Failure& failure) noexcept;

// The rendering of `failure`, without the "Error: " prefix and the line feed:
//   "missing public key"                          a message, quoted and escaped
//   InvalidByte(0, 61)   InvalidLength(5)   InvalidLastSymbol(1, 82)   InvalidPadding
//   Utf8DecodeError { bytes: [97, 195], valid_up_to: 1, error_len: None }
//   Os { code: 2, kind: NotFound, message: "No such file or directory" }
//   Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" }
//   Simple { kind: OutOfMemory }
//   InvalidSignature                              a Minisign error kind by name
// The text is as long as the failure needs (a Utf8DecodeError lists every
// decoded byte), so it is allocated: when memory for it cannot be had,
// render_failure throws std::bad_alloc, as std::string itself does. This is
// the only function of the library that throws.
[[nodiscard]] std::string render_failure(const Failure& failure);

}  // namespace v0
}  // namespace upverify

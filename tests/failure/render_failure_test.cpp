// SPDX-License-Identifier: ISC
// Every failure kind and form as the failure line renders it.
#include <gtest/gtest.h>

#include <cerrno>

#include "failure/escape.hpp"
#include "failure/render.hpp"
#include "upverify/failure.hpp"

namespace upverify {
namespace {

// Holds each failure to three answers at once: its rendered text, its kind name and its class.
// Further tables check the quoting that text parts go through and the mapping from errno values to
// error kinds. All are plain tables walked by a loop, so a new failure kind or escape needs a new
// row and no new code.
struct RenderCase {
    Failure failure;
    // Without the "Error: " that the binary puts before it.
    std::string rendering;
    const char* kind;  // as failure_kind and the C interface name it
    FailureClass failure_class;
};

// In the table, the class of signatures that decoded but do not match: a wrong key id, a legacy
// algorithm, or a failed verification.
constexpr FailureClass kRefused = FailureClass::Refused;
// Inputs that do not decode, and keys that cannot be used, such as two with one key id.
constexpr FailureClass kBadInput = FailureClass::BadInput;
// Runs that reached no verdict for a reason outside the signed texts: missing or surplus
// arguments, operating system errors, no memory.
constexpr FailureClass kUnavailable = FailureClass::Unavailable;

TEST(RenderFailure, EveryKindAndFormWithItsNameAndClass) {
    // The largest offset, 18446744073709551615, must come out as an unsigned 64-bit number, and
    // the byte 255 as a number, not a character. A file error has three forms, Os, Custom and
    // Simple, and its kind name is that of the error kind inside. The class follows the kind and
    // not the form: of the two Custom rows, InvalidData is bad input and InvalidInput is
    // unavailable.
    const RenderCase table[] = {
        {Message{Message::Id::MissingPublicKey}, R"("missing public key")", "Message", kUnavailable},
        {Message{Message::Id::MissingFile}, R"("missing file")", "Message", kUnavailable},
        {Message{Message::Id::MissingSignature}, R"("missing signature")", "Message", kUnavailable},
        {Message{Message::Id::TooManyArguments}, R"("too many arguments")", "Message", kUnavailable},
        {Message{Message::Id::InvalidPublicKey}, R"("configured updater public key is invalid")", "Message",
         kBadInput},
        {Message{Message::Id::KeyIdTwice}, R"("two different public keys have the same key id")", "Message",
         kBadInput},
        {Base64Error{InvalidByte{0, 61}}, "InvalidByte(0, 61)", "InvalidByte", kBadInput},
        {Base64Error{InvalidByte{18446744073709551615u, 255}}, "InvalidByte(18446744073709551615, 255)",
         "InvalidByte", kBadInput},
        {Base64Error{InvalidLength{5}}, "InvalidLength(5)", "InvalidLength", kBadInput},
        {Base64Error{InvalidLastSymbol{1, 82}}, "InvalidLastSymbol(1, 82)", "InvalidLastSymbol", kBadInput},
        {Base64Error{InvalidPadding{}}, "InvalidPadding", "InvalidPadding", kBadInput},
        {Utf8DecodeError{{0x61, 0xC3}, 1, std::nullopt},
         "Utf8DecodeError { bytes: [97, 195], valid_up_to: 1, error_len: None }", "Utf8DecodeError", kBadInput},
        {Utf8DecodeError{{0x61, 0xC3, 0x28}, 1, 1},
         "Utf8DecodeError { bytes: [97, 195, 40], valid_up_to: 1, error_len: 1 }", "Utf8DecodeError", kBadInput},
        {Utf8DecodeError{{0x00, 0xF0, 0x9F, 0x98, 0x78}, 1, 3},
         "Utf8DecodeError { bytes: [0, 240, 159, 152, 120], valid_up_to: 1, error_len: 3 }", "Utf8DecodeError",
         kBadInput},
        {FileError{FileError::Os{ENOENT}}, R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })",
         "NotFound", kUnavailable},
        {FileError{FileError::Os{EISDIR}}, R"(Os { code: 21, kind: IsADirectory, message: "Is a directory" })",
         "IsADirectory", kUnavailable},
        {FileError{FileError::Os{EIO}}, R"(Os { code: 5, kind: Uncategorized, message: "Input/output error" })",
         "Uncategorized", kUnavailable},
        // The C library's text for a number it does not know: the Windows C
        // runtime's does not repeat the number.
        {FileError{FileError::Os{-7}},
         std::string_view(UPVERIFY_TEST_PLATFORM) == "windows"
             ? R"(Os { code: -7, kind: Uncategorized, message: "Unknown error" })"
             : R"(Os { code: -7, kind: Uncategorized, message: "Unknown error -7" })",
         "Uncategorized", kUnavailable},
        {FileError{FileError::KindAndMessage{ErrorKind::InvalidData, "stream did not contain valid UTF-8"}},
         R"(Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })", "InvalidData",
         kBadInput},
        {FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "verifier already finished"}},
         R"(Custom { kind: InvalidInput, message: "verifier already finished" })", "InvalidInput", kUnavailable},
        {FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}, "Simple { kind: OutOfMemory }", "OutOfMemory",
         kUnavailable},
        {MinisignError::InvalidEncoding, "InvalidEncoding", "InvalidEncoding", kBadInput},
        {MinisignError::UnsupportedAlgorithm, "UnsupportedAlgorithm", "UnsupportedAlgorithm", kBadInput},
        {MinisignError::UnexpectedKeyId, "UnexpectedKeyId", "UnexpectedKeyId", kRefused},
        {MinisignError::UnexpectedAlgorithm, "UnexpectedAlgorithm", "UnexpectedAlgorithm", kRefused},
        {MinisignError::InvalidSignature, "InvalidSignature", "InvalidSignature", kRefused},
    };
    // The names bind by position, so they must keep the order of the fields in RenderCase.
    for (const auto& [failure, rendering, kind, its_class] : table) {
        EXPECT_EQ(render_failure(failure), rendering);
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(failure_kind(failure), kind) << rendering;
        EXPECT_EQ(failure_class(failure), its_class) << rendering;
    }
    // The text kept for when there is no memory left to render it.
    EXPECT_EQ(render_failure(FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}), render::kOutOfMemory);
}

struct EscapeCase {
    std::string text;
    // Includes the surrounding quotes, which append_quoted writes itself.
    std::string written;
};

TEST(RenderFailure, TextPartsAreQuotedAndEscaped) {
    const EscapeCase table[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {std::string("\0", 1), R"("\0")"},
        {"\t\n\r", R"("\t\n\r")"},
        {"it's ~ok", R"("it's ~ok")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\xc2\x85", R"("\u{85}")"},                   // next line, a control
        {"\xc2\xa0|\xe3\x80\x80", R"("\u{a0}|\u{3000}")"},  // separators other than the space
        {"\xe2\x80\x8b\xef\xbb\xbf", R"("\u{200b}\u{feff}")"},  // format characters
        {"\xee\x80\x80", R"("\u{e000}")"},             // private use
        {"\xf4\x8f\xbf\xbf", R"("\u{10ffff}")"},       // unassigned
        {"e\xcc\x81", R"("e\u{301}")"},                // a combining mark
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},  // printable
        {"a\xff" "b", "\"a\xef\xbf\xbd" "b\""},              // not UTF-8: U+FFFD
        {"\xe2\x82x", "\"\xef\xbf\xbdx\""},            // one U+FFFD per faulty sequence
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate: three faults
        {"end\xf0\x9f\x98", "\"end\xef\xbf\xbd\""},  // cut off at the end
    };
    for (const auto& [text, written] : table) {
        // A fresh string for each row, since append_quoted adds to what is already there.
        std::string out;
        append_quoted(out, text);
        EXPECT_EQ(out, written);
    }
}

TEST(ErrorKind, FromOperatingSystemErrors) {
    // Several numbers may share a kind, as EPERM and EACCES do. EIO and EMFILE are real errors
    // without a kind of their own here; they fall to Uncategorized together with 0 and with a
    // number no system error has.
    const std::pair<int, ErrorKind> table[] = {
        {ENOENT, ErrorKind::NotFound},          {EPERM, ErrorKind::PermissionDenied},
        {EACCES, ErrorKind::PermissionDenied},  {EISDIR, ErrorKind::IsADirectory},
        {ENOTDIR, ErrorKind::NotADirectory},    {EAGAIN, ErrorKind::WouldBlock},
        {ENAMETOOLONG, ErrorKind::InvalidFilename}, {ELOOP, ErrorKind::FilesystemLoop},
        {ENOMEM, ErrorKind::OutOfMemory},       {ENOSYS, ErrorKind::Unsupported},
        {EOPNOTSUPP, ErrorKind::Unsupported},   {EINTR, ErrorKind::Interrupted},
        {EIO, ErrorKind::Uncategorized},        {EMFILE, ErrorKind::Uncategorized},
        {0, ErrorKind::Uncategorized},          {100000, ErrorKind::Uncategorized},
    };
    for (const auto& [code, kind] : table) {
        EXPECT_EQ(error_kind_of(code), kind) << "errno " << code;
        // The kind a FileError reports must agree with the bare mapping, since its rendering and
        // class are checked through FileError.
        EXPECT_EQ(FileError{FileError::Os{code}}.kind(), kind) << "errno " << code;
    }
}

}  // namespace
}  // namespace upverify

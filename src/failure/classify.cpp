// SPDX-License-Identifier: ISC
#include "failure/classify.hpp"

#include <type_traits>
#include <variant>

#include "failure/failures.hpp"

namespace upverify {

namespace {

// Turns a failure into a name and a yes or no. failure_kind visits the variant and passes the
// Base64 and Minisign alternatives to helpers here, while a file error takes its name from its
// class. could_not_check tests the alternatives one by one and shares no state with failure_kind.
const char* minisign_kind(MinisignError error) noexcept {
    switch (error) {
        case MinisignError::InvalidEncoding: return "InvalidEncoding";
        case MinisignError::UnsupportedAlgorithm: return "UnsupportedAlgorithm";
        case MinisignError::UnexpectedKeyId: return "UnexpectedKeyId";
        case MinisignError::UnexpectedAlgorithm: return "UnexpectedAlgorithm";
        case MinisignError::InvalidSignature: break;
    }
    return "InvalidSignature";
}

const char* base64_kind(const Base64Error& error) noexcept {
    // The name goes by the alternative's position in the variant, so reordering Base64Error would
    // change names without a compile error.
    switch (error.index()) {
        case 0: return "InvalidByte";
        case 1: return "InvalidLength";
        case 2: return "InvalidLastSymbol";
        default: return "InvalidPadding";
    }
}

}  // namespace

const char* failure_kind(const Failure& failure) noexcept {
    return std::visit(
        [](const auto& f) -> const char* {
            using T = std::decay_t<decltype(f)>;
            // The chain must be if constexpr: f.kind() would not compile for a Message.
            if constexpr (std::is_same_v<T, Message>) {
                return "Message";
            } else if constexpr (std::is_same_v<T, Base64Error>) {
                return base64_kind(f);
            } else if constexpr (std::is_same_v<T, Utf8DecodeError>) {
                return "Utf8DecodeError";
            } else if constexpr (std::is_same_v<T, FileError>) {
                return error_kind_name(f.kind());
            } else {
                return minisign_kind(f);
            }
        },
        failure);
}

bool could_not_check(const Failure& failure) noexcept {
    if (const auto* message = std::get_if<Message>(&failure)) return failures::is_about_arguments(*message);
    // InvalidData gives false; NotFound gives true.
    if (const auto* file = std::get_if<FileError>(&failure)) {
        // The file's content that is not text was read, and refused.
        return file->kind() != ErrorKind::InvalidData;
    }
    // Base64, UTF-8 and Minisign failures end here as refusals.
    return false;
}

}  // namespace upverify

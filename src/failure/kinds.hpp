// SPDX-License-Identifier: ISC
// Every kind of failure in one table: the name its line gives it, and its
// class (upverify/failure.hpp says what each class means). The rendering,
// failure_kind and failure_class read their names and classes from here,
// and the C, Python and JavaScript interfaces take them from those.
#pragma once

#include "upverify/failure.hpp"

namespace upverify::kinds {

struct Kind {
    const char* name;  // as the failure line names it, e.g. "InvalidByte"; "Message" for every fixed text
    FailureClass failure_class;
};

Kind of(const Message& message) noexcept;
Kind of(const InvalidByte&) noexcept;
Kind of(const InvalidLength&) noexcept;
Kind of(const InvalidLastSymbol&) noexcept;
Kind of(const InvalidPadding&) noexcept;
Kind of(const Base64Error& error) noexcept;
Kind of(const Utf8DecodeError&) noexcept;
Kind of(const FileError& error) noexcept;
Kind of(MinisignError error) noexcept;

}  // namespace upverify::kinds

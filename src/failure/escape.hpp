// SPDX-License-Identifier: ISC
// Text parts of the failure line: quoted, with every character that could make
// the line ambiguous or invisible written as an escape.
#pragma once

#include <string>
#include <string_view>

namespace upverify {

// Appends `text` between double quotes. The quote, the backslash, U+0000, tab,
// line feed and carriage return get their short escapes; characters that are
// not printable, and combining marks above U+02FF, are written as \u{hex}.
// A byte sequence that is not UTF-8 is written as U+FFFD.
void append_quoted(std::string& out, std::string_view text);

}  // namespace upverify

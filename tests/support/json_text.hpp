// SPDX-License-Identifier: ISC
// JSON text as the generators of tests/vectors write it: ASCII alone, so
// that the files read the same in every editor and diff, with the bytes of
// a case written as text where they are text.
#pragma once

#include <string>
#include <string_view>

namespace upverify::test {

// A JSON string holding the UTF-8 `text`: printable ASCII as it is, '"' and
// '\' escaped, line feed, carriage return and tab as \n, \r and \t, every
// other character as a \u escape (a surrogate pair beyond U+FFFF). Throws
// std::runtime_error when `text` is not UTF-8.
std::string json_string(std::string_view text);

// Whether `bytes` can be written as a JSON string of their text: strict
// UTF-8 without a zero byte (which a command line cannot carry).
bool is_json_text(std::string_view bytes);

// {"base64": "..."}: bytes that are no text, as canonical padded Base64.
std::string json_base64(std::string_view bytes);

// {"text": "..."} when `bytes` are text, else {"base64": "..."}.
std::string json_content(std::string_view bytes);

}  // namespace upverify::test

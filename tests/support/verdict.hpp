// SPDX-License-Identifier: ISC
// A verdict of any entry point, C++ or C, as one line of text: what it
// vouches for, or its failure with the failure's class. Tests compare entry
// points with each other and with their tables in one EXPECT_EQ, which shows
// both lines when they differ.
#pragma once

#include <expected>
#include <string>

#include "upverify/upverify.h"
#include "upverify/upverify.hpp"

namespace upverify::test {

// A class of failure as the tables name it: "refused", "bad_input" or
// "unavailable".
const char* class_name(FailureClass of);

// "valid KEYID: COMMENT", the key id in hex and the trusted comment, or the
// failure's class and rendering: "refused InvalidSignature".
std::string rendered(const std::expected<Verified, Failure>& verdict);

// The same of a C result, which it frees; a failure of no class shows
// "(no class)" in place of the class.
std::string rendered(upverify_result* result);

}  // namespace upverify::test

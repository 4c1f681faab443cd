// SPDX-License-Identifier: ISC
#include "support/verdict.hpp"

#include <span>

#include "support/vectors.hpp"

namespace upverify::test {

// Renders verdicts as single lines that tests can compare as strings. The C++ overload goes
// through class_name, while the C overload maps the class constants itself, so the class words and
// the layout must stay the same in both.
const char* class_name(FailureClass of) {
    switch (of) {
        case FailureClass::Refused: return "refused";
        case FailureClass::BadInput: return "bad_input";
        case FailureClass::Unavailable: break;
    }
    return "unavailable";
}

std::string rendered(const std::expected<Verified, Failure>& verdict) {
    if (verdict) return "valid " + to_hex(verdict->key_id) + ": " + verdict->trusted_comment;
    return class_name(failure_class(verdict.error())) + std::string(" ") + render_failure(verdict.error());
}

std::string rendered(upverify_result* result) {
    std::string text;
    if (upverify_result_ok(result) != 0) {
        std::size_t length = 0;
        const char* comment = upverify_result_trusted_comment(result, &length);
        // The key id is read as exactly 8 bytes, and the comment by its reported length, not up to
        // a zero byte.
        text = "valid " + to_hex(std::span<const std::uint8_t>(upverify_result_key_id(result), 8)) + ": " +
               std::string(comment, length);
    } else {
        const int result_class = upverify_result_class(result);
        const char* failure = upverify_result_failure(result);
        text = std::string(result_class == UPVERIFY_CLASS_REFUSED       ? "refused"
                           : result_class == UPVERIFY_CLASS_BAD_INPUT   ? "bad_input"
                           : result_class == UPVERIFY_CLASS_UNAVAILABLE ? "unavailable"
                                                                        : "(no class)") +
               " " + (failure != nullptr ? failure : "");
    }
    // Freed last: text holds its own copies by now, and the pointers got from the result are not
    // used afterwards.
    upverify_result_free(result);
    return text;
}

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
#include "failure/os_message.hpp"

#include <cstring>

namespace upverify {

namespace {

// The text of strerror_r's result. The GNU strerror_r (glibc) gives a
// pointer, into `buffer` or to a static text; the POSIX one (musl, as in the
// WebAssembly build) gives 0 and writes the text into `buffer`. Overloads
// take whichever the C library declares.
[[maybe_unused]] const char* strerror_text(const char* result, const char*) noexcept { return result; }
[[maybe_unused]] const char* strerror_text(int result, const char* buffer) noexcept {
    return result == 0 ? buffer : nullptr;
}

}  // namespace

std::string_view os_message(std::int32_t code, char (&buffer)[256]) noexcept {
    const char* text = strerror_text(strerror_r(code, buffer, sizeof buffer), buffer);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace upverify

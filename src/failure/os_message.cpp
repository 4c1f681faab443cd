// SPDX-License-Identifier: ISC
#include "failure/os_message.hpp"

#include <cstring>

namespace upverify {

std::string_view os_message(std::int32_t code, char (&buffer)[256]) noexcept {
    // The GNU strerror_r gives a pointer, into `buffer` or to a static text.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace upverify

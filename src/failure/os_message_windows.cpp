// SPDX-License-Identifier: ISC
// The message on Windows, behind the interface of os_message.hpp: the C
// runtime's text for its errno values, which for the numbers a file's open
// or read gives (2, 13, 22) are the GNU C library's words.
#include <cstring>

#include "failure/os_message.hpp"

namespace upverify {

std::string_view os_message(std::int32_t code, char (&buffer)[256]) noexcept {
    if (::strerror_s(buffer, sizeof buffer, code) != 0) return std::string_view();
    return std::string_view(buffer);
}

}  // namespace upverify

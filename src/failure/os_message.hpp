// SPDX-License-Identifier: ISC
// The operating system's message for an error number.
#pragma once

#include <cstdint>
#include <string_view>

namespace upverify {

// The C library's text for `code`, in `buffer` or in a static text of the
// library's own; empty when it has none.
std::string_view os_message(std::int32_t code, char (&buffer)[256]) noexcept;

}  // namespace upverify

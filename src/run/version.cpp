// SPDX-License-Identifier: ISC
// The library's own version, fixed when it is built.
#include "upverify/version.hpp"

namespace upverify {
inline namespace v0 {

const char* version() noexcept { return UPVERIFY_VERSION_STRING; }

}  // namespace v0
}  // namespace upverify

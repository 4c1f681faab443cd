// SPDX-License-Identifier: ISC
// A caller's shared object with the static upverify library linked into it.
#include <upverify/upverify.hpp>

extern "C" int plugin_verify(const char* key, const char* file, const char* signature) {
    return upverify::verify_files(key, file, signature).has_value() ? 0 : 1;
}

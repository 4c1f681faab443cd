// SPDX-License-Identifier: ISC
// Paths and the temporary directory on POSIX systems: a path is its bytes.
#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>

#include "support/files.hpp"

namespace upverify::test {

std::filesystem::path native_path(const std::string& path) { return std::filesystem::path(path); }

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/upverify-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

}  // namespace upverify::test

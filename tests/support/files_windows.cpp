// SPDX-License-Identifier: ISC
// Paths and the temporary directory on Windows: a path's bytes are the
// WTF-8 of its UTF-16 name, as the command takes it (src/intake/wtf8.hpp).
#include <windows.h>

#include <random>
#include <stdexcept>

#include "intake/wtf8.hpp"
#include "support/files.hpp"

namespace upverify::test {

std::filesystem::path native_path(const std::string& path) {
    const auto units = wtf8::to_utf16(path);
    if (!units) throw std::runtime_error("a path that is no WTF-8 names no Windows file");
    return std::filesystem::path(std::wstring(units->begin(), units->end()));
}

TempDir::TempDir() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPathW");
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring dir = std::wstring(base, length) + L"upverify-test-" + std::to_wstring(random());
        if (::CreateDirectoryW(dir.c_str(), nullptr) != 0) {
            path_ = wtf8::from_utf16(std::u16string(dir.begin(), dir.end()));
            return;
        }
    }
    throw std::runtime_error("CreateDirectoryW");
}

}  // namespace upverify::test

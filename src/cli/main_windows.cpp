// SPDX-License-Identifier: ISC
// The process entry on Windows: standard error in binary mode, the standard
// descriptors, the UTF-16 command line as WTF-8 bytes, then the run.
//
// What the POSIX entry does about signals has no Windows form: a write to a
// pipe whose reader has gone, or to a full disk, fails with an error and
// raises nothing, so there is nothing to ignore.
#include <fcntl.h>
#include <io.h>

#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "cli/entry.hpp"
#include "cli/report.hpp"
#include "intake/wtf8.hpp"

namespace {

// The files the run opens must never become standard input, output or error:
// a descriptor among 0 to 2 that has no handle at start is opened on NUL,
// which takes the lowest free number. A line written to a standard error that
// had none is then lost, as it would have been.
void occupy_standard_descriptors() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) != -1) continue;
        if (::_wopen(L"NUL", _O_RDWR | _O_BINARY | _O_NOINHERIT) < 0) return;  // the run goes on
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // In text mode, the C runtime would write the line feed that ends the
    // failure line as CR LF: in binary mode the line is the same bytes as
    // on every other system.
    ::_setmode(2, _O_BINARY);
    // Without even the reserve, no failure could be reported once under way.
    if (!upverify::hold_memory_reserve()) return upverify::report_out_of_memory();
    occupy_standard_descriptors();

    // Each argument's UTF-16 code units as WTF-8, so that every name
    // Windows can give, even one with a lone surrogate, reaches the file
    // reader as bytes that turn back into the same name.
    std::vector<std::string> arguments;
    std::vector<const char*> command_line;
    try {
        const std::size_t count = argc > 0 ? static_cast<std::size_t>(argc) : 0;
        arguments.reserve(count);
        command_line.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            arguments.push_back(upverify::wtf8::from_utf16(reinterpret_cast<const char16_t*>(argv[i])));
            command_line.push_back(arguments.back().c_str());
        }
    } catch (const std::bad_alloc&) {
        return upverify::report_out_of_memory();
    }
    return upverify::run_and_report(std::span<const char* const>(command_line));
}

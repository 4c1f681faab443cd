// SPDX-License-Identifier: ISC
// The process entry: one run, then exit status 0 in silence or the failure
// line and exit status 1.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <new>
#include <span>

#include "cli/report.hpp"
#include "run/command_line.hpp"

namespace {

// A failed write of the failure line must not end the process by signal: not
// to a pipe whose reader has gone (SIGPIPE), nor to a file at the file-size
// limit (SIGXFSZ). Both are ignored for the whole life of the process, from
// before main; the write then fails, the line is lost or cut short, and the
// exit status is 1 all the same.
[[gnu::constructor]] void ignore_failed_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// The files the run opens must never become standard input, output or error:
// a descriptor among 0 to 2 that is closed at start is opened on /dev/null,
// which takes the lowest free number. A line written to a standard error that
// was closed is then lost, as it would have been.
void occupy_standard_descriptors() noexcept {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int null;
        do {
            null = ::open("/dev/null", O_RDWR | O_NOCTTY);
        } while (null < 0 && errno == EINTR);
        if (null < 0) return;  // nothing more can be done; the run goes on
    }
}

}  // namespace

int main(int argc, char** argv) {
    occupy_standard_descriptors();
    const std::span<const char* const> command_line(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    try {
        const auto outcome = upverify::run_command_line(command_line);
        if (outcome) return 0;
        return upverify::report_failure(outcome.error());
    } catch (const std::bad_alloc&) {
        // Memory ran out while the run held its values.
        return upverify::report_failure(upverify::FileError{upverify::FileError::KindOnly{upverify::ErrorKind::OutOfMemory}});
    }
}

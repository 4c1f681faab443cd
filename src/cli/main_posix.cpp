// SPDX-License-Identifier: ISC
// The process entry on POSIX systems: the signals a failed write would
// raise, the standard descriptors, then the run.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <span>

#include "cli/entry.hpp"
#include "cli/report.hpp"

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
    // Without even the reserve, no failure could be reported once under way.
    if (!upverify::hold_memory_reserve()) return upverify::report_out_of_memory();
    occupy_standard_descriptors();
    const std::span<const char* const> command_line(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    return upverify::run_and_report(command_line);
}

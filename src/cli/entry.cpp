// SPDX-License-Identifier: ISC
// The process entry: one run, then exit status 0 in silence or the failure
// line and exit status 1.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>

#include "cli/report.hpp"
#include "cli/command_line.hpp"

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

// Memory held back for the run's end when memory runs out. An allocation
// that fails throws std::bad_alloc, and the C++ runtime must allocate the
// exception it throws: with the heap exhausted it takes it from an emergency
// pool, but that pool is itself allocated before main and is missing when
// memory was short even then, and the runtime then aborts. So the first
// allocation that fails gives this reserve back before bad_alloc is thrown:
// the exception, the unwinding and the failure line find memory, and the run
// ends with the out-of-memory failure and status 1, never by a signal.
constexpr std::size_t kReserve = 4 * 1024;
void* reserve = nullptr;

void release_reserve_and_throw() {
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);  // a later failure throws at once
    throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
    // Without even the reserve, no failure could be reported once under way.
    reserve = std::malloc(kReserve);
    if (reserve == nullptr) return upverify::report_out_of_memory();
    std::set_new_handler(release_reserve_and_throw);

    occupy_standard_descriptors();
    const std::span<const char* const> command_line(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    try {
        const auto outcome = upverify::run_command_line(command_line);
        if (outcome) return 0;
        return upverify::report_failure(outcome.error());
    } catch (const std::bad_alloc&) {
        // Memory ran out while the run held its values.
        return upverify::report_out_of_memory();
    }
}

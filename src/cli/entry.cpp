// The process entry: one run, then exit status 0 in silence or the failure
// line and exit status 1.
#include <csignal>
#include <cstddef>
#include <new>
#include <span>

#include "upverify/failure.hpp"
#include "upverify/run.hpp"

namespace {

// A failure line written to a pipe whose reader has gone must not end the
// process by signal, so SIGPIPE is ignored for the whole life of the process,
// from before main.
[[gnu::constructor]] void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace

int main(int argc, char** argv) {
    const std::span<const char* const> command_line(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    try {
        const auto outcome = upverify::main(command_line);
        if (outcome) return 0;
        return upverify::report_failure(outcome.error());
    } catch (const std::bad_alloc&) {
        // Memory ran out while the run held its values.
        return upverify::report_failure(upverify::FileError{upverify::FileError::KindOnly{upverify::ErrorKind::OutOfMemory}});
    }
}

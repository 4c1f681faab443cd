// The failure line on standard error.
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "upverify/failure.hpp"

namespace upverify {

namespace {

// Writes all of `text` to descriptor 2. A write interrupted by a signal is
// repeated and a partial write continued; any other failure, or a write that
// takes nothing, ends the attempt without a word. A closed descriptor fails
// with EBADF and so counts as written.
void write_to_stderr(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int report_failure(const Failure& failure) noexcept {
    try {
        std::string line = "Error: ";
        line += render_failure(failure);
        line += '\n';
        write_to_stderr(line);
    } catch (const std::bad_alloc&) {
        // Too little memory to build the line: say so in the form a file
        // buffer that cannot be had would take.
        write_to_stderr("Error: Simple { kind: OutOfMemory }\n");
    }
    return 1;
}

}  // namespace upverify

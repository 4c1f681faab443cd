// SPDX-License-Identifier: ISC
// The failure line on standard error.
#include "cli/report.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "failure/render.hpp"

namespace upverify {

namespace {

// Writes all of `text` to descriptor 2. A write interrupted by a signal is
// repeated and a partial write continued; any other failure, or a write that
// takes nothing, ends the attempt without a word. A closed descriptor fails
// with EBADF and so counts as written.
// Gives false when the attempt has ended.
bool write_to_stderr(std::string_view text) noexcept {
    // At most 1 MiB a call, a count every system's write takes (the Windows
    // C runtime's counts in an unsigned int); the line's pieces are smaller.
    constexpr std::size_t kMaxWrite = std::size_t{1} << 20;
    while (!text.empty()) {
        const auto count = static_cast<unsigned>(std::min(text.size(), kMaxWrite));
        const ssize_t n = ::write(STDERR_FILENO, text.data(), count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The line goes out in pieces of at most a few tens of KiB; after a failed
// write nothing more is tried.
class ToStandardError final : public render::Spill {
public:
    void take(std::string& pending) override {
        if (!stopped_) stopped_ = !write_to_stderr(pending);
        started_ = true;
        pending.clear();
    }
    bool started() const noexcept { return started_; }

private:
    bool stopped_ = false;
    bool started_ = false;
};

}  // namespace

int report_out_of_memory() noexcept {
    if (write_to_stderr("Error: ") && write_to_stderr(render::kOutOfMemory)) write_to_stderr("\n");
    return 1;
}

int report_failure(const Failure& failure) noexcept {
    ToStandardError out;
    try {
        std::string line = "Error: ";
        render::render_into(line, failure, &out);
        line += '\n';
        out.take(line);
    } catch (const std::bad_alloc&) {
        // Too little memory even for a piece of the line: say so in the form
        // a file buffer that cannot be had would take, unless part of the
        // line is out already.
        if (!out.started()) report_out_of_memory();
    }
    return 1;
}

}  // namespace upverify

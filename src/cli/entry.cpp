// SPDX-License-Identifier: ISC
// The process entry: one run, then exit status 0 in silence or the failure
// line and exit status 1.
#include "cli/entry.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "cli/command_line.hpp"
#include "cli/report.hpp"

namespace upverify {

namespace {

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

bool hold_memory_reserve() noexcept {
    reserve = std::malloc(kReserve);
    if (reserve == nullptr) return false;
    std::set_new_handler(release_reserve_and_throw);
    return true;
}

int run_and_report(std::span<const char* const> command_line) noexcept {
    try {
        const auto outcome = run_command_line(command_line);
        if (outcome) return 0;
        return report_failure(outcome.error());
    } catch (const std::bad_alloc&) {
        // Memory ran out while the run held its values.
        return report_out_of_memory();
    }
}

}  // namespace upverify

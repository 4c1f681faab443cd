// SPDX-License-Identifier: ISC
// The process entry's run, the same on every system; the entry function of
// each system (main_posix.cpp, main_windows.cpp) prepares the process and
// hands the command line over.
#pragma once

#include <span>

namespace upverify {

// Holds back a little memory for the run's end, and has the first
// allocation that fails give it back before std::bad_alloc is thrown, so
// that the exception, the unwinding and the failure line find memory even
// when the heap is exhausted. False when not even the reserve can be had.
bool hold_memory_reserve() noexcept;

// One run of `command_line` (entry 0 the program's name, then the
// arguments' bytes): exit status 0 in silence, or the failure line and
// status 1, memory that runs out during the run included.
int run_and_report(std::span<const char* const> command_line) noexcept;

}  // namespace upverify

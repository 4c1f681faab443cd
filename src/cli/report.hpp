// SPDX-License-Identifier: ISC
// The failure line: the command's only output.
#pragma once

#include "upverify/failure.hpp"

namespace upverify {

// Writes "Error: ", the rendering and a line feed to standard error with
// write(2), unbuffered, in pieces of a few tens of KiB, and gives the exit
// status 1. A write interrupted by a signal is repeated and a partial one
// continued; a failed or empty write ends the attempt silently, and a closed
// standard error counts as written. SIGPIPE and SIGXFSZ must be ignored, so
// that a reader that has gone or a file at the file-size limit does not end
// the process by signal.
int report_failure(const Failure& failure) noexcept;

// The out-of-memory failure's line, written without allocating anything, and
// the exit status 1; for when not even the failure's rendering can be had.
int report_out_of_memory() noexcept;

}  // namespace upverify

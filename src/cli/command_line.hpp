// SPDX-License-Identifier: ISC
// A run of the command line `upverify KEY FILE SIG`: the arguments taken,
// then the files they name verified.
#pragma once

#include <expected>
#include <span>

#include "upverify/upverify.hpp"

namespace upverify {

// Entry 0 of `command_line` is the program's name and is discarded; then the
// key argument, the data file path and the signature file path, and nothing
// more. A missing argument, or a fourth whatever it holds, fails before any
// input is examined. Then as verify_files. Writes nothing.
std::expected<Verified, Failure> run_command_line(std::span<const char* const> command_line);

}  // namespace upverify

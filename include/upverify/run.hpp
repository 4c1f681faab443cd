// One verification run over a command line: upverify KEY FILE SIG.
#pragma once

#include <expected>
#include <span>

#include "upverify/failure.hpp"

namespace upverify {

// Runs the twelve steps once, in their fixed order, over `command_line`
// (entry 0 is the program's name and is discarded; then the key argument, the
// data file path and the signature file path, and nothing more). Success
// exactly for a valid prehashed signature; otherwise the first failure. Writes
// nothing.
std::expected<void, Failure> main(std::span<const char* const> command_line);

}  // namespace upverify

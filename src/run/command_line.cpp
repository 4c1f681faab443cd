// SPDX-License-Identifier: ISC
// Steps 1 and 2: the three positional arguments, and no fourth.
#include "run/command_line.hpp"

namespace upverify {

std::expected<Verified, Failure> run_command_line(std::span<const char* const> command_line) {
    // Entries are positional; one that begins with a hyphen is an ordinary
    // argument. Entry 0, the program's name, is discarded (a command line may
    // lack even that).
    const auto positional = command_line.empty() ? command_line : command_line.subspan(1);
    const auto fail = [](const char* message) { return std::unexpected(Failure{Message{message}}); };
    if (positional.size() < 1) return fail("missing public key");
    if (positional.size() < 2) return fail("missing file");
    if (positional.size() < 3) return fail("missing signature");
    if (positional.size() > 3) return fail("too many arguments");
    return verify_files(positional[0], positional[1], positional[2]);
}

}  // namespace upverify

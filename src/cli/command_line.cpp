// SPDX-License-Identifier: ISC
// The arguments: three positional ones, and no fourth.
#include "cli/command_line.hpp"

#include "failure/failures.hpp"

namespace upverify {

std::expected<Verified, Failure> run_command_line(std::span<const char* const> command_line) {
    // Entries are positional; one that begins with a hyphen is an ordinary
    // argument. Entry 0, the program's name, is discarded (a command line may
    // lack even that).
    using failures::Input;
    const auto positional = command_line.empty() ? command_line : command_line.subspan(1);
    if (positional.size() < 1) return std::unexpected(failures::missing(Input::PublicKey));
    if (positional.size() < 2) return std::unexpected(failures::missing(Input::File));
    if (positional.size() < 3) return std::unexpected(failures::missing(Input::Signature));
    if (positional.size() > 3) return std::unexpected(failures::too_many_arguments());
    return verify_files(positional[0], positional[1], positional[2]);
}

}  // namespace upverify

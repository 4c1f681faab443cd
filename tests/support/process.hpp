// SPDX-License-Identifier: ISC
// Runs the built upverify binary and collects what the user sees. On POSIX
// systems by fork and exec (process.cpp), on Windows by CreateProcessW
// (process_windows.cpp), which takes what the POSIX systems alone have (the
// limits, another user, the emulator's settings) as an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace upverify::test {

struct Outcome {
    int exit_status = -1;  // -1 when the process ended by a signal
    int signal = 0;        // the signal that ended it, else 0
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
};

enum class StandardError {
    Captured,    // a pipe that is read to its end
    Closed,      // descriptor 2 is not open
    ReaderGone,  // a pipe whose read end is already closed
    File,        // the regular file Launch::error_file, created or emptied first
};

// The upverify binary the tests run: UPVERIFY_TEST_BINARY from the
// environment when it is set and not empty (so that the command's tests can
// be run against another build of it, such as the fully static one), else
// the one built with the tests.
const char* upverify_binary();

// Runs the binary with `arguments` after the program name; with
// `with_program_name` false the command line is empty, not even entry 0.
Outcome run_upverify(const std::vector<std::string>& arguments,
                     StandardError standard_error = StandardError::Captured,
                     bool with_program_name = true);

// The upverify binary built without sanitizers, for runs that a sanitizer
// runtime would get in the way of: under an address-space limit (its shadow
// memory alone exceeds any) and with a preloaded library interposing system
// calls. In a build without sanitizers it is the binary itself.
inline constexpr const char* kPlainBinary = UPVERIFY_PLAIN_BINARY;
// The fault shim for LD_PRELOAD (support/fault_shim.c).
inline constexpr const char* kFaultShim = UPVERIFY_FAULT_SHIM;

struct User {
    std::uint32_t uid;
    std::uint32_t gid;
};

// One run of a binary: the run above, and what may differ from it.
struct Launch {
    std::vector<std::string> arguments = {};
    const char* binary = upverify_binary();
    StandardError standard_error = StandardError::Captured;
    std::vector<std::string> environment = {};  // NAME=value entries; none by default
    std::optional<User> as_user = {};           // run with this user's ids alone (needs root)
    std::optional<std::uint64_t> address_space = {};  // RLIMIT_AS for the run, in bytes
    std::optional<std::uint64_t> file_size = {};      // RLIMIT_FSIZE for the run, in bytes
    std::string error_file = {};                // with StandardError::File
    bool close_input_and_output = false;        // descriptors 0 and 1 closed too; nothing is captured
};

Outcome run(const Launch& launch);

// Whether the system can give `arguments` to a program as they are: on
// Windows, whose command line is UTF-16 and at most 32767 code units long,
// only bytes that are WTF-8 can (src/intake/wtf8.hpp), and only so many; on
// POSIX systems any bytes without a zero byte.
bool can_pass(const std::vector<std::string>& arguments);

// The exit status of a child that could not be set up or started.
inline constexpr int kNotStarted = 127;

// The emulator that runs the build's programs, as CMake runs them
// (CMAKE_CROSSCOMPILING_EMULATOR: qemu-user for another processor, or for
// this one pretending to be an older one); empty when they run directly.
// A program the tests start is started through it: the machine may have no
// handler that runs a foreign binary by itself. The emulator takes the
// Launch's environment as its -E settings, so that it reaches the program
// and not the emulator (a preloaded library is the program's).
const std::vector<std::string>& emulator();

// The command line for a shell that runs `program` with `arguments`, through
// the emulator if there is one; each word quoted.
std::string shell_command(const std::string& program, const std::vector<std::string>& arguments);

// Why a test cannot run under the emulator, for GTEST_SKIP: qemu-user does
// not apply the address-space limits to its guest (RLIMIT_AS, RLIMIT_DATA,
// RLIMIT_STACK), cannot start a program with an empty command line, and
// runs threads of its own that a trace of the process would show.
#define UPVERIFY_SKIP_UNDER_EMULATOR(why)                                              \
    do {                                                                               \
        if (!::upverify::test::emulator().empty()) GTEST_SKIP() << "under the emulator: " << (why); \
    } while (0)

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// Runs the built upverify binary and collects what the user sees.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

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
    uid_t uid;
    gid_t gid;
};

// One run of a binary: the run above, and what may differ from it.
struct Launch {
    std::vector<std::string> arguments = {};
    const char* binary = upverify_binary();
    StandardError standard_error = StandardError::Captured;
    std::vector<std::string> environment = {};  // NAME=value entries; none by default
    std::optional<User> as_user = {};           // run with this user's ids alone (needs root)
    std::optional<rlim_t> address_space = {};   // RLIMIT_AS for the run, in bytes
    std::optional<rlim_t> file_size = {};       // RLIMIT_FSIZE for the run, in bytes
    std::string error_file = {};                // with StandardError::File
    bool close_input_and_output = false;        // descriptors 0 and 1 closed too; nothing is captured
};

Outcome run(const Launch& launch);

// The exit status of a child that could not be set up or started.
inline constexpr int kNotStarted = 127;

}  // namespace upverify::test

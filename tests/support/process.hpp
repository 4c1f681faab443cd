// Runs the built upverify binary and collects what the user sees.
#pragma once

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
};

// Runs the binary with `arguments` after the program name; with
// `with_program_name` false the command line is empty, not even entry 0.
Outcome run_upverify(const std::vector<std::string>& arguments,
                     StandardError standard_error = StandardError::Captured,
                     bool with_program_name = true);

}  // namespace upverify::test

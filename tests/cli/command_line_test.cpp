// SPDX-License-Identifier: ISC
// The command line as a user meets it where a case in tests/vectors/cli.json
// cannot say it: no program name, and standard error closed or unread.
#include <gtest/gtest.h>

#include "support/process.hpp"

namespace upverify::test {
namespace {

TEST(CommandLine, AnEmptyCommandLineIsMissingThePublicKey) {
    UPVERIFY_SKIP_UNDER_EMULATOR("it cannot start a program with an empty command line");
    const Outcome o = run_upverify({}, StandardError::Captured, /*with_program_name=*/false);
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, "Error: \"missing public key\"\n");
    EXPECT_EQ(o.out, "");
}

TEST(CommandLine, AClosedStandardErrorStillGivesExitStatusOne) {
    const Outcome o = run_upverify({}, StandardError::Closed);
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.out, "");
}

TEST(CommandLine, AStandardErrorPipeWithoutReaderDoesNotKillTheProcess) {
    const Outcome o = run_upverify({"k", "f"}, StandardError::ReaderGone);
    EXPECT_EQ(o.signal, 0) << "ended by a signal";
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace upverify::test

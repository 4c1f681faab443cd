// The command line as a user meets it: arguments, exit status, the failure line.
#include <gtest/gtest.h>

#include <cctype>

#include "support/process.hpp"

namespace upverify::test {
namespace {

struct ArgumentCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* failure_line;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.what; }

class ArgumentCases : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentCases, ReportsTheFirstArgumentProblem) {
    const ArgumentCase& c = GetParam();
    const Outcome o = run_upverify(c.arguments);
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, c.failure_line);
    EXPECT_EQ(o.out, "");
}

// Nothing names a real file, and the key is no Base64: the argument checks
// come before anything is decoded or opened.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ArgumentCases,
    ::testing::Values(
        ArgumentCase{"none", {}, "Error: \"missing public key\"\n"},
        ArgumentCase{"key only", {"not base64!"}, "Error: \"missing file\"\n"},
        ArgumentCase{"an empty key only", {""}, "Error: \"missing file\"\n"},
        ArgumentCase{"an option-like key only", {"--help"}, "Error: \"missing file\"\n"},
        ArgumentCase{"key and file", {"k", "/no/such/file"}, "Error: \"missing signature\"\n"},
        ArgumentCase{"two empty", {"", ""}, "Error: \"missing signature\"\n"},
        ArgumentCase{"an empty fourth", {"k", "f", "s", ""}, "Error: \"too many arguments\"\n"},
        ArgumentCase{"a fourth option", {"-", "-", "-", "-v"}, "Error: \"too many arguments\"\n"},
        ArgumentCase{"five", {"k", "f", "s", "x", "y"}, "Error: \"too many arguments\"\n"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& param) {
        std::string name;
        for (char ch : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(CommandLine, AnEmptyCommandLineIsMissingThePublicKey) {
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

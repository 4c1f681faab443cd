// SPDX-License-Identifier: ISC
// The command over the cases of tests/vectors/cli.json, one test per case,
// and the file itself, which is exactly what its generator makes.
#include <gtest/gtest.h>

#include "support/files.hpp"
#include "support/process.hpp"
#include "support/vectors.hpp"

namespace upverify::test {
namespace {

class Cli : public ::testing::TestWithParam<CliCase> {};

TEST_P(Cli, RunsAsTheCaseSays) {
    const CliCase& c = GetParam();
    SCOPED_TRACE(c.description);
    TempDir dir;
    const std::vector<std::string> arguments = c.arguments_in(dir.path());
    if (!can_pass(arguments)) GTEST_SKIP() << "an argument that is no WTF-8 cannot be given on Windows";
    c.make_files_in(dir);
    const Outcome o = run_upverify(arguments);
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.exit_status, c.exit_status);
    EXPECT_EQ(o.err, c.standard_error);
    EXPECT_EQ(o.out, "");
}

INSTANTIATE_TEST_SUITE_P(Vectors, Cli, ::testing::ValuesIn(load_cli_cases()),
                         [](const ::testing::TestParamInfo<CliCase>& param) { return param.param.id; });

TEST(CliVectors, AreWhatTheGeneratorMakes) {
    EXPECT_EQ(difference_from_generator(UPVERIFY_CLI_VECTOR_GENERATOR, "cli.json"), "");
}

}  // namespace
}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// The command over the cases of tests/vectors/cli.json, one test per case,
// and the file itself, which is exactly what its generator makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

// The line of `text` that holds byte `offset`.
std::string_view line_at(std::string_view text, std::size_t offset) {
    const std::size_t from = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;  // npos + 1 is 0
    return text.substr(from, text.find('\n', from) - from);
}

TEST(CliVectors, AreWhatTheGeneratorMakes) {
    TempDir dir;
    const std::string path = dir.path() + "/cli.json";
    ASSERT_EQ(run(Launch{.arguments = {path}, .binary = UPVERIFY_CLI_VECTOR_GENERATOR}).exit_status, 0);
    const std::string made = read_whole(path);
    const std::string committed = read_vector_file("cli.json");
    if (made == committed) return;
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(made.begin(), made.end(), committed.begin(), committed.end()).first - made.begin());
    ADD_FAILURE() << "tests/vectors/cli.json is not what the generator makes, from line "
                  << 1 + std::count(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(at), '\n')
                  << "\n  committed: " << line_at(committed, at) << "\n  generated: " << line_at(made, at);
}

}  // namespace
}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// The shipped example verifies, and is exactly what its generator makes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/files.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

const std::string kExamples = UPVERIFY_EXAMPLES_DIR;

TEST(Example, Verifies) {
    std::string key = read_whole(kExamples + "/update.pub");
    while (!key.empty() && key.back() == '\n') key.pop_back();  // as "$(cat update.pub)" gives it
    const Outcome o = run_upverify({key, kExamples + "/update.bin", kExamples + "/update.bin.sig"});
    EXPECT_EQ(o.exit_status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
}

TEST(Example, IsWhatTheGeneratorMakes) {
    TempDir dir;
    ASSERT_EQ(run(Launch{.arguments = {dir.path()}, .binary = UPVERIFY_EXAMPLE_GENERATOR}).exit_status, 0);
    for (const char* name : {"update.bin", "minisign.pub", "update.pub", "update.bin.minisig", "update.bin.sig"}) {
        EXPECT_EQ(read_whole(dir.path() + "/" + name), read_whole(kExamples + "/" + name)) << name;
    }
}

}  // namespace
}  // namespace upverify::test

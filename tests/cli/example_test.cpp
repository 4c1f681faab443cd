// The shipped example verifies, and is exactly what its generator makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/files.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

const std::string kExamples = UPVERIFY_EXAMPLES_DIR;

TEST(Example, Verifies) {
    std::string key = read(kExamples + "/update.pub");
    while (!key.empty() && key.back() == '\n') key.pop_back();  // as "$(cat update.pub)" gives it
    const Outcome o = run_upverify({key, kExamples + "/update.bin", kExamples + "/update.bin.sig"});
    EXPECT_EQ(o.exit_status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
}

TEST(Example, IsWhatTheGeneratorMakes) {
    TempDir dir;
    ASSERT_EQ(std::system((std::string(UPVERIFY_EXAMPLE_GENERATOR) + " " + dir.path()).c_str()), 0);
    for (const char* name : {"update.bin", "minisign.pub", "update.pub", "update.bin.minisig", "update.bin.sig"}) {
        EXPECT_EQ(read(dir.path() + "/" + name), read(kExamples + "/" + name)) << name;
    }
}

}  // namespace
}  // namespace upverify::test

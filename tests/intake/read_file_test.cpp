// SPDX-License-Identifier: ISC
// Reading whole files: the exact-size reserve, and buffers from the heap and
// from huge-page mappings alike (growth when the size is not known:
// read_file_fifo_test.cpp).
#include <gtest/gtest.h>

#include "intake/read_file.hpp"
#include "support/files.hpp"

namespace upverify {
namespace {

using test::as_string;

TEST(ReadFile, RegularFilesOfEverySizeClass) {
    test::TempDir dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{65537},
                             (std::size_t{2} << 20) - 1, std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
        const std::string content = test::pattern(size, 1);
        std::string name = "f";
        name += std::to_string(size);  // (GCC 12 at -O3 warns, wrongly, of "f" + std::to_string)
        const auto read = read_file(dir.write(name, content).c_str());
        ASSERT_TRUE(read.has_value()) << size;
        EXPECT_EQ(as_string(*read), content) << size;
    }
}

TEST(ReadFile, AMovedBufferKeepsItsContent) {
    test::TempDir dir;
    const std::string content = test::pattern(std::size_t{3} << 20, 3);
    auto read = read_file(dir.write("big", content).c_str());
    ASSERT_TRUE(read.has_value());
    ByteBuffer moved = std::move(*read);
    EXPECT_EQ(read->size(), 0u);
    EXPECT_EQ(as_string(moved), content);
    ByteBuffer assigned;
    assigned = std::move(moved);
    EXPECT_EQ(as_string(assigned), content);
}

}  // namespace
}  // namespace upverify

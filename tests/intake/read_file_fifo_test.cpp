// SPDX-License-Identifier: ISC
// Reading a file whose size is not known, a FIFO (POSIX systems only: a
// Windows file system has none).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "intake/read_file.hpp"
#include "support/files.hpp"

namespace upverify {
namespace {

using test::as_string;

TEST(ReadFile, GrowsWhenTheSizeIsNotKnown) {
    // A pipe has no size: the buffer starts empty and grows, from the heap
    // into a mapping and on as a mapping.
    test::TempDir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string content = test::pattern((std::size_t{9} << 20) + 12345, 2);
    std::thread writer([&] { dir.write("fifo", content); });
    const auto read = read_file(fifo.c_str());
    writer.join();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(as_string(*read), content);
}

}  // namespace
}  // namespace upverify

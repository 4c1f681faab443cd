// The key argument through the binary, where the case is too large for
// tests/vectors/cli.json: a fault in a key text near the size limit of one
// argument lists every byte.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

TEST(KeyArgument, ALargeFaultListsEveryByte) {
    // 90 000 decoded bytes: close to the largest single argument the system passes.
    std::string bytes(90000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 128);
    bytes.back() = '\xe2';
    std::string line = "Error: Utf8DecodeError { bytes: [";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    line += "], valid_up_to: 89999, error_len: None }\n";

    // The files do not exist: the key argument's faults come before they are opened.
    const Outcome o = run_upverify({base64(bytes), "/no/such/file", "/no/such/signature"});
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, line);
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace upverify::test

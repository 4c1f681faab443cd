// The signature file through the binary, where the case is too large for
// tests/vectors/cli.json: a megabyte that is not UTF-8 is listed byte for byte.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/minisign.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

TEST(SignatureFile, AMegabyteThatIsNotUtf8IsListedByteForByte) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 97);
    bytes[bytes.size() - 2] = '\xc3';  // a lead byte, then 0x00 where a continuation should be
    std::string line = "Error: Utf8DecodeError { bytes: [";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    line += "], valid_up_to: " + std::to_string(bytes.size() - 2) + ", error_len: 1 }\n";

    TempDir dir;
    const Outcome o = run_upverify({base64(key_text(KeyParts{})), dir.write("update.bin", "the update"),
                                    dir.write("update.bin.sig", base64(bytes))});
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, line);
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace upverify::test

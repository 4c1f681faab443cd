// The key argument through the binary: trimmed, decoded, checked as UTF-8.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

// Files that do not exist: the key argument's faults come before they are opened.
Outcome run_with_key(const std::string& key) { return run_upverify({key, "/no/such/file", "/no/such/signature"}); }

TEST(KeyArgument, Base64FaultsWithOffsetsAfterTrimming) {
    const std::pair<std::string, std::string> table[] = {
        {"=", "Error: InvalidByte(0, 61)\n"},
        {"  =", "Error: InvalidByte(0, 61)\n"},
        {"\xc2\xa0\xe3\x80\x80QUJD=\n", "Error: InvalidByte(4, 61)\n"},
        {"-", "Error: InvalidByte(0, 45)\n"},  // an option-like key is still the key
        {"QUJDQ", "Error: InvalidLength(5)\n"},
        {"QR==", "Error: InvalidLastSymbol(1, 82)\n"},
        {"QUJ", "Error: InvalidPadding\n"},
        {"\xff", "Error: InvalidByte(0, 255)\n"},
    };
    for (const auto& [key, line] : table) {
        const Outcome o = run_with_key(key);
        EXPECT_EQ(o.exit_status, 1) << key;
        EXPECT_EQ(o.err, line) << key;
        EXPECT_EQ(o.out, "") << key;
    }
}

TEST(KeyArgument, DecodedBytesThatAreNotUtf8) {
    const Outcome o = run_with_key(base64("a\xc3("));
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, "Error: Utf8DecodeError { bytes: [97, 195, 40], valid_up_to: 1, error_len: 1 }\n");
    EXPECT_EQ(o.out, "");
}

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

    const Outcome o = run_with_key(base64(bytes));
    EXPECT_EQ(o.exit_status, 1);
    EXPECT_EQ(o.err, line);
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// The library's entry points beyond the command's table of cases (which
// tests/run/entry_points_test.cpp runs through them): on success what was
// verified, and paths that no command line can hold.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/signer.hpp"
#include "support/verdict.hpp"
#include "intake/signature.hpp"
#include "upverify/upverify.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

class Library : public ::testing::Test {
protected:
    TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x31);
    const std::string content = "library payload \x00\x80\n"s;
    const std::span<const std::uint8_t> data = bytes_of(content);
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string signature_file_text =
        base64(signature_text(sign_minisign(key, data, "trusted comment: library"))) + "\n";
};

TEST_F(Library, ValidInputsGiveTheSignedCommentAndTheKeyId) {
    const Verified expected{"library", key.key_id};
    EXPECT_EQ(verify_files(key_argument, dir.write("d", content), dir.write("s", signature_file_text)), expected);
    EXPECT_EQ(verify_buffers(key_argument, data, signature_file_text), expected);

    // The comment is exactly the bytes after the prefix that the global
    // signature covers: inner and outer white space, tabs and text beyond
    // ASCII kept, the line terminator (CR LF included) left out.
    struct Case {
        const char* comment;
        const char* eol;
    };
    for (const Case c : {Case{"", "\n"}, Case{" timestamp:1767052800\tfile:update.bin ", "\r\n"},
                         Case{"version 2.1 \xc3\xa9t\xc3\xa9", "\n"}}) {
        SCOPED_TRACE(c.comment);
        const std::string signed_comment = std::string(kTrustedCommentPrefix) + c.comment;
        const std::string signature = base64(signature_text(sign_minisign(key, data, signed_comment), c.eol));
        const auto verified = verify_buffers(key_argument, data, signature);
        ASSERT_TRUE(verified.has_value()) << render_failure(verified.error());
        EXPECT_EQ(verified->trusted_comment, c.comment);
    }
}

TEST_F(Library, APathWithAZeroByteIsRefusedNotCut) {
    // "d\0x" would reach the OS as "d", a file that exists and verifies.
    const std::string data_path = dir.write("d", content);
    const std::string signature_path = dir.write("s", signature_file_text);
    const std::string refusal =
        "unavailable Custom { kind: InvalidInput, message: \"file name contained an unexpected NUL byte\" }";
    EXPECT_EQ(rendered(verify_files(key_argument, data_path + "\0x"s, signature_path)), refusal);
    EXPECT_EQ(rendered(verify_files(key_argument, data_path, signature_path + "\0x"s)), refusal);
    // Earlier steps still come first.
    EXPECT_EQ(rendered(verify_files("!", data_path + "\0"s, signature_path)),
              rendered(verify_files("!", data_path, signature_path)));
}

}  // namespace
}  // namespace upverify::test

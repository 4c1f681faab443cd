// SPDX-License-Identifier: ISC
// The library's entry points: the same verdicts and failures as the command,
// and on success what was verified.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"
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

    static std::string rendered(const std::expected<Verified, Failure>& outcome) {
        return outcome ? "valid" : render_failure(outcome.error());
    }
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

// Each case is handed to the command, to verify_files and to verify_buffers;
// all three must give the same failure.
TEST_F(Library, FailuresMatchTheCommand) {
    struct Case {
        const char* name;
        std::string key;
        std::string data;
        std::string signature;
    };
    std::string changed = content;
    changed[0] ^= 1;
    const std::vector<Case> cases = {
        {"key not Base64", "!", content, signature_file_text},
        {"no key line", base64("untrusted comment\n"), content, signature_file_text},
        {"signature file not UTF-8", key_argument, content, "\xff"},
        {"signature text not UTF-8", key_argument, content, base64("\xc3(")},
        {"signature text not Base64", key_argument, content, "a"},
        {"signature text malformed", key_argument, content, base64("one line\n")},
        {"data changed", key_argument, changed, signature_file_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data_path = dir.write("data", c.data);
        const std::string signature_path = dir.write("sig", c.signature);
        const Outcome command = run_upverify({c.key, data_path, signature_path});
        ASSERT_EQ(command.exit_status, 1);
        const std::string expected = command.err.substr(7, command.err.size() - 8);  // "Error: " ... "\n"
        EXPECT_EQ(rendered(verify_files(c.key, data_path, signature_path)), expected);
        EXPECT_EQ(rendered(verify_buffers(c.key, bytes_of(c.data), c.signature)), expected);
    }
}

TEST_F(Library, APathWithAZeroByteIsRefusedNotCut) {
    // "d\0x" would reach the OS as "d", a file that exists and verifies.
    const std::string data_path = dir.write("d", content);
    const std::string signature_path = dir.write("s", signature_file_text);
    const std::string refusal = "Custom { kind: InvalidInput, message: \"file name contained an unexpected NUL byte\" }";
    EXPECT_EQ(rendered(verify_files(key_argument, data_path + "\0x"s, signature_path)), refusal);
    EXPECT_EQ(rendered(verify_files(key_argument, data_path, signature_path + "\0x"s)), refusal);
    // Earlier steps still come first.
    EXPECT_EQ(rendered(verify_files("!", data_path + "\0"s, signature_path)),
              rendered(verify_files("!", data_path, signature_path)));
}

}  // namespace
}  // namespace upverify::test

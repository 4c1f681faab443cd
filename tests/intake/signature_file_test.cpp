// The signature file through the binary: read whole as text, then unwrapped.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/minisign.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

// Runs the command with a well-formed key and data file while the signature file varies, and
// compares the exact error line. The cases follow the order of the work: opening and reading the
// file, checking it as UTF-8, trimming and decoding the Base64, checking the decoded text as
// UTF-8, then splitting it into lines. The expected error therefore shows how far an input got.
class SignatureFile : public ::testing::Test {
protected:
    // Must stay declared before data, whose initializer writes into it: members are initialized in
    // order of declaration.
    TempDir dir;
    const std::string key = base64(key_text(KeyParts{}));
    const std::string data = dir.write("update.bin", "the update");
    const std::string text = signature_text(SignatureParts{});

    // For content that must fail: it checks the exit status and the empty standard output itself,
    // and leaves the error line to the caller.
    std::string outcome_for_content(const std::string& content) {
        const Outcome o = run_upverify({key, data, dir.write("update.bin.sig", content)});
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.out, "");
        return o.err;
    }
};

TEST_F(SignatureFile, FaultsOfReading) {
    const std::pair<std::string, std::string> table[] = {
        {dir.path() + "/missing.sig", R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })"},
        {"", R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })"},
        {dir.make_dir("a.sig"), R"(Os { code: 21, kind: IsADirectory, message: "Is a directory" })"},
        {dir.write("file", "x") + "/below", R"(Os { code: 20, kind: NotADirectory, message: "Not a directory" })"},
    };
    for (const auto& [path, rendering] : table) {
        const Outcome o = run_upverify({key, data, path});
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.err, "Error: " + rendering + "\n") << path;
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(SignatureFile, FaultsOfContent) {
    const std::string wrapped = base64(text);
    // Offsets count from the start of the trimmed content. The unwrapped text fails at 9 because
    // "untrusted" has nine letters and a space (32) follows. A line feed at 76 is inside the
    // Base64, where trimming does not reach.
    const std::pair<std::string, std::string> table[] = {
        // Not UTF-8: the reading fails, before any Base64 is looked at.
        {wrapped + "\xff", R"(Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })"},
        {"\xef\xbb\xbf" + wrapped, "InvalidByte(0, 239)"},  // a byte-order mark is not removed
        {text, "InvalidByte(9, 32)"},                        // the signature text itself, unwrapped
        {wrapped.substr(0, 76) + "\n" + wrapped.substr(76), "InvalidByte(76, 10)"},  // wrapped lines
        {base64("\xc3\x28"), "Utf8DecodeError { bytes: [195, 40], valid_up_to: 0, error_len: 1 }"},
        {"", "InvalidEncoding"},    // the empty text has no line
        {"\n \r\n", "InvalidEncoding"},
    };
    for (const auto& [content, rendering] : table) EXPECT_EQ(outcome_for_content(content), "Error: " + rendering + "\n");
}

TEST_F(SignatureFile, AMegabyteThatIsNotUtf8IsListedByteForByte) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 97);
    // The other bytes are below 97 and so ASCII, which makes this the first fault. A byte follows
    // it, so error_len is 1; a lead byte at the very end would give None.
    bytes[bytes.size() - 2] = '\xc3';  // a lead byte, then 0x00 where a continuation should be
    std::string line = "Error: Utf8DecodeError { bytes: [";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) line += ", ";
        // Without the cast, 0xC3 would print as -61 where char is signed, not as 195.
        line += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    line += "], valid_up_to: " + std::to_string(bytes.size() - 2) + ", error_len: 1 }\n";
    EXPECT_EQ(outcome_for_content(base64(bytes)), line);
}

TEST_F(SignatureFile, LineEndingsAndOuterWhiteSpaceDecodeAlike) {
    // The signature's bytes are zeros: decoding succeeds, verification refuses.
    for (const std::string& content : {base64(text), base64(signature_text(SignatureParts{}, "\r\n")),
                                       "\r\n  " + base64(text) + "\r\n\r\n"}) {
        // InvalidSignature is the proof of decoding: a text that could not be split into its
        // fields would give InvalidEncoding instead.
        EXPECT_EQ(outcome_for_content(content), "Error: InvalidSignature\n");
    }
}

}  // namespace
}  // namespace upverify::test

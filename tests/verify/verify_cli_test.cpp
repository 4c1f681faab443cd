// The whole command as a user runs it: a key, a data file and its signature.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

constexpr const char* kComment = "trusted comment: timestamp:1767052800\tfile:update.bin\thashed";

class Verify : public ::testing::Test {
protected:
    TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x11);
    const TestKeyPair other = TestKeyPair::from_byte(0x22);
    const std::string content = "update payload \x00\xff bytes as they are\n"s;
    const std::string data = dir.write("update.bin", content);
    const std::string key_argument = base64(key_text(key.key_parts()));

    std::string signature_file(const SignatureParts& parts, std::string_view eol = "\n") const {
        return dir.write("update.bin.sig", base64(signature_text(parts, eol)) + "\n");
    }
    SignatureParts good() const { return sign_minisign(key, bytes_of(content), kComment); }

    static void expect_valid(const Outcome& o) {
        EXPECT_EQ(o.exit_status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, "");
    }
    static void expect_failure(const Outcome& o, const std::string& rendering) {
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.err, "Error: " + rendering + "\n");
        EXPECT_EQ(o.out, "");
    }
};

TEST_F(Verify, AValidSignatureIsSilentSuccess) {
    expect_valid(run_upverify({key_argument, data, signature_file(good())}));
    // Line endings and white space around either envelope change nothing.
    expect_valid(run_upverify({key_argument, data, signature_file(good(), "\r\n")}));
    expect_valid(run_upverify({"\n " + base64(key_text(key.key_parts(), "\r\n")) + " \n", data,
                               dir.write("spaced.sig", "\r\n\t" + base64(signature_text(good())) + "\r\n\r\n")}));
    // A fifth line and anything after it are ignored.
    expect_valid(run_upverify({key_argument, data,
                               dir.write("five.sig", base64(signature_text(good()) + "anything\n\nelse"))}));
}

TEST_F(Verify, EdgesThatVerify) {
    const std::string empty = dir.write("empty.bin", "");
    expect_valid(run_upverify({key_argument, empty,
                               dir.write("empty.sig", base64(signature_text(sign_minisign(key, {}, kComment))))}));
    expect_valid(run_upverify(
        {key_argument, data, signature_file(sign_minisign(key, bytes_of(content), "trusted comment: "))}));
}

TEST_F(Verify, SignaturesThatDoNotHold) {
    SignatureParts changed_comment = good();
    changed_comment.trusted_comment.back() ^= 1;
    SignatureParts swapped = good();
    std::swap(swapped.signature, swapped.global_signature);
    const std::string changed_data = dir.write("changed.bin", "Update payload \x00\xff bytes as they are\n"s);

    expect_failure(run_upverify({key_argument, changed_data, signature_file(good())}), "InvalidSignature");
    expect_failure(run_upverify({key_argument, data, signature_file(changed_comment)}), "InvalidSignature");
    expect_failure(run_upverify({key_argument, data, signature_file(swapped)}), "InvalidSignature");
    expect_failure(run_upverify({key_argument, data, signature_file(sign_minisign(other, bytes_of(content), kComment))}),
                   "UnexpectedKeyId");
    expect_failure(
        run_upverify({key_argument, data, signature_file(sign_minisign(other, bytes_of(content), kComment, false))}),
        "UnexpectedKeyId");
    // A valid legacy signature of the data itself: refused all the same.
    expect_failure(
        run_upverify({key_argument, data, signature_file(sign_minisign(key, bytes_of(content), kComment, false))}),
        "UnexpectedAlgorithm");
}

TEST_F(Verify, TheDataFile) {
    const std::string sig = signature_file(good());
    expect_failure(run_upverify({key_argument, dir.make_dir("update.d"), sig}),
                   R"(Os { code: 21, kind: IsADirectory, message: "Is a directory" })");
    expect_failure(run_upverify({key_argument, dir.path() + "/missing.bin", sig}),
                   R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    expect_failure(run_upverify({key_argument, "", sig}),
                   R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    expect_failure(run_upverify({key_argument, data + "/below", sig}),
                   R"(Os { code: 20, kind: NotADirectory, message: "Not a directory" })");
    // Too long as a whole (it would name the data file), and in one name.
    std::string long_path = dir.path();
    while (long_path.size() <= 4096) long_path += "/.";
    expect_failure(run_upverify({key_argument, long_path + "/update.bin", sig}),
                   R"(Os { code: 36, kind: InvalidFilename, message: "File name too long" })");
    expect_failure(run_upverify({key_argument, dir.path() + "/" + std::string(256, 'n'), sig}),
                   R"(Os { code: 36, kind: InvalidFilename, message: "File name too long" })");
    const std::string loop = dir.path() + "/loop";
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    expect_failure(run_upverify({key_argument, loop, sig}),
                   R"(Os { code: 40, kind: FilesystemLoop, message: "Too many levels of symbolic links" })");
}

TEST_F(Verify, StepsTenToTwelveInOrder) {
    const std::string missing = dir.path() + "/missing.bin";
    const std::string other_key_signature = signature_file(sign_minisign(other, bytes_of(content), kComment));
    // The data file is read before the signature text is decoded and checked.
    expect_failure(run_upverify({key_argument, missing, other_key_signature}),
                   R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    const std::string undecodable = dir.write("short.sig", base64("untrusted comment\nRUQ=\n"));
    expect_failure(run_upverify({key_argument, missing, undecodable}),
                   R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })");
    // The signature text is decoded before it is checked: an unknown
    // algorithm under another key id is UnsupportedAlgorithm.
    SignatureParts unknown = sign_minisign(other, bytes_of(content), kComment);
    unknown.algorithm = {'E', 'E'};
    expect_failure(run_upverify({key_argument, data, signature_file(unknown)}), "UnsupportedAlgorithm");
}

}  // namespace
}  // namespace upverify::test

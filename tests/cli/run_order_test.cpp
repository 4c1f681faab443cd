// Which failure the binary reports when several inputs are bad: the earliest
// step's, in the fixed run order.
#include <gtest/gtest.h>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/minisign.hpp"
#include "support/process.hpp"

namespace upverify::test {
namespace {

// Gives the binary two or more bad inputs at once and reads the run order from which failure it
// reports. The fixture holds one good and several bad forms of the key, the data path and the
// signature file, each bad at a different step. Each expectation pairs a fault with a later one,
// so swapping two steps would change the line.
constexpr const char* kNotFound = "Error: Os { code: 2, kind: NotFound, message: \"No such file or directory\" }\n";

class RunOrder : public ::testing::Test {
protected:
    TempDir dir;
    const std::string good_key = base64(key_text(KeyParts{}));
    // The second line is there but does not decode. That shows only after the signature file has
    // been read and unwrapped, while a text without a second line is refused before.
    const std::string bad_key_line = base64("untrusted comment: x\nRWbad\n");
    const std::string no_key_line = base64("untrusted comment: nothing else\n");
    const std::string data = dir.write("update.bin", "the update");
    const std::string good_signature = dir.write("good.sig", base64(signature_text(SignatureParts{})) + "\n");
    const std::string not_base64 = dir.write("plain.sig", "not base64\n");
    const std::string bad_signature_text = dir.write("bad.sig", base64("untrusted comment: only one line\n"));
    // Only a path: nothing is written there.
    const std::string missing = dir.path() + "/missing";

    void expect(const std::vector<std::string>& arguments, const std::string& line) {
        const Outcome o = run_upverify(arguments);
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.err, line);
        EXPECT_EQ(o.out, "");
    }
};

// Together these fix the order: key envelope, presence of the key line, reading the signature
// file, its envelope, decoding the key line, the data file, and last the signature text.
TEST_F(RunOrder, TheEarliestFailingStepIsReported) {
    expect({"!!!!", data, missing}, "Error: InvalidByte(0, 33)\n");
    expect({no_key_line, data, missing}, "Error: \"configured updater public key is invalid\"\n");
    // Empty arguments count as given, so the key is decoded, to a text with no key line.
    expect({"", "", ""}, "Error: \"configured updater public key is invalid\"\n");
    expect({bad_key_line, data, missing}, kNotFound);
    // In "not base64" the first byte outside the alphabet is the space (32) at offset 3.
    expect({bad_key_line, data, not_base64}, "Error: InvalidByte(3, 32)\n");
    expect({bad_key_line, missing, good_signature}, "Error: InvalidEncoding\n");
    expect({good_key, missing, bad_signature_text}, kNotFound);
    expect({good_key, data, bad_signature_text}, "Error: InvalidEncoding\n");
    expect({good_key, data, ""}, kNotFound);
}

TEST_F(RunOrder, ArgumentsComeBeforeEverything) {
    expect({good_key, data, good_signature, ""}, "Error: \"too many arguments\"\n");
    expect({"!!!!", missing, missing, "x"}, "Error: \"too many arguments\"\n");
}

TEST_F(RunOrder, WhiteSpaceAroundTheKeyArgumentChangesNothing) {
    // The signature's bytes are zeros: it decodes and then does not verify.
    expect({good_key, data, good_signature}, "Error: InvalidSignature\n");
    // The last two bytes are U+00A0, so the trimming goes by code points and not only by ASCII
    // blanks.
    expect({" \t" + good_key + "\n\xc2\xa0", data, good_signature}, "Error: InvalidSignature\n");
    // A blank at the end of a path names another file.
    expect({good_key, data + " ", good_signature}, kNotFound);
}

}  // namespace
}  // namespace upverify::test

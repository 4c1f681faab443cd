// SPDX-License-Identifier: ISC
// Exit status 0 only after both signatures held: every failure kind, each made
// from a valid run by one change, ends in status 1 with its line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

// Runs the binary once on a valid key, data file and signature, then once for each way a run can
// fail, and compares the process outcome with the exact failure line. The fixture signs one small
// content and keeps both the parsed signature parts and the wrapped text, so a case can alter
// either and leave the rest valid. The case table writes its files while it is built, so all of
// them exist before the first run. The launches go through run, which yields the exit status, the
// signal and both output streams.
constexpr const char* kComment = "trusted comment: timestamp:1767052800\tfile:update.bin";

// Members are initialised in the order they are declared, and the later ones use the earlier: data
// and signature are written into dir, and good is made from key and content. Moving dir, key or
// content below their users would read them before they are constructed.
class NoFalseSuccess : public ::testing::Test {
protected:
    TempDir dir;
    // The two keys come from different bytes, so a signature by other fails on its key id before
    // any signature is checked.
    const TestKeyPair key = TestKeyPair::from_byte(0x6b);
    const TestKeyPair other = TestKeyPair::from_byte(0x7c);
    // The s suffix keeps the zero byte: the content is 16 bytes, where a plain C string would end
    // after the eleventh.
    const std::string content = "the update \x00\x01\xfe\xff\n"s;
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string data = dir.write("update.bin", content);
    const SignatureParts good = sign_minisign(key, bytes_of(content), kComment);
    // Kept without its line break, so that a case can cut the last padding character or append a
    // byte directly.
    const std::string wrapped = base64(signature_text(good));
    const std::string signature = dir.write("update.bin.sig", wrapped + "\n");

    // A signature file of its own for each case.
    std::string signature_file_holding(const std::string& text) {
        // The number rises before it is used, so the first file is case1.sig. The names must
        // differ because the whole table is built before anything runs: a reused name would
        // replace an earlier case's content.
        return dir.write("case" + std::to_string(++files_made_) + ".sig", text);
    }
    std::string signature_file(const SignatureParts& parts) {
        return signature_file_holding(base64(signature_text(parts)) + "\n");
    }

private:
    int files_made_ = 0;
};

TEST_F(NoFalseSuccess, EveryFailureKindEndsInStatusOne) {
    struct Case {
        const char* what;
        Launch launch;
        // The text between "Error: " and the line break.
        std::string rendering;
    };
    const auto args = [](std::vector<std::string> a) { return Launch{.arguments = std::move(a)}; };
    const std::string not_found = R"(Os { code: 2, kind: NotFound, message: "No such file or directory" })";
    // Sixteen times the 64 MiB of address space its case allows, so the content cannot be held in
    // memory. That case takes the plain binary, since an address sanitizer reserves far more than
    // 64 MiB for itself.
    const std::string huge = dir.write("huge.bin", "");
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);

    SignatureParts comment_changed = good;  // the signature holds, the global signature does not
    // Flipping the lowest bit turns the final n (0x6e) into o (0x6f), so the text is still one
    // valid line. The global signature covers the signature and this comment, the signature only
    // the data.
    comment_changed.trusted_comment.back() ^= 1;
    SignatureParts global_zero = good;  // likewise
    global_zero.global_signature = {};
    // Complete and consistent in itself, signed by the right key, but over other bytes than the
    // data file's.
    SignatureParts other_data = sign_minisign(key, bytes_of("other"), kComment);  // the global holds, the signature not
    SignatureParts neither = good;
    // The global signature covers these bytes too, so one flipped bit breaks both checks.
    neither.signature[0] ^= 1;
    SignatureParts unknown_algorithm = good;
    // Minisign knows Ed and ED; this is neither, so it is refused while the text is decoded.
    unknown_algorithm.algorithm = {'E', 'E'};
    const std::string separate_data = dir.write("other.bin", content + "x");

    // InvalidByte gives an offset and a byte value: the "!" (33) stands right after the key, at
    // key_argument.size(). In "QR==" the R (82) at offset 1 leaves bits set that no output byte
    // takes. UTF-8 is checked at two places with different errors: on the decoded key text, and on
    // the signature file as it is read, before its base64.
    const std::vector<Case> cases = {
        // Plain messages.
        {"no arguments", args({}), R"("missing public key")"},
        {"no file", args({key_argument}), R"("missing file")"},
        {"no signature", args({key_argument, data}), R"("missing signature")"},
        {"a fourth argument after three valid ones", args({key_argument, data, signature, ""}),
         R"("too many arguments")"},
        {"no key line", args({base64("untrusted comment: no key\n"), data, signature}),
         R"("configured updater public key is invalid")"},
        // Base64 envelopes.
        {"a byte after the key", args({key_argument + "!", data, signature}),
         "InvalidByte(" + std::to_string(key_argument.size()) + ", 33)"},
        {"a lone symbol after groups of four", args({key_argument, data, signature_file_holding("QUJDQ\n")}),
         "InvalidLength(5)"},
        {"a last symbol with stray bits", args({"QR==", data, signature}), "InvalidLastSymbol(1, 82)"},
        {"padding missing", args({key_argument, data, signature_file_holding(wrapped.substr(0, wrapped.size() - 1))}),
         "InvalidPadding"},
        {"a key text that is not UTF-8", args({base64("\xc3("), data, signature}),
         "Utf8DecodeError { bytes: [195, 40], valid_up_to: 0, error_len: 1 }"},
        // Files.
        {"no data file", args({key_argument, dir.path() + "/missing.bin", signature}), not_found},
        {"no signature file", args({key_argument, data, dir.path() + "/missing.sig"}), not_found},
        {"a signature file that is not UTF-8", args({key_argument, data, signature_file_holding(wrapped + "\xff")}),
         R"(Custom { kind: InvalidData, message: "stream did not contain valid UTF-8" })"},
        {"a data file too large for the address space",
         Launch{.arguments = {key_argument, huge, signature}, .binary = kPlainBinary, .address_space = rlim_t{64} << 20},
         "Simple { kind: OutOfMemory }"},
        // Minisign texts and the verification.
        {"a key line that does not decode", args({base64("untrusted comment\nRWbad\n"), data, signature}),
         "InvalidEncoding"},
        {"a signature text of one line", args({key_argument, data, signature_file_holding(base64("one line\n"))}),
         "InvalidEncoding"},
        {"an unknown algorithm", args({key_argument, data, signature_file(unknown_algorithm)}),
         "UnsupportedAlgorithm"},
        {"another key's signature",
         args({key_argument, data, signature_file(sign_minisign(other, bytes_of(content), kComment))}),
         "UnexpectedKeyId"},
        {"a valid legacy signature",
         args({key_argument, data, signature_file(sign_minisign(key, bytes_of(content), kComment, false))}),
         "UnexpectedAlgorithm"},
        {"the signature holds, the global signature not (comment changed)",
         args({key_argument, data, signature_file(comment_changed)}), "InvalidSignature"},
        {"the signature holds, the global signature not (zero)", args({key_argument, data, signature_file(global_zero)}),
         "InvalidSignature"},
        {"the global signature holds, the signature not (other data)",
         args({key_argument, data, signature_file(other_data)}), "InvalidSignature"},
        {"the global signature holds, the signature not (data changed)", args({key_argument, separate_data, signature}),
         "InvalidSignature"},
        {"neither holds", args({key_argument, data, signature_file(neither)}), "InvalidSignature"},
    };

    // The unchanged run verifies: each case fails by its one change.
    const Outcome valid = run(args({key_argument, data, signature}));
    // Without this control, a fault in the fixture could make the cases fail for a reason of its
    // own.
    EXPECT_EQ(valid.exit_status, 0);
    EXPECT_EQ(valid.err, "");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.launch);
        // A process killed by a signal did not exit with a status, so a crash must not count as a
        // refusal.
        EXPECT_EQ(o.signal, 0);
        EXPECT_EQ(o.exit_status, 1);
        // Compares the whole of standard error, so a second line or a missing line break fails
        // too.
        EXPECT_EQ(o.err, "Error: " + c.rendering + "\n");
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
}  // namespace upverify::test

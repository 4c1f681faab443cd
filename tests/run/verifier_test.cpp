// SPDX-License-Identifier: ISC
// The streaming verifier against the whole-buffer entry point: fed the same
// bytes in pieces of any size, the same verdict; failures that need no data
// come at the start; a verifier is for one verification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/signer.hpp"
#include "upverify/upverify.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

std::string rendered(const std::expected<Verified, Failure>& verdict) {
    return verdict ? "valid: " + verdict->trusted_comment : render_failure(verdict.error());
}

// The verdict of a Verifier fed `data` in pieces of the sizes in `pieces`,
// taken in turn and again from the start until the data runs out (one piece
// of everything when `pieces` is empty).
std::expected<Verified, Failure> streamed(std::string_view key, std::string_view signature, std::string_view data,
                                          const std::vector<std::size_t>& pieces) {
    Verifier verifier(key, signature);
    std::size_t at = 0;
    for (std::size_t i = 0; at < data.size(); ++i) {
        const std::size_t n = pieces.empty() ? data.size() : std::min(pieces[i % pieces.size()], data.size() - at);
        verifier.update(bytes_of(data.substr(at, n)));
        at += n;
    }
    return std::move(verifier).finish();
}

class Streaming : public ::testing::Test {
protected:
    const TestKeyPair key = TestKeyPair::from_byte(0x61);
    const TestKeyPair other = TestKeyPair::from_byte(0x62);
    const std::string data = pattern(70001, 9);
    const std::string key_argument = base64(key_text(key.key_parts()));
    const std::string comment = "trusted comment: version:7\tstreamed";
    const SignatureParts good = sign_minisign(key, bytes_of(data), comment);

    static std::string file_text(const SignatureParts& parts) { return base64(signature_text(parts)) + "\n"; }
};

TEST_F(Streaming, GivesWhatVerifyBuffersGivesInPiecesOfAnySize) {
    SignatureParts legacy = sign_minisign(key, bytes_of(data), comment, /*prehashed=*/false);
    SignatureParts changed_comment = good;
    changed_comment.trusted_comment += "!";
    SignatureParts unsupported = good;
    unsupported.algorithm = {'E', 'e'};
    KeyParts bad_algorithm_key = key.key_parts();
    bad_algorithm_key.algorithm = {'E', 'a'};  // still a line beginning "RW"
    std::string changed_data = data;
    changed_data[data.size() / 2] ^= 0x40;

    struct Case {
        const char* what;
        std::string key;
        std::string signature;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"valid", key_argument, file_text(good), data},
        {"valid, empty data", key_argument, file_text(sign_minisign(key, {}, comment)), ""},
        {"key not Base64", "!", file_text(good), data},
        {"key text not UTF-8", base64("\xc3("s), file_text(good), data},
        {"no key line", base64("untrusted comment\n"), file_text(good), data},
        {"signature file not UTF-8", key_argument, "\xff", data},
        {"signature file not Base64", key_argument, "a", data},
        {"signature text not UTF-8", key_argument, base64("\xe2\x82"s), data},
        {"key line that does not decode", base64("RWQ\n"), file_text(good), data},
        {"key of another algorithm", base64(key_text(bad_algorithm_key)), file_text(good), data},
        {"signature text malformed", key_argument, base64("one line\n"), data},
        {"signature of another algorithm", key_argument, file_text(unsupported), data},
        {"another key", key_argument, file_text(sign_minisign(other, bytes_of(data), comment)), data},
        {"legacy signature", key_argument, file_text(legacy), data},
        {"data changed", key_argument, file_text(good), changed_data},
        {"data cut short", key_argument, file_text(good), data.substr(0, data.size() - 1)},
        {"trusted comment changed", key_argument, file_text(changed_comment), data},
    };
    const std::vector<std::vector<std::size_t>> piece_sizes = {{}, {1}, {1, 4096, 7, 65536, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = rendered(verify_buffers(c.key, bytes_of(c.data), c.signature));
        for (const auto& pieces : piece_sizes) {
            EXPECT_EQ(rendered(streamed(c.key, c.signature, c.data, pieces)), expected) << pieces.size() << " sizes";
        }
    }
    EXPECT_EQ(rendered(streamed(key_argument, file_text(good), data, {1})), "valid: version:7\tstreamed");
}

TEST_F(Streaming, FailsAtTheStartWhenNoDataIsNeeded) {
    // Another key, a legacy signature and a bad key argument are known before
    // any data; what is fed after that changes nothing.
    for (const auto& [key_arg, signature] : std::vector<std::pair<std::string, std::string>>{
             {key_argument, file_text(sign_minisign(other, bytes_of(data), comment))},
             {key_argument, file_text(sign_minisign(key, bytes_of(data), comment, false))},
             {"!", file_text(good)}}) {
        Verifier verifier(key_arg, signature);
        EXPECT_TRUE(verifier.failed());
        const std::string before = rendered(Verifier(key_arg, signature).finish());
        verifier.update(bytes_of(data));
        EXPECT_EQ(rendered(std::move(verifier).finish()), before);
    }
    Verifier valid(key_argument, file_text(good));
    EXPECT_FALSE(valid.failed());
    valid.update(bytes_of("not the data"));
    EXPECT_FALSE(valid.failed());  // a wrong digest shows only at the end
    EXPECT_EQ(rendered(std::move(valid).finish()), "InvalidSignature");
}

TEST_F(Streaming, AVerifierIsForOneVerification) {
    const std::string spent = "Custom { kind: InvalidInput, message: \"verifier already finished\" }";
    Verifier verifier(key_argument, file_text(good));
    verifier.update(bytes_of(data));
    Verifier moved = std::move(verifier);
    EXPECT_TRUE(verifier.failed());
    EXPECT_EQ(rendered(std::move(verifier).finish()), spent);
    EXPECT_EQ(rendered(std::move(moved).finish()), "valid: version:7\tstreamed");
    EXPECT_TRUE(moved.failed());
    moved.update(bytes_of(data));
    EXPECT_EQ(rendered(std::move(moved).finish()), spent);

    Verifier assigned(key_argument, "");
    assigned = Verifier(key_argument, file_text(good));
    assigned.update(bytes_of(data));
    EXPECT_EQ(rendered(std::move(assigned).finish()), "valid: version:7\tstreamed");
}

}  // namespace
}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// The streaming verifier beyond the command's table of cases: large data in
// pieces of any size gives what verify_buffers gives; failures that need no
// data come at the start; a verifier is for one verification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/pieces.hpp"
#include "support/signer.hpp"
#include "support/verdict.hpp"
#include "upverify/upverify.hpp"

namespace upverify::test {
namespace {

using namespace std::string_literals;

// The verdict of a Verifier fed `data` in pieces of the sizes in `sizes`
// (support/pieces.hpp).
std::expected<Verified, Failure> streamed(std::string_view key, std::string_view signature, std::string_view data,
                                          const std::vector<std::size_t>& sizes) {
    Verifier verifier(key, signature);
    for (const std::string_view piece : pieces_of(data, sizes)) verifier.update(bytes_of(piece));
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

    // The verdict of the good signature: the comment, by the key (id 0x61 eight times).
    const std::string passed = "valid 6161616161616161: version:7\tstreamed";

    static std::string file_text(const SignatureParts& parts) { return base64(signature_text(parts)) + "\n"; }
};

TEST_F(Streaming, GivesWhatVerifyBuffersGivesForLargeDataInPiecesOfAnySize) {
    // The command's table of cases runs through the Verifier in small
    // pieces (tests/run/entry_points_test.cpp); here data of many BLAKE2b
    // blocks, fed in pieces that cross them unevenly and that exceed them.
    std::string changed_data = data;
    changed_data[data.size() / 2] ^= 0x40;
    const std::vector<std::vector<std::size_t>> piece_sizes = {{}, {1}, {1, 4096, 7, 65536, 3}};
    for (const std::string* fed : {&data, static_cast<const std::string*>(&changed_data)}) {
        const std::string expected = rendered(verify_buffers(key_argument, bytes_of(*fed), file_text(good)));
        for (const auto& pieces : piece_sizes) {
            EXPECT_EQ(rendered(streamed(key_argument, file_text(good), *fed, pieces)), expected) << pieces.size() << " sizes";
        }
    }
    EXPECT_EQ(rendered(streamed(key_argument, file_text(good), data, {1})), passed);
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
    EXPECT_EQ(rendered(std::move(valid).finish()), "refused InvalidSignature");
}

TEST_F(Streaming, AVerifierIsForOneVerification) {
    const std::string spent = "unavailable Custom { kind: InvalidInput, message: \"verifier already finished\" }";
    Verifier verifier(key_argument, file_text(good));
    verifier.update(bytes_of(data));
    Verifier moved = std::move(verifier);
    EXPECT_TRUE(verifier.failed());
    EXPECT_EQ(rendered(std::move(verifier).finish()), spent);
    EXPECT_EQ(rendered(std::move(moved).finish()), passed);
    EXPECT_TRUE(moved.failed());
    moved.update(bytes_of(data));
    EXPECT_EQ(rendered(std::move(moved).finish()), spent);

    Verifier assigned(key_argument, "");
    assigned = Verifier(key_argument, file_text(good));
    assigned.update(bytes_of(data));
    EXPECT_EQ(rendered(std::move(assigned).finish()), passed);
}

}  // namespace
}  // namespace upverify::test

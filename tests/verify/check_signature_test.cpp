// SPDX-License-Identifier: ISC
// The signature check over a decoded key and signature: key id, signed
// message, signature, global signature, in that order.
#include <gtest/gtest.h>

#include "support/memory.hpp"
#include "support/signer.hpp"
#include "intake/signature.hpp"
#include "verify/check_signature.hpp"

namespace upverify::test {
namespace {

// The key is marked Legacy whatever the signature uses. The prehashed cases below still pass with
// it, so the mark on the key does not decide which signatures are accepted.
MinisignPublicKey public_key_of(const TestKeyPair& key) { return {Algorithm::Legacy, key.key_id, key.public_key}; }

// Only the second algorithm byte is looked at: 'D' gives Prehashed and anything else Legacy, so a
// test changes the algorithm of a record by changing that byte in the parts.
MinisignSignature record_of(const SignatureParts& p) {
    return {p.untrusted_comment, p.key_id,  p.signature, p.trusted_comment, p.global_signature,
            p.algorithm[1] == 'D' ? Algorithm::Prehashed : Algorithm::Legacy};
}

class CheckSignature : public ::testing::Test {
protected:
    const TestKeyPair key = TestKeyPair::from_byte(7);
    const TestKeyPair other = TestKeyPair::from_byte(8);
    const std::string data = "an update";
    const std::string comment = "trusted comment: timestamp:1767052800";

    // A null pointer in `over`, as in the default argument, stands for the fixture's data. The
    // pointer is tested, not the size, so an empty span with a non-null pointer is checked as
    // empty data.
    std::expected<void, MinisignError> check(const SignatureParts& parts, AcceptLegacy accept_legacy = AcceptLegacy::No,
                                             std::span<const std::uint8_t> over = {}) const {
        return check_signature(public_key_of(key), over.data() ? over : bytes_of(data), record_of(parts), accept_legacy);
    }
};

TEST_F(CheckSignature, Outcomes) {
    const SignatureParts good = sign_minisign(key, bytes_of(data), comment);
    const SignatureParts legacy = sign_minisign(key, bytes_of(data), comment, /*prehashed=*/false);

    SignatureParts other_key = sign_minisign(other, bytes_of(data), comment);
    SignatureParts other_key_legacy = sign_minisign(other, bytes_of(data), comment, false);
    SignatureParts wrong_id = good;
    // The signatures stay good ones by the expected key, so only comparing the whole id, last byte
    // included, can refuse this.
    wrong_id.key_id[7] ^= 1;
    SignatureParts right_id_other_key = other_key;
    // The id now matches, so the refusal has to come from the signature itself.
    right_id_other_key.key_id = key.key_id;
    SignatureParts changed_comment = good;
    // The last digit goes from '0' to '1'. The data signature still holds; only the global
    // signature, which covers the trusted comment, can catch it.
    changed_comment.trusted_comment.back() ^= 1;
    SignatureParts swapped = good;
    std::swap(swapped.signature, swapped.global_signature);
    SignatureParts bad_global = good;
    bad_global.global_signature[0] ^= 1;
    SignatureParts digest_marked_legacy = good;
    // The signature was made over the digest of the data, while a legacy check takes the data
    // itself. The table pairs this with AcceptLegacy::Yes, as otherwise it would end at
    // UnexpectedAlgorithm before any signature is checked.
    digest_marked_legacy.algorithm = {'E', 'd'};
    SignatureParts empty_comment = good;
    empty_comment.trusted_comment = "trusted comment: ";
    // The global signature covers the comment, so it has to be made again after the change;
    // without this the case would fail with InvalidSignature.
    resign_global(key, empty_comment);

    using E = std::unexpected<MinisignError>;
    const std::expected<void, MinisignError> ok;
    // Where a case has two faults, the expected error fixes the order of the checks: another key's
    // legacy signature gives UnexpectedKeyId, not UnexpectedAlgorithm.
    const std::tuple<const char*, SignatureParts, AcceptLegacy, std::expected<void, MinisignError>> table[] = {
        {"prehashed", good, AcceptLegacy::No, ok},
        {"prehashed, legacy also accepted", good, AcceptLegacy::Yes, ok},
        {"another key's signature", other_key, AcceptLegacy::No, E(MinisignError::UnexpectedKeyId)},
        {"another key's legacy signature", other_key_legacy, AcceptLegacy::No, E(MinisignError::UnexpectedKeyId)},
        {"one bit of the key id", wrong_id, AcceptLegacy::No, E(MinisignError::UnexpectedKeyId)},
        {"our key id on another key's signature", right_id_other_key, AcceptLegacy::No, E(MinisignError::InvalidSignature)},
        {"legacy refused", legacy, AcceptLegacy::No, E(MinisignError::UnexpectedAlgorithm)},
        {"legacy accepted when asked", legacy, AcceptLegacy::Yes, ok},
        {"a digest signature marked legacy", digest_marked_legacy, AcceptLegacy::Yes, E(MinisignError::InvalidSignature)},
        {"a changed trusted comment", changed_comment, AcceptLegacy::No, E(MinisignError::InvalidSignature)},
        {"signature and global signature swapped", swapped, AcceptLegacy::No, E(MinisignError::InvalidSignature)},
        {"a bad global signature", bad_global, AcceptLegacy::No, E(MinisignError::InvalidSignature)},
        {"an empty trusted comment", empty_comment, AcceptLegacy::No, ok},
    };
    for (const auto& [what, parts, accept_legacy, result] : table) EXPECT_EQ(check(parts, accept_legacy), result) << what;

    // The data as signed, and then one bit of it changed.
    std::string changed = data;
    changed[0] ^= 1;
    EXPECT_EQ(check(good, AcceptLegacy::No, bytes_of(changed)), E(MinisignError::InvalidSignature));
    EXPECT_EQ(check(good, AcceptLegacy::No, bytes_of(std::string_view(data).substr(1))), E(MinisignError::InvalidSignature));
}

TEST_F(CheckSignature, NothingIsHashedBeforeTheKeyIdAndAlgorithmAreSettled) {
    // Data that cannot be read at all: touching it would end the test.
    const UnreadableMemory memory(1 << 16);
    // `check` passes this on only because its pointer is not null; a null one would quietly test
    // the readable data instead.
    const std::span<const std::uint8_t> unreadable = memory.bytes();

    const SignatureParts other_key = sign_minisign(other, bytes_of(data), comment);
    EXPECT_EQ(check(other_key, AcceptLegacy::No, unreadable), std::unexpected(MinisignError::UnexpectedKeyId));
    const SignatureParts legacy = sign_minisign(key, bytes_of(data), comment, false);
    EXPECT_EQ(check(legacy, AcceptLegacy::No, unreadable), std::unexpected(MinisignError::UnexpectedAlgorithm));
}

TEST_F(CheckSignature, AHandMadeRecordWithoutTheCommentPrefixIsRefused) {
    SignatureParts short_comment = sign_minisign(key, bytes_of(data), comment);
    // Five characters, fewer than the 17 of "trusted comment: ", so removing the prefix without
    // looking at the length would run past the end. The id, algorithm and data signature are good,
    // so the check gets as far as the comment.
    short_comment.trusted_comment = "short";
    EXPECT_EQ(check(short_comment), std::unexpected(MinisignError::InvalidSignature));
}

}  // namespace
}  // namespace upverify::test

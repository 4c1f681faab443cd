// Reading the data file, and hashing a large one while it is read: the digest
// must be that of exactly the bytes the run holds, or none at all.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/files.hpp"
#include "support/process.hpp"
#include "support/signer.hpp"
#include "verify/data_file.hpp"

namespace upverify::test {
namespace {

constexpr std::size_t kLarge = FollowingHasher::kWorthAThread;

Blake2b512 blake2b(std::span<const std::uint8_t> bytes) {
    Blake2b512 digest;
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    return digest;
}

TEST(FollowingHasher, HashesExactlyWhatArrivedOrGivesNothing) {
    const std::string content = pattern(kLarge + 5'000'001, 0);
    const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
    const Blake2b512 expected = blake2b(bytes_of(content));
    {
        // Uneven pieces, one of them empty, as short reads give them.
        FollowingHasher hasher;
        hasher.opened(content.size());
        for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{4096}, kLarge / 3, kLarge,
                                       content.size()}) {
            hasher.arrived(data, size);
        }
        EXPECT_EQ(hasher.finish(content.size()), expected);
    }
    {
        // The file ended earlier than announced: the digest is of what was read.
        FollowingHasher hasher;
        hasher.opened(content.size());
        hasher.arrived(data, kLarge);
        EXPECT_EQ(hasher.finish(kLarge), blake2b({data, kLarge}));
    }
    {
        // Stopped before the buffer moved: whatever was hashed is of no use.
        FollowingHasher hasher;
        hasher.opened(content.size());
        hasher.arrived(data, kLarge);
        hasher.stopped();
        EXPECT_EQ(hasher.finish(kLarge), std::nullopt);
    }
    {
        // The read holds more than was published: no digest of a part.
        FollowingHasher hasher;
        hasher.opened(content.size());
        hasher.arrived(data, kLarge);
        EXPECT_EQ(hasher.finish(content.size()), std::nullopt);
    }
    {
        FollowingHasher hasher;  // announced as small: no thread, no digest
        hasher.opened(kLarge - 1);
        hasher.arrived(data, kLarge - 1);
        EXPECT_EQ(hasher.finish(kLarge - 1), std::nullopt);
    }
}

TEST(ReadAndHashDataFile, GivesTheBytesAndTheDigestOfLargeFiles) {
    const TempDir dir;
    for (const std::size_t size : {kLarge - 1, kLarge, kLarge + (std::size_t{4} << 20) + 1}) {
        SCOPED_TRACE(size);
        const std::string content = pattern(size, 0);
        const auto file = read_and_hash_data_file(dir.write("data.bin", content).c_str());
        ASSERT_TRUE(file.has_value());
        ASSERT_EQ(file->bytes().size(), size);
        EXPECT_TRUE(std::equal(file->bytes().begin(), file->bytes().end(), bytes_of(content).begin()));
        if (size >= kLarge) {
            EXPECT_EQ(file->digest, blake2b(bytes_of(content)));
        } else {
            EXPECT_EQ(file->digest, std::nullopt);
        }
    }
}

TEST(ReadAndHashDataFile, ALargeFileVerifiesAndAnyChangedByteIsCaught) {
    const TempDir dir;
    const TestKeyPair key = TestKeyPair::from_byte(0x41);
    std::string content = pattern(kLarge + 12345, 0);
    const std::string signature = dir.write(
        "large.sig", base64(signature_text(sign_minisign(key, bytes_of(content), "trusted comment: large"))));
    const std::string key_argument = base64(key_text(key.key_parts()));

    const Outcome valid = run_upverify({key_argument, dir.write("large.bin", content), signature});
    EXPECT_EQ(valid.exit_status, 0);
    EXPECT_EQ(valid.err, "");
    for (const std::size_t at : {std::size_t{0}, kLarge - 1, content.size() - 1}) {
        SCOPED_TRACE(at);
        std::string changed = content;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        const Outcome o = run_upverify({key_argument, dir.write("changed.bin", changed), signature});
        EXPECT_EQ(o.exit_status, 1);
        EXPECT_EQ(o.err, "Error: InvalidSignature\n");
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
}  // namespace upverify::test

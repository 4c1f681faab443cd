// SPDX-License-Identifier: ISC
// Keys rotated: the cases of tests/vectors/keyrings.json, one test each,
// through the C++ Keyring (made or refused, then verify_buffers and the
// Verifier, whole and in pieces) and the C keyring (its failure and failed
// key, then upverify_keyring_verify_buffers and its stream, whole and in
// pieces, each with the failure's class and kind); and the file, which is
// exactly what its generator makes. Beyond the table: threads that reach a
// key's first verification at once, and keyrings copied, moved and freed
// before their streams. (Python runs the same table in tests/python; every
// case of the command's table runs under a keyring of its one key in
// tests/run/entry_points_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "support/base64.hpp"
#include "support/pieces.hpp"
#include "support/signer.hpp"
#include "support/vectors.hpp"
#include "support/verdict.hpp"
#include "upverify/upverify.h"
#include "upverify/upverify.hpp"

namespace upverify::test {
namespace {

// What the case's verification gives, as rendered() shows it.
std::string verdict_of(const KeyringCase& c) {
    if (c.failure) return c.failure->failure_class + " " + c.failure->text;
    return "valid " + to_hex(c.key_id) + ": " + c.trusted_comment;
}

// A C keyring of the key arguments, freed with the test.
class CKeyring {
public:
    explicit CKeyring(const std::vector<std::string>& keys) {
        std::vector<const char*> arguments;
        for (const std::string& key : keys) arguments.push_back(key.c_str());
        keyring_ = upverify_keyring_new(arguments.data(), arguments.size());
    }
    CKeyring(const CKeyring&) = delete;
    CKeyring& operator=(const CKeyring&) = delete;
    ~CKeyring() { upverify_keyring_free(keyring_); }
    const upverify_keyring* get() const { return keyring_; }

private:
    upverify_keyring* keyring_;
};

// The data whole, a byte at a time and in uneven pieces.
const std::vector<std::vector<std::size_t>> kPieceSizes = {{}, {1}, {3, 1, 64, 7}};

class KeyringCases : public ::testing::TestWithParam<KeyringCase> {};

TEST_P(KeyringCases, GiveTheCasesOutcome) {
    const KeyringCase& c = GetParam();
    SCOPED_TRACE(c.description);
    const std::string expected = verdict_of(c);

    // C++: a keyring that cannot be made is refused as it is made.
    const std::vector<std::string_view> keys(c.keys.begin(), c.keys.end());
    const auto keyring = Keyring::from_key_arguments(keys);
    if (c.keyring_failure) {
        ASSERT_FALSE(keyring.has_value()) << "a keyring of " << keyring->size() << " keys";
        const Failure& failure = keyring.error().failure;
        EXPECT_EQ(rendered(std::unexpected(failure)), c.keyring_failure->failure_class + " " + c.keyring_failure->text);
        EXPECT_STREQ(failure_kind(failure), c.keyring_failure->kind.c_str());
        EXPECT_EQ(keyring.error().key_index, c.failed_key);
    } else {
        ASSERT_TRUE(keyring.has_value()) << render_failure(keyring.error().failure);
        EXPECT_EQ(keyring->size(), c.size);
        const auto verdict = verify_buffers(*keyring, bytes_of(c.data), c.signature);
        EXPECT_EQ(rendered(verdict), expected) << "verify_buffers";
        if (!verdict && c.failure) {
            EXPECT_STREQ(failure_kind(verdict.error()), c.failure->kind.c_str()) << "verify_buffers";
        }
        for (const std::vector<std::size_t>& sizes : kPieceSizes) {
            Verifier verifier(*keyring, c.signature);
            for (const std::string_view piece : pieces_of(c.data, sizes)) verifier.update(bytes_of(piece));
            EXPECT_EQ(rendered(std::move(verifier).finish()), expected) << "Verifier, " << sizes.size() << " sizes";
        }
    }

    // C: a keyring that cannot be made keeps its failure, and gives it at
    // that key argument's step of every verification under it.
    const CKeyring c_keyring(c.keys);
    const char* keyring_failure = upverify_keyring_failure(c_keyring.get());
    if (c.keyring_failure) {
        ASSERT_NE(keyring_failure, nullptr);
        EXPECT_EQ(keyring_failure, c.keyring_failure->text) << "upverify_keyring_failure";
    } else {
        EXPECT_EQ(keyring_failure, nullptr) << keyring_failure;
    }
    EXPECT_EQ(upverify_keyring_failed_key(c_keyring.get()),
              c.failed_key ? static_cast<std::ptrdiff_t>(*c.failed_key) : -1);
    const auto expect_verdict = [&](upverify_result* result, const std::string& what) {
        const char* kind = upverify_result_kind(result);
        EXPECT_EQ(kind != nullptr ? kind : "(none)", c.failure ? c.failure->kind : "(none)") << what;
        EXPECT_EQ(upverify_result_could_not_check(result), c.failure && c.failure->failure_class == "unavailable")
            << what;
        EXPECT_EQ(rendered(result), expected) << what;
    };
    expect_verdict(upverify_keyring_verify_buffers(c_keyring.get(), c.data.data(), c.data.size(), c.signature.data(),
                                                   c.signature.size()),
                   "upverify_keyring_verify_buffers");
    for (const std::vector<std::size_t>& sizes : kPieceSizes) {
        upverify_stream* stream =
            upverify_keyring_stream_start(c_keyring.get(), c.signature.data(), c.signature.size());
        for (const std::string_view piece : pieces_of(c.data, sizes)) {
            upverify_stream_update(stream, piece.data(), piece.size());
        }
        expect_verdict(upverify_stream_finish(stream),
                       "upverify_keyring_stream, " + std::to_string(sizes.size()) + " sizes");
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, KeyringCases, ::testing::ValuesIn(load_keyring_cases()),
                         [](const ::testing::TestParamInfo<KeyringCase>& param) { return param.param.id; });

TEST(KeyringVectors, AreWhatTheGeneratorMakes) {
    EXPECT_EQ(difference_from_generator(UPVERIFY_KEYRING_VECTOR_GENERATOR, "keyrings.json"), "");
}

TEST(Keyring, MakesEachKeysTableOnceWhenThreadsVerifyUnderItAtOnce) {
    // Each key's table is made at its first verification: threads that
    // reach a key at the same moment each get the same verdicts.
    std::vector<TestKeyPair> pairs;
    std::vector<std::string> arguments, signatures;
    const std::string data = "update 3.0";
    for (std::uint8_t b = 0x10; b < 0x18; ++b) {
        pairs.push_back(TestKeyPair::from_byte(b));
        arguments.push_back(base64(key_text(pairs.back().key_parts())));
        signatures.push_back(
            base64(signature_text(sign_minisign(pairs.back(), bytes_of(data), "trusted comment: 3.0"))));
    }
    const std::vector<std::string_view> keys(arguments.begin(), arguments.end());
    const auto keyring = Keyring::from_key_arguments(keys);
    ASSERT_TRUE(keyring.has_value());
    std::atomic<int> ready{0}, passed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready < 4) {
            }
            for (const std::string& signature : signatures) {
                if (verify_buffers(*keyring, bytes_of(data), signature)) ++passed;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(passed, 4 * static_cast<int>(signatures.size()));
}

TEST(Keyring, IsSharedByItsCopiesAndOutlivedByItsStreams) {
    const TestKeyPair key = TestKeyPair::from_byte(0x04);
    const std::string key_arg = base64(key_text(key.key_parts()));
    const std::string signature = base64(signature_text(sign_minisign(key, bytes_of("x"), "trusted comment: x")));
    const std::string_view keys[] = {key_arg};
    std::optional<Keyring> keyring(*Keyring::from_key_arguments(keys));
    const Keyring copy = *keyring;
    Verifier verifier(*keyring, signature);
    keyring.reset();
    verifier.update(bytes_of("x"));
    EXPECT_TRUE(std::move(verifier).finish().has_value());
    EXPECT_TRUE(verify_buffers(copy, bytes_of("x"), signature).has_value());

    const char* const c_keys[] = {key_arg.c_str()};
    upverify_keyring* c_keyring = upverify_keyring_new(c_keys, 1);
    upverify_stream* stream = upverify_keyring_stream_start(c_keyring, signature.data(), signature.size());
    upverify_keyring_free(c_keyring);
    upverify_stream_update(stream, "x", 1);
    upverify_result* result = upverify_stream_finish(stream);
    EXPECT_EQ(upverify_result_ok(result), 1);
    upverify_result_free(result);

    // A moved-from keyring holds no key.
    Keyring moved = copy;
    const Keyring taken = std::move(moved);
    EXPECT_EQ(render_failure(verify_buffers(moved, bytes_of("x"), signature).error()), R"("missing public key")");
    EXPECT_EQ(taken.size(), 1u);
}

}  // namespace
}  // namespace upverify::test

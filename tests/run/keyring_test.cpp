// SPDX-License-Identifier: ISC
// Keys rotated: a keyring of the old key and the new one takes each
// signature under the key its key id names, refuses what no key of it names,
// and is refused itself when its keys cannot be told apart or one is bad.
// (Every case of the command's table runs under a keyring of its one key in
// tests/run/entry_points_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/base64.hpp"
#include "support/signer.hpp"
#include "upverify/upverify.h"
#include "upverify/upverify.hpp"

namespace upverify::test {
namespace {

std::string rendered(const std::expected<Verified, Failure>& verdict) {
    if (!verdict) return render_failure(verdict.error());
    return "valid " + std::to_string(verdict->key_id[0]);  // the key ids are 8 copies of one byte
}

TEST(Keyring, TakesEachSignatureUnderTheKeyItsKeyIdNames) {
    const TestKeyPair old_key = TestKeyPair::from_byte(0x01);
    const TestKeyPair new_key = TestKeyPair::from_byte(0x02);
    const TestKeyPair unknown = TestKeyPair::from_byte(0x03);
    KeyParts same_id = new_key.key_parts();  // another key that old_key's id would name
    same_id.key_id = old_key.key_id;
    const std::string data = "update 2.0";
    const auto key_of = [](const KeyParts& parts) { return base64(key_text(parts)); };
    const auto signed_by = [&](const TestKeyPair& key, bool prehashed = true) {
        return base64(signature_text(sign_minisign(key, bytes_of(data), "trusted comment: 2.0", prehashed)));
    };
    const std::string old_arg = key_of(old_key.key_parts()), new_arg = key_of(new_key.key_parts());

    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string signature;
        std::string verdict;  // of verify_buffers, the Verifier and the C interface alike
        std::size_t size;     // of the keyring; 0 when it is refused
        std::ptrdiff_t failed_key = -1;  // the key argument a refused keyring names
    };
    const std::vector<Case> cases = {
        {"the old key's signature", {old_arg, new_arg}, signed_by(old_key), "valid 1", 2},
        {"the new key's signature", {old_arg, new_arg}, signed_by(new_key), "valid 2", 2},
        {"the new key's signature, the keys the other way round", {new_arg, old_arg}, signed_by(new_key), "valid 2", 2},
        {"a key id no key has", {old_arg, new_arg}, signed_by(unknown), "UnexpectedKeyId", 2},
        {"a legacy signature by a key of the keyring", {old_arg, new_arg}, signed_by(old_key, false),
         "UnexpectedAlgorithm", 2},
        {"the same key twice is one key", {old_arg, "\n" + old_arg + "\n"}, signed_by(old_key), "valid 1", 1},
        {"two different keys with one key id", {old_arg, key_of(same_id)}, signed_by(old_key),
         R"("two different public keys have the same key id")", 0, 1},
        {"the same id twice after the same key twice", {old_arg, new_arg, old_arg, key_of(same_id)}, signed_by(old_key),
         R"("two different public keys have the same key id")", 0, 3},
        {"a bad second key", {old_arg, "!"}, signed_by(old_key), "InvalidByte(0, 33)", 0, 1},
        {"a bad key before two keys with one id", {old_arg, "!", key_of(same_id)}, signed_by(old_key),
         "InvalidByte(0, 33)", 0, 1},
        {"two keys with one id before a bad key", {old_arg, key_of(same_id), "!"}, signed_by(old_key),
         R"("two different public keys have the same key id")", 0, 1},
        {"no key", {}, signed_by(old_key), R"("missing public key")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string_view> keys(c.keys.begin(), c.keys.end());
        const auto keyring = Keyring::from_key_arguments(keys);
        std::vector<const char*> c_keys;
        for (const std::string& key : c.keys) c_keys.push_back(key.c_str());
        upverify_keyring* c_keyring = upverify_keyring_new(c_keys.data(), c_keys.size());
        const char* c_failure = upverify_keyring_failure(c_keyring);
        EXPECT_EQ(upverify_keyring_failed_key(c_keyring), c.failed_key) << "the C interface";
        upverify_result* c_result =
            upverify_keyring_verify_buffers(c_keyring, data.data(), data.size(), c.signature.data(), c.signature.size());
        const std::string c_verdict = upverify_result_ok(c_result) != 0
                                          ? "valid " + std::to_string(upverify_result_key_id(c_result)[0])
                                          : upverify_result_failure(c_result);
        upverify_result_free(c_result);
        upverify_keyring_free(c_keyring);
        EXPECT_EQ(c_verdict, c.verdict) << "the C interface";

        if (!keyring) {
            EXPECT_EQ(c.size, 0u);
            EXPECT_EQ(render_failure(keyring.error().failure), c.verdict);
            const std::optional<std::size_t> index =
                c.failed_key < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c.failed_key));
            EXPECT_EQ(keyring.error().key_index, index);
            ASSERT_NE(c_failure, nullptr);
            continue;
        }
        EXPECT_EQ(keyring->size(), c.size);
        EXPECT_EQ(rendered(verify_buffers(*keyring, bytes_of(data), c.signature)), c.verdict);
        Verifier verifier(*keyring, c.signature);
        verifier.update(bytes_of(data));
        EXPECT_EQ(rendered(std::move(verifier).finish()), c.verdict) << "the Verifier";
    }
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

// SPDX-License-Identifier: ISC
// The cases of tests/vectors/cli.json through every library entry point that
// can take them, each of which must give the command's verdict: verify_files
// and the C interface's upverify_verify_files for every case of three
// arguments; and where both paths name regular files, their content given
// to verify_buffers, the Verifier (whole, a byte at a time and in uneven
// pieces) and the C interface's buffers and stream. Each of them also under
// a keyring of the case's one key, C++ and C, which must agree; and each
// gives the case's class of failure. (The command itself runs the cases in
// tests/cli/conformance_test.cpp, Python in tests/python.)
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/pieces.hpp"
#include "support/signer.hpp"
#include "support/vectors.hpp"
#include "support/verdict.hpp"
#include "upverify/upverify.h"
#include "upverify/upverify.hpp"

namespace upverify::test {

namespace {

// What a failing case says, as the library gives it (support/verdict.hpp):
// the failure's class and the failure line without "Error: " and the line
// feed.
std::string verdict_of(const CliCase& c) {
    return c.failure_class + " " + c.standard_error.substr(7, c.standard_error.size() - 8);
}

// The content of `path` when it names a regular file.
std::optional<std::string> regular_file(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
    return read_whole(path);
}

// A signature file text that passes every step before the key line is
// decoded: the shipped example's.
std::string example_signature() { return read_whole(std::string(UPVERIFY_EXAMPLES_DIR) + "/update.bin.sig"); }

// A C keyring of one key, freed with the test.
class KeyringHandle {
public:
    explicit KeyringHandle(const std::string& key) {
        const char* const keys[] = {key.c_str()};
        keyring_ = upverify_keyring_new(keys, 1);
    }
    KeyringHandle(const KeyringHandle&) = delete;
    KeyringHandle& operator=(const KeyringHandle&) = delete;
    ~KeyringHandle() { upverify_keyring_free(keyring_); }
    const upverify_keyring* get() const { return keyring_; }

private:
    upverify_keyring* keyring_;
};

std::vector<CliCase> cases_of_three_arguments() {
    std::vector<CliCase> cases;
    for (CliCase& c : load_cli_cases()) {
        if (c.arguments.size() == 3) cases.push_back(std::move(c));
    }
    return cases;
}

class EntryPoints : public ::testing::TestWithParam<CliCase> {};

TEST_P(EntryPoints, GiveTheCommandsVerdict) {
    const CliCase& c = GetParam();
    SCOPED_TRACE(c.description);
    TempDir dir;
    c.make_files_in(dir);
    const std::vector<std::string> arguments = c.arguments_in(dir.path());
    const std::string& key = arguments[0];
    // The table does not hold what a valid case vouches for: the verdict of
    // verify_files, which must pass, is what every other entry point gives.
    const std::string first = rendered(verify_files(key, arguments[1], arguments[2]));
    const std::string expected = c.exit_status == 0 ? first : verdict_of(c);
    if (c.exit_status == 0) {
        EXPECT_TRUE(first.starts_with("valid ")) << first;
    }

    // The key once more as a keyring of one key. In C a keyring keeps the
    // failure of its key and gives it where the command gives the key's: so
    // every case, a bad key's included, gives the command's verdict. The C++
    // keyring is refused instead, with the key's own failure.
    const std::string_view keys[] = {key};
    const auto keyring = Keyring::from_key_arguments(keys);
    const KeyringHandle c_keyring(key);
    if (!keyring) {
        const auto as_key = verify_buffers(key, {}, example_signature());
        ASSERT_FALSE(as_key.has_value()) << "the key makes no keyring, but verifies";
        EXPECT_EQ(render_failure(keyring.error().failure), render_failure(as_key.error())) << "Keyring";
        EXPECT_EQ(keyring.error().key_index, std::optional<std::size_t>(0)) << "Keyring";
        EXPECT_EQ(upverify_keyring_failure(c_keyring.get()), render_failure(as_key.error())) << "upverify_keyring";
        EXPECT_EQ(upverify_keyring_failed_key(c_keyring.get()), 0) << "upverify_keyring";
    } else {
        EXPECT_EQ(upverify_keyring_failure(c_keyring.get()), nullptr);
        EXPECT_EQ(upverify_keyring_failed_key(c_keyring.get()), -1);
    }

    EXPECT_EQ(first, expected) << "verify_files";
    EXPECT_EQ(rendered(upverify_verify_files(key.c_str(), arguments[1].c_str(), arguments[2].c_str())), expected)
        << "upverify_verify_files";
    EXPECT_EQ(rendered(upverify_keyring_verify_files(c_keyring.get(), arguments[1].c_str(), arguments[2].c_str())),
              expected)
        << "upverify_keyring_verify_files";
    if (keyring) {
        EXPECT_EQ(rendered(verify_files(*keyring, arguments[1], arguments[2])), expected) << "verify_files, keyring";
    }

    const std::optional<std::string> data = regular_file(arguments[1]);
    const std::optional<std::string> signature = regular_file(arguments[2]);
    if (!data || !signature) return;  // the case is about a path, which memory does not have

    EXPECT_EQ(rendered(verify_buffers(key, bytes_of(*data), *signature)), expected) << "verify_buffers";
    EXPECT_EQ(rendered(upverify_verify_buffers(key.c_str(), data->data(), data->size(), signature->data(),
                                               signature->size())),
              expected)
        << "upverify_verify_buffers";
    EXPECT_EQ(rendered(upverify_keyring_verify_buffers(c_keyring.get(), data->data(), data->size(), signature->data(),
                                                       signature->size())),
              expected)
        << "upverify_keyring_verify_buffers";
    if (keyring) {
        EXPECT_EQ(rendered(verify_buffers(*keyring, bytes_of(*data), *signature)), expected) << "verify_buffers, keyring";
    }
    for (const std::vector<std::size_t>& sizes : {std::vector<std::size_t>{}, {1}, {3, 1, 64, 7}}) {
        std::vector<Verifier> verifiers;
        verifiers.emplace_back(key, *signature);
        if (keyring) verifiers.emplace_back(*keyring, *signature);
        upverify_stream* streams[] = {upverify_stream_start(key.c_str(), signature->data(), signature->size()),
                                      upverify_keyring_stream_start(c_keyring.get(), signature->data(),
                                                                    signature->size())};
        for (const std::string_view piece : pieces_of(*data, sizes)) {
            for (Verifier& verifier : verifiers) verifier.update(bytes_of(piece));
            for (upverify_stream* stream : streams) upverify_stream_update(stream, piece.data(), piece.size());
        }
        for (std::size_t i = 0; i < verifiers.size(); ++i) {
            EXPECT_EQ(rendered(std::move(verifiers[i]).finish()), expected)
                << (i == 0 ? "Verifier, " : "Verifier, keyring, ") << sizes.size() << " sizes";
        }
        for (std::size_t i = 0; i < std::size(streams); ++i) {
            EXPECT_EQ(rendered(upverify_stream_finish(streams[i])), expected)
                << (i == 0 ? "upverify_stream, " : "upverify_stream, keyring, ") << sizes.size() << " sizes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, EntryPoints, ::testing::ValuesIn(cases_of_three_arguments()),
                         [](const ::testing::TestParamInfo<CliCase>& param) { return param.param.id; });

}  // namespace
}  // namespace upverify::test

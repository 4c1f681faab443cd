// SPDX-License-Identifier: ISC
// Writes keyrings.json: keys rotated, as data. A keyring of the old key and
// the new one takes each signature under the key its key id names and
// refuses what no key of it names; a keyring whose keys cannot be told apart,
// or one of whose key arguments fails, cannot be made, and says which key
// argument failed. Every interface that makes keyrings runs the same cases
// (tests/vectors/README.md describes the format). Keys come from fixed seeds
// and Ed25519 signing is deterministic: the same file every time. The
// outcomes are stated here, never taken from a run.
//
//   build/<preset>/upverify-make-keyring-vectors tests/vectors/keyrings.json
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/base64.hpp"
#include "support/json_text.hpp"
#include "support/minisign.hpp"
#include "support/signer.hpp"

namespace {

using namespace upverify::test;

// ---- cases ------------------------------------------------------------------------

// A failure as every interface gives it: its text (the command's failure
// line without "Error: " and the line feed), its kind and its class.
struct FailureText {
    std::string text;
    std::string kind;
    std::string failure_class;
};

FailureText refused(std::string kind) { return {kind, kind, "refused"}; }
FailureText bad_input(std::string text, std::string kind) { return {std::move(text), std::move(kind), "bad_input"}; }
FailureText message(std::string_view text, std::string failure_class) {
    return {"\"" + std::string(text) + "\"", "Message", std::move(failure_class)};
}

const FailureText kNoKey = message("missing public key", "unavailable");
const FailureText kNoKeyLine = message("configured updater public key is invalid", "bad_input");
const FailureText kKeyIdTwice = message("two different public keys have the same key id", "bad_input");
const FailureText kBang = bad_input("InvalidByte(0, 33)", "InvalidByte");  // "!", no Base64 symbol
const FailureText kKeyLineEncoding = bad_input("InvalidEncoding", "InvalidEncoding");

// What a verification under the keyring gives: the trusted comment and the
// id of the key that verified, or a failure.
struct Verdict {
    std::optional<FailureText> failure;
    std::string trusted_comment;  // after its "trusted comment: " prefix
    KeyId key_id{};
};

struct Case {
    std::string id;
    std::string description;
    std::vector<std::string> keys;
    std::string data;
    std::string signature;  // the signature file's text
    // Making the keyring: the number of keys it holds, or its failure and
    // the key argument (from 0) that failed, none when none did.
    std::size_t size = 0;
    std::optional<FailureText> keyring_failure;
    std::optional<std::size_t> failed_key;
    Verdict verdict;
};

std::vector<Case> cases;

// ---- keys and signatures ----------------------------------------------------------

// Key ids of eight different bytes, so that a reader that turns them round
// is caught.
TestKeyPair key_pair(std::uint8_t seed_byte, const KeyId& key_id) {
    Seed seed;
    seed.fill(seed_byte);
    return TestKeyPair::from_seed(seed, key_id);
}

const TestKeyPair kOld = key_pair(0x01, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef});
const TestKeyPair kNew = key_pair(0x02, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10});
const TestKeyPair kUnknown = key_pair(0x03, {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe});

const std::string kData = "update 2.0";
const std::string kOldComment = "version 2.0, signed by the old key";
const std::string kNewComment = "version 2.0, signed by the new key";

std::string key_argument(const KeyParts& parts) { return base64(key_text(parts)); }
const std::string kOldKey = key_argument(kOld.key_parts());
const std::string kNewKey = key_argument(kNew.key_parts());

// The new key's bytes under the old key's id: another key the old id names.
std::string same_id_key() {
    KeyParts parts = kNew.key_parts();
    parts.key_id = kOld.key_id;
    return key_argument(parts);
}
const std::string kSameIdKey = same_id_key();

// A key text without a key line, and one whose key line does not decode.
const std::string kNoKeyLineKey = base64("untrusted comment: no key line\n");
const std::string kBadKeyLine = base64("untrusted comment: x\nRWbad\n");

std::string signature_file(const TestKeyPair& key, const std::string& comment, bool prehashed = true) {
    return base64(signature_text(sign_minisign(key, bytes_of(kData), "trusted comment: " + comment, prehashed))) + "\n";
}
const std::string kOldSignature = signature_file(kOld, kOldComment);
const std::string kNewSignature = signature_file(kNew, kNewComment);
// A signature file that is no Base64: byte 3 is a space.
const std::string kNotBase64 = "not base64\n";

// ---- the cases ----------------------------------------------------------------------

void valid(std::string id, std::string description, std::vector<std::string> keys, std::size_t size,
           const std::string& signature, const std::string& comment, const TestKeyPair& by) {
    cases.push_back({std::move(id), std::move(description), std::move(keys), kData, signature, size, std::nullopt,
                     std::nullopt, {std::nullopt, comment, by.key_id}});
}

void refused_verification(std::string id, std::string description, std::string data, std::string signature,
                          FailureText failure) {
    cases.push_back({std::move(id), std::move(description), {kOldKey, kNewKey}, std::move(data), std::move(signature),
                     2, std::nullopt, std::nullopt, {std::move(failure), "", {}}});
}

// A keyring that cannot be made. A verification under a keyring that keeps
// its failure gives `verdict`: the keyring's failure unless an earlier step
// of the run fails first.
void unmade(std::string id, std::string description, std::vector<std::string> keys, FailureText failure,
            std::optional<std::size_t> failed_key, std::string signature = kOldSignature,
            std::optional<FailureText> verdict = std::nullopt) {
    Verdict given{verdict ? std::move(verdict) : failure, "", {}};
    cases.push_back({std::move(id), std::move(description), std::move(keys), kData, std::move(signature), 0,
                     std::move(failure), failed_key, std::move(given)});
}

void rotation_cases() {
    valid("valid_old_key", "The old key's signature, under the old key and the new one.", {kOldKey, kNewKey}, 2,
          kOldSignature, kOldComment, kOld);
    valid("valid_new_key", "The new key's signature, under the old key and the new one.", {kOldKey, kNewKey}, 2,
          kNewSignature, kNewComment, kNew);
    valid("valid_new_key_given_first", "The new key's signature, the new key given first.", {kNewKey, kOldKey}, 2,
          kNewSignature, kNewComment, kNew);
    valid("valid_same_key_twice", "The same key twice, once with white space around it, is one key.",
          {kOldKey, "\n" + kOldKey + "\n"}, 1, kOldSignature, kOldComment, kOld);
    valid("valid_same_key_twice_around_another", "The new key, the old one and the new one again: two keys.",
          {kNewKey, kOldKey, kNewKey}, 2, kNewSignature, kNewComment, kNew);

    refused_verification("refused_unknown_key_id", "A signature by a key whose id no key of the keyring has.", kData,
                         signature_file(kUnknown, "version 2.0, signed by another key"), refused("UnexpectedKeyId"));
    refused_verification("refused_legacy_signature", "A legacy signature by a key of the keyring.", kData,
                         signature_file(kOld, kOldComment, false), refused("UnexpectedAlgorithm"));
    refused_verification("refused_data_changed",
                         "Data changed after the old key signed it: the key its id names checks it, and it fails.",
                         "update 2.1", kOldSignature, refused("InvalidSignature"));
}

void unmade_keyring_cases() {
    unmade("keyring_no_key", "No key argument at all: the failure is of no one key argument.", {}, kNoKey,
           std::nullopt);
    unmade("keyring_bad_second_key", "A second key argument that is no Base64.", {kOldKey, "!"}, kBang, 1);
    unmade("keyring_no_key_line_after_same_key_twice",
           "A key text without a key line after the same key twice: each argument counts.",
           {kOldKey, kOldKey, kNoKeyLineKey}, kNoKeyLine, 2);
    unmade("keyring_key_line_not_decoding", "A second key whose key line does not decode.", {kOldKey, kBadKeyLine},
           kKeyLineEncoding, 1);
    unmade("keyring_key_id_twice", "Two different keys with one key id: the second of them fails.",
           {kOldKey, kSameIdKey}, kKeyIdTwice, 1);
    unmade("keyring_key_id_twice_after_same_key_twice", "One key id for another key after the same key twice.",
           {kOldKey, kNewKey, kOldKey, kSameIdKey}, kKeyIdTwice, 3);
    unmade("keyring_bad_key_before_key_id_twice", "A bad key argument before a key of an id already taken.",
           {kOldKey, "!", kSameIdKey}, kBang, 1);
    unmade("keyring_key_id_twice_before_bad_key", "A key of an id already taken before a bad key argument.",
           {kOldKey, kSameIdKey, "!"}, kKeyIdTwice, 1);

    // Where a keyring that keeps its failure gives it: at its key argument's
    // step of the run, so the signature file's faults come between them.
    unmade("keyring_bad_key_before_signature_base64",
           "A key argument that is no Base64 fails before a signature file that is no Base64.", {kOldKey, "!"}, kBang,
           1, kNotBase64);
    unmade("keyring_signature_base64_before_key_line",
           "A signature file that is no Base64 fails before a key line that does not decode.", {kOldKey, kBadKeyLine},
           kKeyLineEncoding, 1, kNotBase64, bad_input("InvalidByte(3, 32)", "InvalidByte"));
}

// ---- JSON -------------------------------------------------------------------------

std::string hex(const KeyId& bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 0xF];
    }
    return out;
}

std::string failure_members(const FailureText& failure) {
    return "\"failure\": " + json_string(failure.text) + ", \"kind\": " + json_string(failure.kind) +
           ", \"class\": " + json_string(failure.failure_class);
}

constexpr const char* kDescription =
    "Cases for a keyring: the keys an updater trusts, under which a signature is checked with the key its key id "
    "names. For each case: make a keyring of the key arguments in keys, in order (each string's UTF-8 bytes, as the "
    "KEY argument of the command upverify KEY FILE SIG takes them), then verify the data against the signature file "
    "text under it (each text: the UTF-8 bytes of the string; base64: the decoded bytes), whole and in pieces. "
    "keyring is what making it gives: size, the number of keys it holds (the same key twice is one), or the failure "
    "that refuses it, with key_index, the index from 0 of the key argument that failed (null when none did). "
    "verdict is what the verification gives: trusted_comment, the third line of the signature text after "
    "\"trusted comment: \", and key_id, the 8 bytes of the id of the key that verified in hex, or the failure. A "
    "failure is its text (the command's failure line without \"Error: \" and the line feed), its kind and its "
    "class: refused, bad_input or unavailable, as in cli.json. For a keyring that cannot be made, verdict is what "
    "an interface gives whose keyring keeps its failure and gives it at the step where the command gives that key "
    "argument's failure (the C interface); an interface that refuses such a keyring as it is made checks keyring "
    "alone.";

std::string json() {
    std::string out = "{\n  \"format\": \"upverify-keyring-vectors/1\",\n  \"description\": " +
                      json_string(kDescription) + ",\n  \"cases\": [";
    std::set<std::string> ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (!ids.insert(c.id).second) throw std::runtime_error("id repeated: " + c.id);
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n      \"id\": " + json_string(c.id) + ",\n      \"description\": " + json_string(c.description) +
               ",\n      \"keys\": [";
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            if (!is_json_text(c.keys[k])) throw std::runtime_error(c.id + ": a key argument that is no text");
            out += k == 0 ? "\n" : ",\n";
            out += "        " + json_string(c.keys[k]);
        }
        out += c.keys.empty() ? "],\n" : "\n      ],\n";
        out += "      \"data\": " + json_content(c.data) + ",\n      \"signature\": " + json_content(c.signature) +
               ",\n      \"keyring\": ";
        if (c.keyring_failure) {
            out += '{';
            out += failure_members(*c.keyring_failure) + ", \"key_index\": " +
                   (c.failed_key ? std::to_string(*c.failed_key) : "null") + "}";
        } else {
            out += "{\"size\": " + std::to_string(c.size) + "}";
        }
        out += ",\n      \"verdict\": ";
        if (c.verdict.failure) {
            out += '{';
            out += failure_members(*c.verdict.failure) + "}";
        } else {
            out += "{\"trusted_comment\": " + json_string(c.verdict.trusted_comment) + ", \"key_id\": " +
                   json_string(hex(c.verdict.key_id)) + "}";
        }
        out += "\n    }";
    }
    return out + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_keyring_vectors FILE\n");
        return 2;
    }
    try {
        rotation_cases();
        unmade_keyring_cases();
        const std::string text = json();
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_keyring_vectors: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_keyring_vectors: %s\n", e.what());
        return 1;
    }
    return 0;
}

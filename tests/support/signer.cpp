// SPDX-License-Identifier: ISC
#include "support/signer.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "intake/signature.hpp"
#include "support/base64.hpp"

namespace upverify::test {

namespace {

// Derives Ed25519 key pairs from given seeds and signs with them through libsodium. sign_minisign
// signs the data or its digest, then calls resign_global, which has to come last because it signs
// over the finished signature. sodium_init returns 1 when it has already run, so calling `ready`
// again passes the check.
void ready() {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init");
}

}  // namespace

TestKeyPair TestKeyPair::from_seed(const Seed& seed, const KeyId& key_id) {
    ready();
    TestKeyPair k;
    k.seed = seed;
    k.key_id = key_id;
    crypto_sign_seed_keypair(k.public_key.data(), k.secret_key.data(), seed.data());
    return k;
}

TestKeyPair TestKeyPair::from_byte(std::uint8_t fill) {
    Seed seed;
    seed.fill(fill);
    KeyId id;
    id.fill(fill);
    return from_seed(seed, id);
}

std::string secret_key_text(const TestKeyPair& key) {
    // 6 + 48 + 8 + 64 + 32 = 158 bytes make the 212 symbols; both resize calls append zeros.
    std::vector<std::uint8_t> bytes = {'E', 'd', 0, 0, 'B', '2'};
    bytes.resize(bytes.size() + 48);  // salt, operations limit, memory limit: unused without a password
    bytes.insert(bytes.end(), key.key_id.begin(), key.key_id.end());
    bytes.insert(bytes.end(), key.secret_key.begin(), key.secret_key.end());
    bytes.resize(bytes.size() + 32);
    return "untrusted comment: minisign encrypted secret key\n" + base64(bytes) + "\n";
}

Signature64 sign(const TestKeyPair& key, std::span<const std::uint8_t> message) {
    ready();
    Signature64 signature;
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), key.secret_key.data());
    return signature;
}

void resign_global(const TestKeyPair& key, SignatureParts& parts) {
    std::vector<std::uint8_t> global(parts.signature.begin(), parts.signature.end());
    // The prefix is cut by length without being compared; a comment shorter than it makes substr
    // throw std::out_of_range.
    const std::string_view comment = std::string_view(parts.trusted_comment).substr(kTrustedCommentPrefix.size());
    global.insert(global.end(), comment.begin(), comment.end());
    parts.global_signature = sign(key, global);
}

SignatureParts sign_minisign(const TestKeyPair& key, std::span<const std::uint8_t> data,
                             const std::string& trusted_comment, bool prehashed) {
    ready();
    SignatureParts parts;
    // The second letter must match the branch below, as it tells a verifier whether the digest or
    // the data was signed.
    parts.algorithm = {'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    parts.key_id = key.key_id;
    parts.trusted_comment = trusted_comment;
    if (prehashed) {
        std::uint8_t digest[64];
        // A 64-byte output without a key is plain BLAKE2b-512.
        crypto_generichash(digest, sizeof digest, data.data(), data.size(), nullptr, 0);
        parts.signature = sign(key, digest);
    } else {
        parts.signature = sign(key, data);
    }
    resign_global(key, parts);
    return parts;
}

}  // namespace upverify::test

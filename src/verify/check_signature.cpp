// Verifying a Minisign signature: key id, signed message, signature, then the
// global signature over the signature and the trusted comment.
#include "verify/check_signature.hpp"

#include <sodium.h>

#include <array>
#include <vector>

#include "verify/ed25519/verifier.hpp"

namespace upverify {

std::expected<void, MinisignError> check_signature(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature, AcceptLegacy accept_legacy) {
    if (key.key_id != signature.key_id) return std::unexpected(MinisignError::UnexpectedKeyId);

    // The signed message: the BLAKE2b-512 digest of all the data, in one pass,
    // or for a legacy signature the data itself. Only now, with the key id
    // and the algorithm settled, is the data touched.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest;
    std::span<const std::uint8_t> message;
    if (signature.prehashed) {
        // Lets libsodium choose its fastest BLAKE2b code for this processor;
        // the digest is the same without it, so a failure here changes
        // nothing.
        [[maybe_unused]] const int ready = sodium_init();
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        message = digest;
    } else if (accept_legacy == AcceptLegacy::Yes) {
        message = data;
    } else {
        return std::unexpected(MinisignError::UnexpectedAlgorithm);
    }
    // Both signatures are checked under the one key, which is decoded once.
    const auto verifier = ed25519::Verifier::for_key(key.key);
    if (!verifier || !verifier->verify(message, signature.signature)) {
        return std::unexpected(MinisignError::InvalidSignature);
    }

    // The global message: the signature, then the trusted comment after its
    // prefix. A record made by decode_signature always has the prefix; one
    // built by hand without it cannot be verified.
    if (!signature.trusted_comment.starts_with(kTrustedCommentPrefix)) {
        return std::unexpected(MinisignError::InvalidSignature);
    }
    const std::string_view comment = std::string_view(signature.trusted_comment).substr(kTrustedCommentPrefix.size());
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), comment.begin(), comment.end());
    if (!verifier->verify(global, signature.global_signature)) {
        return std::unexpected(MinisignError::InvalidSignature);
    }
    return {};
}

}  // namespace upverify

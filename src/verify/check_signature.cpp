// SPDX-License-Identifier: ISC
// Verifying a Minisign signature: key id, signed message, signature, then the
// global signature over the signature and the trusted comment.
#include "verify/check_signature.hpp"

#include <new>
#include <vector>

#include "verify/blake2b.hpp"

namespace upverify {

std::expected<SignedMessage, MinisignError> settle_key_id_and_algorithm(const MinisignPublicKey& key,
                                                                         const MinisignSignature& signature,
                                                                         AcceptLegacy accept_legacy) noexcept {
    if (key.key_id != signature.key_id) return std::unexpected(MinisignError::UnexpectedKeyId);
    if (signature.prehashed()) return SignedMessage::Digest;
    if (accept_legacy == AcceptLegacy::Yes) return SignedMessage::Data;
    return std::unexpected(MinisignError::UnexpectedAlgorithm);
}

std::expected<void, MinisignError> check_signed_message(const std::optional<ed25519::KeyCheck>& key_check,
                                                        std::span<const std::uint8_t> message,
                                                        const MinisignSignature& signature) {
    // Both signatures are checked under the one key, decoded once.
    if (!key_check || !key_check->verify(message, signature.signature)) {
        return std::unexpected(MinisignError::InvalidSignature);
    }

    // The global message: the signature, then the signed comment. A record
    // made by decode_signature always has one; one built by hand without the
    // prefix cannot be verified.
    const auto comment = signature.signed_comment();
    if (!comment) return std::unexpected(MinisignError::InvalidSignature);
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), comment->begin(), comment->end());
    if (!key_check->verify(global, signature.global_signature)) {
        return std::unexpected(MinisignError::InvalidSignature);
    }
    return {};
}

namespace {

// The check with the key's Ed25519 state from `key_check()`, asked for only
// once the key ids and the algorithm are settled.
template <class KeyCheckOf>
std::expected<void, MinisignError> check(const MinisignPublicKey& key, KeyCheckOf key_check,
                                         std::span<const std::uint8_t> data, const MinisignSignature& signature,
                                         AcceptLegacy accept_legacy) {
    const auto signed_message = settle_key_id_and_algorithm(key, signature, accept_legacy);
    if (!signed_message) return std::unexpected(signed_message.error());
    // Only now, with the key id and the algorithm settled, is the data
    // touched: hashed whole in one pass, or for a legacy signature taken as it is.
    if (*signed_message == SignedMessage::Data) return check_signed_message(key_check(), data, signature);
    const Blake2b512Digest digest = Blake2b512::of(data);
    return check_signed_message(key_check(), digest, signature);
}

}  // namespace

std::expected<void, MinisignError> check_signature(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature, AcceptLegacy accept_legacy) {
    return check(key, [&] { return ed25519::KeyCheck::for_key(key.key); }, data, signature, accept_legacy);
}

std::expected<void, MinisignError> check_signature(const TrustedKey& key, std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature, AcceptLegacy accept_legacy) {
    return key.with_check([&](const std::optional<ed25519::KeyCheck>& key_check) {
        return check(key.key(), [&]() -> const std::optional<ed25519::KeyCheck>& { return key_check; }, data,
                     signature, accept_legacy);
    });
}

TrustedKey& TrustedKey::operator=(TrustedKey&& other) noexcept {
    if (this != &other) {
        delete check_.exchange(other.check_.exchange(nullptr));
        key_ = other.key_;
    }
    return *this;
}

TrustedKey::~TrustedKey() { delete check_.load(std::memory_order_acquire); }

const TrustedKey::Check* TrustedKey::made_check() const noexcept {
    Check* made = new (std::nothrow) Check(ed25519::KeyCheck::for_key(key_.key, ed25519::KeyTable::Wide));
    if (made == nullptr) return nullptr;
    const Check* kept = nullptr;
    if (check_.compare_exchange_strong(kept, made, std::memory_order_acq_rel, std::memory_order_acquire)) return made;
    delete made;  // another thread kept its own first
    return kept;
}

}  // namespace upverify

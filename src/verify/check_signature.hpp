// SPDX-License-Identifier: ISC
// Verifying a Minisign signature of the data under the updater public key.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "upverify/failure.hpp"
#include "verify/ed25519/key_check.hpp"

namespace upverify {

// Whether legacy signatures ("Ed", over the data itself) may pass. The
// command and the library entry points refuse them.
enum class AcceptLegacy : bool { No, Yes };

// Whether `signature` is a valid signature of `data` under `key`, in this
// order: the key ids agree (else UnexpectedKeyId, with nothing hashed); the
// signed message is the BLAKE2b-512 digest of all the data for a prehashed
// signature, the data itself for a legacy one if `accept_legacy` says so
// (else UnexpectedAlgorithm); the Ed25519 signature over it holds; and the
// global signature over the signature and the signed comment holds. Either
// Ed25519 check failing is InvalidSignature.
std::expected<void, MinisignError> check_signature(const MinisignPublicKey& key, std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature, AcceptLegacy accept_legacy);

// A public key kept for many signatures (a keyring's): the record, and the
// key's Ed25519 state with the wide table of its multiples, made at the
// key's first verification rather than when the key is taken in, so that a
// keyring of many keys costs only their records until a key is used. Once
// made, the state is shared read-only by every thread that verifies under
// the key; two threads that make it at once each make one, and the first
// kept is the one every later verification reads.
class TrustedKey {
public:
    explicit TrustedKey(const MinisignPublicKey& key) noexcept : key_(key) {}
    // Only while the key is not shared yet (when a keyring is put together).
    TrustedKey(TrustedKey&& other) noexcept : key_(other.key_), check_(other.check_.exchange(nullptr)) {}
    TrustedKey& operator=(TrustedKey&& other) noexcept;
    TrustedKey(const TrustedKey&) = delete;
    TrustedKey& operator=(const TrustedKey&) = delete;
    ~TrustedKey();

    const MinisignPublicKey& key() const noexcept { return key_; }

    // Calls `use` with the key's Ed25519 state (nothing when the Ed25519 key
    // rules refuse the key, so that every signature under it is
    // InvalidSignature) and gives what it gives. When memory for the state
    // cannot be had, `use` gets one made for this call alone: the same
    // verdict, only slower.
    template <class Use>
    auto with_check(Use use) const {
        if (const Check* check = check_.load(std::memory_order_acquire)) return use(*check);
        if (const Check* check = made_check()) return use(*check);
        const Check check = ed25519::KeyCheck::for_key(key_.key, ed25519::KeyTable::Wide);
        return use(check);
    }

private:
    using Check = std::optional<ed25519::KeyCheck>;

    // The state made and kept, or the one another thread kept first; null
    // when memory ran out.
    const Check* made_check() const noexcept;

    MinisignPublicKey key_;
    mutable std::atomic<const Check*> check_{nullptr};
};

// check_signature under a prepared key: the same checks in the same order,
// the Ed25519 key not decoded again.
std::expected<void, MinisignError> check_signature(const TrustedKey& key, std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature, AcceptLegacy accept_legacy);

// The same check in its two halves, for data that is hashed as it arrives.
// First the key ids and the algorithm, which need no data: what the signed
// message is.
enum class SignedMessage : bool { Digest, Data };
std::expected<SignedMessage, MinisignError> settle_key_id_and_algorithm(const MinisignPublicKey& key,
                                                                         const MinisignSignature& signature,
                                                                         AcceptLegacy accept_legacy) noexcept;
// Then the signature over the signed message, and the global signature,
// under the key's Ed25519 state (nothing: a key the Ed25519 rules refuse).
std::expected<void, MinisignError> check_signed_message(const std::optional<ed25519::KeyCheck>& key_check,
                                                        std::span<const std::uint8_t> message,
                                                        const MinisignSignature& signature);

}  // namespace upverify

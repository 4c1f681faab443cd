// SPDX-License-Identifier: ISC
// Verifying a Minisign signature of the data under the updater public key.
#pragma once

#include <cstdint>
#include <expected>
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

// A public key prepared for many signatures: the record and its Ed25519 key
// checked and decoded once, with the wide table of its multiples (nothing
// when the Ed25519 key rules refuse it, so that every signature under it is
// InvalidSignature). A keyring holds these.
struct TrustedKey {
    MinisignPublicKey key;
    std::optional<ed25519::KeyCheck> check;

    static TrustedKey of(const MinisignPublicKey& key) noexcept {
        return {key, ed25519::KeyCheck::for_key(key.key, ed25519::KeyTable::Wide)};
    }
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

// SPDX-License-Identifier: ISC
// The steps of a run that the entry points share: 3 to 9 on the key argument
// and the signature file text, and what a passing run gives.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "intake/envelope.hpp"
#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "upverify/upverify.hpp"

namespace upverify::steps {

inline std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

inline std::span<const std::uint8_t> bytes_of(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What steps 3 to 9 make: the decoded key, and the signature text that step
// 11 decodes.
struct KeyAndSignatureText {
    MinisignPublicKey key;
    std::string signature_text;
};

// Steps 3 to 9 over the key argument and a source of the signature file text:
// `signature_file` is asked once, at step 6, only after steps 3 to 5 passed.
template <class SignatureFile>
std::expected<KeyAndSignatureText, Failure> key_and_signature_text(std::string_view key_argument,
                                                                  SignatureFile signature_file) {
    // Steps 3, 4: the key argument, unwrapped, is the key text.
    const auto key_text = unwrap_envelope(key_argument);
    if (!key_text) return fail(key_text.error());

    // Step 5: the key line, a view into the key text, which lives until step 9.
    const auto key_line = select_key_line(*key_text);
    if (!key_line) return fail(Message{"configured updater public key is invalid"});

    // Step 6: the signature file, whole, as text.
    auto signature_file_text = signature_file();
    if (!signature_file_text) return fail(signature_file_text.error());

    // Steps 7, 8: the signature file text, unwrapped, is the signature text.
    auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());
    signature_file_text = std::string();

    // Step 9: the key line decoded.
    const auto public_key = decode_public_key(*key_line);
    if (!public_key) return fail(public_key.error());
    return KeyAndSignatureText{*public_key, std::move(*signature_text)};
}

// What a run that passed step 12 vouches for: the trusted comment after its
// prefix, and the key id.
inline Verified verified(const MinisignPublicKey& key, MinisignSignature&& signature) {
    std::string comment = std::move(signature.trusted_comment);
    comment.erase(0, kTrustedCommentPrefix.size());
    return Verified{std::move(comment), key.key_id};
}

// Memory running out for the run's own values (the texts, the decoded
// fields) is the out-of-memory failure, not an exception.
inline Failure out_of_memory() { return FileError{FileError::KindOnly{ErrorKind::OutOfMemory}}; }

}  // namespace upverify::steps

// SPDX-License-Identifier: ISC
// The part of a run that every entry point shares: from the key argument and
// the signature file text to the decoded key and the signature text, and
// what a passing run gives.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "failure/failures.hpp"
#include "intake/envelope.hpp"
#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "upverify/upverify.hpp"

namespace upverify::steps {

inline std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

inline std::span<const std::uint8_t> bytes_of(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The decoded key, and the signature text that is decoded once the data file
// has been read.
struct KeyAndSignatureText {
    MinisignPublicKey key;
    std::string signature_text;
};

// The key argument unwrapped and its key line selected, then the signature
// file read and unwrapped, then the key line decoded. `signature_file` gives
// the signature file text; it is asked once, only once the key argument has
// given a key line.
template <class SignatureFile>
std::expected<KeyAndSignatureText, Failure> key_and_signature_text(std::string_view key_argument,
                                                                  SignatureFile signature_file) {
    // The key argument, unwrapped, is the key text.
    const auto key_text = unwrap_envelope(key_argument);
    if (!key_text) return fail(key_text.error());

    // The key line: a view into the key text, which lives until it is decoded.
    const auto key_line = select_key_line(*key_text);
    if (!key_line) return fail(failures::no_key_line());

    // The signature file, whole, as text.
    auto signature_file_text = signature_file();
    if (!signature_file_text) return fail(signature_file_text.error());

    // The signature file text, unwrapped, is the signature text.
    auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());
    signature_file_text = std::string();

    // The key line decoded.
    const auto public_key = decode_public_key(*key_line);
    if (!public_key) return fail(public_key.error());
    return KeyAndSignatureText{*public_key, std::move(*signature_text)};
}

// What a run whose signatures held vouches for: the signed comment and the
// key id.
inline Verified verified(const MinisignPublicKey& key, const MinisignSignature& signature) {
    return Verified{std::string(signature.signed_comment().value_or("")), key.key_id};
}

}  // namespace upverify::steps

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

// The key argument unwrapped, and where in the key text its key line lies
// (a view into the text would not survive a move of the text).
struct KeyText {
    std::string text;
    std::size_t line_at = 0;
    std::size_t line_size = 0;
    std::string_view key_line() const noexcept { return std::string_view(text).substr(line_at, line_size); }
};

// The key argument unwrapped into the key text, and its key line selected.
inline std::expected<KeyText, Failure> key_text_of(std::string_view key_argument) {
    auto text = unwrap_envelope(key_argument);
    if (!text) return fail(text.error());
    const auto key_line = select_key_line(*text);
    if (!key_line) return fail(failures::no_key_line());
    const std::size_t at = static_cast<std::size_t>(key_line->data() - text->data());
    const std::size_t size = key_line->size();
    return KeyText{std::move(*text), at, size};
}

// The signature file text unwrapped into the signature text; `signature_file`
// gives the file text, and is asked once.
template <class SignatureFile>
std::expected<std::string, Failure> signature_text_of(SignatureFile signature_file) {
    const auto signature_file_text = signature_file();
    if (!signature_file_text) return fail(signature_file_text.error());
    auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());
    return std::move(*signature_text);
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
    const auto key_text = key_text_of(key_argument);
    if (!key_text) return fail(key_text.error());
    auto signature_text = signature_text_of(signature_file);
    if (!signature_text) return fail(signature_text.error());
    const auto public_key = decode_public_key(key_text->key_line());
    if (!public_key) return fail(public_key.error());
    return KeyAndSignatureText{*public_key, std::move(*signature_text)};
}

// The key argument through every key step: unwrapped, its key line selected
// and decoded. What a keyring makes of each of its key arguments.
inline std::expected<MinisignPublicKey, Failure> public_key_of(std::string_view key_argument) {
    const auto key_text = key_text_of(key_argument);
    if (!key_text) return fail(key_text.error());
    const auto public_key = decode_public_key(key_text->key_line());
    if (!public_key) return fail(public_key.error());
    return *public_key;
}

// What a run whose signatures held vouches for: the signed comment and the
// key id.
inline Verified verified(const MinisignPublicKey& key, const MinisignSignature& signature) {
    return Verified{std::string(signature.signed_comment().value_or("")), key.key_id};
}

}  // namespace upverify::steps

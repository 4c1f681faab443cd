// SPDX-License-Identifier: ISC
// The run order after the command line, written once for every entry point:
// over a key source (a key argument, or a keyring) and a data source (files,
// data in memory, the start of a stream). Each step runs once, in this
// order, and the first failure ends the run unchanged:
//   the inputs that are missing, in the order key, data, signature;
//   the key argument unwrapped and its key line selected;
//   the signature file read, and unwrapped into the signature text;
//   the key line decoded;
//   the data read;
//   the signature text decoded;
//   the key the signature's key id names, and the check under it.
// An input is missing where a C caller gave NULL for it; the C++ interface
// always gives every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "failure/failures.hpp"
#include "intake/envelope.hpp"
#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "run/keyring.hpp"
#include "upverify/upverify.hpp"

namespace upverify::run {

inline std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

inline std::span<const std::uint8_t> bytes_of(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The first input that is missing, in the command's order; nothing when all
// three are there.
inline std::optional<Failure> first_missing(bool key, bool data, bool signature) noexcept {
    if (!key) return failures::missing(failures::Input::PublicKey);
    if (!data) return failures::missing(failures::Input::File);
    if (!signature) return failures::missing(failures::Input::Signature);
    return std::nullopt;
}

// ---- Key sources ------------------------------------------------------------
// Each gives the key steps at their places in the order: present() with the
// other inputs, key_line() before the signature file is read, decode() after
// it, and key_for() once the signature names its key id.

// The key argument unwrapped, and where in the key text its key line lies
// (a view into the text would not survive a move of the text).
struct KeyText {
    std::string text;
    std::size_t line_at = 0;
    std::size_t line_size = 0;
    std::string_view key_line() const noexcept { return std::string_view(text).substr(line_at, line_size); }
};

// One key argument, as the command takes it.
class KeyArgument {
public:
    explicit KeyArgument(std::optional<std::string_view> argument) noexcept : argument_(argument) {}

    bool present() const noexcept { return argument_.has_value(); }

    // Unwrapped into the key text, and its key line selected.
    std::expected<KeyText, Failure> key_line() const {
        auto text = unwrap_envelope(*argument_);
        if (!text) return fail(std::move(text.error()));
        const auto line = select_key_line(*text);
        if (!line) return fail(failures::no_key_line());
        const auto at = static_cast<std::size_t>(line->data() - text->data());
        const std::size_t size = line->size();
        return KeyText{std::move(*text), at, size};
    }

    // The key line decoded.
    std::expected<MinisignPublicKey, Failure> decode(const KeyText& key_text) const {
        const auto key = decode_public_key(key_text.key_line());
        if (!key) return fail(key.error());
        return *key;
    }

private:
    std::optional<std::string_view> argument_;
};

// The one key: the check compares its key id with the signature's.
inline const MinisignPublicKey* key_for(const MinisignPublicKey& key, const MinisignSignature&) noexcept {
    return &key;
}

// A keyring's keys, decoded when it was made, or the failure of its key
// argument that failed, given at that key argument's step. A keyring that is
// not there (a moved-from Keyring) has no key argument.
class KeyringKeys {
public:
    explicit KeyringKeys(std::shared_ptr<const KeyringState> state) noexcept : state_(std::move(state)) {}

    bool present() const noexcept { return state_ && !failed_at(KeyStep::Argument); }

    std::expected<std::monostate, Failure> key_line() const {
        if (failed_at(KeyStep::KeyLine)) return fail(state_->failed->error.failure);
        return std::monostate{};
    }

    std::expected<std::shared_ptr<const KeyringState>, Failure> decode(std::monostate) const {
        if (failed_at(KeyStep::Decoding)) return fail(state_->failed->error.failure);
        return state_;
    }

private:
    bool failed_at(KeyStep step) const noexcept { return state_->failed && state_->failed->step == step; }

    std::shared_ptr<const KeyringState> state_;
};

// The key of the keyring that the signature's key id names; none: the
// signature is refused as under a key argument of another key id.
inline const TrustedKey* key_for(const std::shared_ptr<const KeyringState>& keys,
                                 const MinisignSignature& signature) noexcept {
    return keys->key_for(signature.key_id);
}

inline const MinisignPublicKey& record_of(const MinisignPublicKey& key) noexcept { return key; }
inline const MinisignPublicKey& record_of(const TrustedKey& key) noexcept { return key.key(); }

// What a run whose signatures held vouches for: the signed comment and the
// key id.
inline Verified verified(const MinisignPublicKey& key, const MinisignSignature& signature) {
    return Verified{std::string(signature.signed_comment().value_or("")), key.key_id};
}

// ---- The order --------------------------------------------------------------

// The steps over `keys`, `signature_file` and `data`. `signature_file.text()`
// gives the signature file text and `data.read()` the data; each is asked
// once, at its step, so an input is never read before the steps before it
// have passed. `data.conclude(keys, key, data, signature)` makes the run's
// outcome from the key the signature names: the check of both signatures,
// or what a stream needs to check them once its data has been fed.
template <class Keys, class SignatureFile, class Data>
auto run_order(const Keys& keys, const SignatureFile& signature_file, const Data& data)
    -> std::expected<typename Data::Outcome, Failure> {
    if (auto missing = first_missing(keys.present(), data.present(), signature_file.present())) {
        return fail(std::move(*missing));
    }

    // The key argument unwrapped, and its key line selected.
    const auto key_line = keys.key_line();
    if (!key_line) return fail(key_line.error());

    // The signature file read, and unwrapped into the signature text.
    const auto signature_file_text = signature_file.text();
    if (!signature_file_text) return fail(signature_file_text.error());
    const auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());

    // The key line decoded.
    const auto decoded = keys.decode(*key_line);
    if (!decoded) return fail(decoded.error());

    // The data, whole.
    const auto bytes = data.read();
    if (!bytes) return fail(bytes.error());

    // The signature text decoded.
    auto signature = decode_signature(*signature_text);
    if (!signature) return fail(signature.error());

    // The key the signature's key id names, and the check.
    const auto* key = key_for(*decoded, *signature);
    if (key == nullptr) return fail(MinisignError::UnexpectedKeyId);
    return data.conclude(*decoded, *key, *bytes, std::move(*signature));
}

}  // namespace upverify::run

// SPDX-License-Identifier: ISC
// The streaming verifier: every step that needs no data at the start (the
// key argument, the signature file text, the key line, the signature text,
// then the key ids and the algorithm), the data hashed as it is fed, the two
// signatures at the end.
#include <memory>
#include <new>
#include <optional>

#include "intake/signature_file.hpp"
#include "run/keyring.hpp"
#include "run/steps.hpp"
#include "verify/blake2b.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

namespace {

// What a Verifier holds from its start to its finish.
struct StreamState {
    std::optional<Failure> failure;  // the start's, when it failed
    MinisignPublicKey key{};         // under a key argument: its key
    std::shared_ptr<const KeyringAccess::State> keyring;  // under a keyring: the keyring,
    const TrustedKey* trusted = nullptr;                   // and the key in it the signature names
    MinisignSignature signature{};
    Blake2b512 hash;
};

using steps::fail;

// The signature file text as a file's content would be taken.
auto text_of(std::string_view signature_file_text) {
    return [=] { return upverify::signature_file_text(steps::bytes_of(signature_file_text)); };
}

// Everything that needs no data, in the run's order, with the signature file
// text as the file's content: the key and the signature that the check of
// the two signatures needs.
std::optional<Failure> start(StreamState& state, std::string_view key_argument, std::string_view signature_file_text) {
    const auto intake = steps::key_and_signature_text(key_argument, text_of(signature_file_text));
    if (!intake) return intake.error();
    auto signature = decode_signature(intake->signature_text);
    if (!signature) return signature.error();
    const auto signed_message = settle_key_id_and_algorithm(intake->key, *signature, AcceptLegacy::No);
    if (!signed_message) return signed_message.error();
    state.key = intake->key;
    state.signature = std::move(*signature);
    return std::nullopt;
}

// The same under a keyring: the key the signature's key id names.
std::optional<Failure> start(StreamState& state, const Keyring& keyring, std::string_view signature_file_text) {
    const auto& held = KeyringAccess::state(keyring);
    if (!held) return failures::missing(failures::Input::PublicKey);
    const auto signature_text = steps::signature_text_of(text_of(signature_file_text));
    if (!signature_text) return signature_text.error();
    auto signature = decode_signature(*signature_text);
    if (!signature) return signature.error();
    const TrustedKey* key = held->key_for(signature->key_id);
    if (key == nullptr) return MinisignError::UnexpectedKeyId;
    const auto signed_message = settle_key_id_and_algorithm(key->key, *signature, AcceptLegacy::No);
    if (!signed_message) return signed_message.error();
    state.keyring = held;
    state.trusted = key;
    state.signature = std::move(*signature);
    return std::nullopt;
}

// Runs `start` on a new state, with memory running out as the failure.
template <class Start>
void begin(StreamState* state, Start start) noexcept {
    if (state == nullptr) return;
    try {
        state->failure = start(*state);
    } catch (const std::bad_alloc&) {
        state->failure = failures::out_of_memory();
    }
}

Failure spent() {
    return FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "verifier already finished"}};
}

}  // namespace

struct Verifier::State : StreamState {};

Verifier::Verifier(std::string_view key_argument, std::string_view signature_file_text) noexcept
    : state_(new (std::nothrow) State) {
    begin(state_.get(), [&](StreamState& state) { return start(state, key_argument, signature_file_text); });
}

Verifier::Verifier(const Keyring& keyring, std::string_view signature_file_text) noexcept
    : state_(new (std::nothrow) State) {
    begin(state_.get(), [&](StreamState& state) { return start(state, keyring, signature_file_text); });
}

Verifier::Verifier(Verifier&& other) noexcept : state_(std::move(other.state_)), spent_(other.spent_) {
    other.spent_ = true;
}

Verifier& Verifier::operator=(Verifier&& other) noexcept {
    if (this != &other) {
        state_ = std::move(other.state_);
        spent_ = other.spent_;
        other.spent_ = true;
    }
    return *this;
}

Verifier::~Verifier() = default;

void Verifier::update(std::span<const std::uint8_t> piece) noexcept {
    if (state_ && !state_->failure) state_->hash.update(piece);
}

bool Verifier::failed() const noexcept { return spent_ || !state_ || state_->failure.has_value(); }

std::expected<Verified, Failure> Verifier::finish() && noexcept {
    if (spent_) return fail(spent());
    spent_ = true;
    const std::unique_ptr<State> state = std::move(state_);
    if (!state) return fail(failures::out_of_memory());
    if (state->failure) return fail(std::move(*state->failure));
    try {
        const Blake2b512Digest digest = state->hash.final();
        if (state->trusted != nullptr) {
            const auto verdict = check_signed_message(state->trusted->check, digest, state->signature);
            if (!verdict) return fail(verdict.error());
            return steps::verified(state->trusted->key, state->signature);
        }
        const auto verdict = check_signed_message(ed25519::KeyCheck::for_key(state->key.key), digest, state->signature);
        if (!verdict) return fail(verdict.error());
        return steps::verified(state->key, state->signature);
    } catch (const std::bad_alloc&) {
        return fail(failures::out_of_memory());
    }
}

}  // namespace upverify

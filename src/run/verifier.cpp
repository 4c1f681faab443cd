// SPDX-License-Identifier: ISC
// The streaming verifier: every step that needs no data at the start (the
// key argument, the signature file text, the key line, the signature text,
// then the key ids and the algorithm), the data hashed as it is fed, the two
// signatures at the end.
#include <new>
#include <optional>

#include "intake/signature_file.hpp"
#include "run/steps.hpp"
#include "verify/blake2b.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

struct Verifier::State {
    std::optional<Failure> failure;  // the start's, when it failed
    MinisignPublicKey key{};
    MinisignSignature signature{};
    Blake2b512 hash;
};

namespace {

using steps::fail;

// Everything that needs no data, in the run's order, with the signature file
// text as the file's content: the key and the signature that the check of
// the two signatures needs.
std::expected<std::pair<MinisignPublicKey, MinisignSignature>, Failure> start(std::string_view key_argument,
                                                                             std::string_view signature_file_text) {
    const auto intake = steps::key_and_signature_text(
        key_argument, [&] { return upverify::signature_file_text(steps::bytes_of(signature_file_text)); });
    if (!intake) return fail(intake.error());
    auto signature = decode_signature(intake->signature_text);
    if (!signature) return fail(signature.error());
    const auto signed_message = settle_key_id_and_algorithm(intake->key, *signature, AcceptLegacy::No);
    if (!signed_message) return fail(signed_message.error());
    return std::pair{intake->key, std::move(*signature)};
}

Failure spent() {
    return FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "verifier already finished"}};
}

}  // namespace

Verifier::Verifier(std::string_view key_argument, std::string_view signature_file_text) noexcept
    : state_(new (std::nothrow) State) {
    if (!state_) return;
    try {
        auto started = start(key_argument, signature_file_text);
        if (started) {
            state_->key = started->first;
            state_->signature = std::move(started->second);
        } else {
            state_->failure = std::move(started.error());
        }
    } catch (const std::bad_alloc&) {
        state_->failure = failures::out_of_memory();
    }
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
        const auto verdict = check_signed_message(state->key, digest, state->signature);
        if (!verdict) return fail(verdict.error());
        return steps::verified(state->key, state->signature);
    } catch (const std::bad_alloc&) {
        return fail(failures::out_of_memory());
    }
}

}  // namespace upverify

// SPDX-License-Identifier: ISC
// The streaming verifier: the run order up to the data at the start (the
// key ids and the algorithm settled too, since they need no data), the data
// hashed as it is fed, the two signatures at the finish.
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "run/entry.hpp"
#include "run/sources.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

namespace run {

namespace {

// The start of a stream as the run order's data source: the data comes
// later, so the order stops at the check, once the key ids and the
// algorithm are settled.
struct StreamStart {
    using Outcome = StreamReady;

    // True even though no byte has come yet, so the run order does not stop here for missing data;
    // finish() settles that from data_present_.
    bool present() const noexcept { return true; }
    std::expected<std::monostate, FileError> read() const noexcept { return std::monostate{}; }

    std::expected<StreamReady, Failure> conclude(const MinisignPublicKey&, const MinisignPublicKey& key,
                                                 std::monostate, MinisignSignature signature) const {
        return ready(key, nullptr, nullptr, std::move(signature));
    }
    // The shared pointer travels with the address of the key, so the keyring state stays alive
    // until finish() has used that key.
    std::expected<StreamReady, Failure> conclude(const std::shared_ptr<const KeyringState>& keyring,
                                                 const TrustedKey& key, std::monostate,
                                                 MinisignSignature signature) const {
        return ready(key.key(), keyring, &key, std::move(signature));
    }

    static std::expected<StreamReady, Failure> ready(const MinisignPublicKey& key,
                                                     std::shared_ptr<const KeyringState> keyring,
                                                     const TrustedKey* trusted, MinisignSignature signature) {
        // With AcceptLegacy::No, success can only mean SignedMessage::Digest, so the value is
        // dropped and finish() can take the hash as the signed message.
        const auto signed_message = settle_key_id_and_algorithm(key, signature, AcceptLegacy::No);
        if (!signed_message) return fail(signed_message.error());
        return StreamReady{key, std::move(keyring), trusted, std::move(signature), {}};
    }
};

Failure spent() {
    return FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "verifier already finished"}};
}

}  // namespace

// Leaves exactly one of ready_ and failure_ set. Running out of memory becomes a failure too,
// since an exception leaving a noexcept function would end the program.
template <class Keys>
void Stream::start(const Keys& keys, std::optional<std::string_view> signature_file_text) noexcept {
    try {
        auto ready = run_order(keys, SignatureFileText{signature_file_text}, StreamStart{});
        if (ready) {
            ready_.emplace(std::move(*ready));
        } else {
            failure_.emplace(std::move(ready.error()));
        }
    } catch (const std::bad_alloc&) {
        failure_.emplace(failures::out_of_memory());
    }
}

Stream::Stream(const KeyArgument& keys, std::optional<std::string_view> signature_file_text) noexcept
    : key_present_(keys.present()), signature_present_(signature_file_text.has_value()) {
    start(keys, signature_file_text);
}

Stream::Stream(const KeyringKeys& keys, std::optional<std::string_view> signature_file_text) noexcept
    : key_present_(keys.present()), signature_present_(signature_file_text.has_value()) {
    start(keys, signature_file_text);
}

// No piece at all means the data is missing: the state is dropped, later pieces are ignored and
// finish() reports it. An empty piece is still data and leaves the hash as it was.
void Stream::update(std::optional<std::span<const std::uint8_t>> piece) noexcept {
    if (!piece) {
        data_present_ = false;
        ready_.reset();
    } else if (ready_) {
        ready_->hash.update(*piece);
    }
}

// False says only that the start succeeded and the stream is still open; a wrong signature shows
// up only in finish().
bool Stream::failed() const noexcept { return !ready_; }

std::expected<Verified, Failure> Stream::finish() noexcept {
    // Missing inputs are reported ahead of any failure kept from the start.
    if (auto missing = first_missing(key_present_, data_present_, signature_present_)) return fail(std::move(*missing));
    if (failure_) return fail(std::move(*failure_));
    if (!ready_) return fail(spent());
    // Taking the state out leaves ready_ empty, so a second call ends at spent() instead of
    // finalising the same hash again.
    std::optional<StreamReady> ready = std::exchange(ready_, std::nullopt);
    try {
        StreamReady& r = *ready;
        const Blake2b512Digest digest = r.hash.final();
        // A keyring's key reuses its kept Ed25519 state; a single key has its state made here, for
        // this one check.
        const auto verdict =
            r.trusted != nullptr
                ? r.trusted->with_check([&](const std::optional<ed25519::KeyCheck>& key_check) {
                      return check_signed_message(key_check, digest, r.signature);
                  })
                : check_signed_message(ed25519::KeyCheck::for_key(r.key.key), digest, r.signature);
        if (!verdict) return fail(verdict.error());
        return verified(r.key, r.signature);
    } catch (const std::bad_alloc&) {
        return fail(failures::out_of_memory());
    }
}

}  // namespace run

struct Verifier::State : run::Stream {
    using run::Stream::Stream;
};

// If the allocation fails, state_ is null; failed() then gives true and finish() reports out of
// memory.
Verifier::Verifier(std::string_view key_argument, std::string_view signature_file_text) noexcept
    : state_(new (std::nothrow) State(run::KeyArgument(key_argument), signature_file_text)) {}

Verifier::Verifier(const Keyring& keyring, std::string_view signature_file_text) noexcept
    : state_(new (std::nothrow) State(run::KeyringKeys(KeyringAccess::state(keyring)), signature_file_text)) {}

Verifier::Verifier(Verifier&& other) noexcept : state_(std::move(other.state_)), spent_(other.spent_) {
    // Marks the source spent, so that its null state_ is not taken for a failed allocation.
    other.spent_ = true;
}

Verifier& Verifier::operator=(Verifier&& other) noexcept {
    // Without this test, moving a verifier onto itself would mark it spent.
    if (this != &other) {
        state_ = std::move(other.state_);
        spent_ = other.spent_;
        other.spent_ = true;
    }
    return *this;
}

// Defined here because deleting the state needs the complete State type.
Verifier::~Verifier() = default;

void Verifier::update(std::span<const std::uint8_t> piece) noexcept {
    if (state_) state_->update(piece);
}

bool Verifier::failed() const noexcept { return spent_ || !state_ || state_->failed(); }

std::expected<Verified, Failure> Verifier::finish() && noexcept {
    if (spent_) return run::fail(run::spent());
    // Set before anything can return, so every later call gives the spent failure. The state moves
    // to a local and is freed on return, whatever the verdict.
    spent_ = true;
    const std::unique_ptr<State> state = std::move(state_);
    if (!state) return run::fail(failures::out_of_memory());
    return state->finish();
}

}  // namespace upverify

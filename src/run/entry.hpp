// SPDX-License-Identifier: ISC
// The library's entry points over the run order, with inputs that may be
// missing: what the C interface calls, handing a NULL input in as missing
// (nothing) and leaving the order of the failures to the run order. The C++
// interface calls the same with every input there.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "intake/signature.hpp"
#include "run/order.hpp"
#include "verify/blake2b.hpp"

namespace upverify::run {

// The data file at `data_path` and the signature file at `signature_path`.
std::expected<Verified, Failure> verify_files(const KeyArgument& keys, std::optional<std::string_view> data_path,
                                              std::optional<std::string_view> signature_path) noexcept;
std::expected<Verified, Failure> verify_files(const KeyringKeys& keys, std::optional<std::string_view> data_path,
                                              std::optional<std::string_view> signature_path) noexcept;

// The data and the signature file's text in memory.
std::expected<Verified, Failure> verify_buffers(const KeyArgument& keys,
                                                std::optional<std::span<const std::uint8_t>> data,
                                                std::optional<std::string_view> signature_file_text) noexcept;
std::expected<Verified, Failure> verify_buffers(const KeyringKeys& keys,
                                                std::optional<std::span<const std::uint8_t>> data,
                                                std::optional<std::string_view> signature_file_text) noexcept;

// What a stream holds once every step that needs no data has passed: the
// key (a keyring's key with the keyring kept, so that the stream may outlive
// the caller's keyring), the signature, and the hash of the data so far.
struct StreamReady {
    MinisignPublicKey key{};
    std::shared_ptr<const KeyringState> keyring;
    const TrustedKey* trusted = nullptr;  // the keyring's key, when under a keyring
    MinisignSignature signature{};
    Blake2b512 hash;
};

// Data that arrives in pieces: the run order up to the data at the start
// (the key ids and the algorithm settled too), the data hashed as it is fed,
// the two signatures at the finish. The order of missing inputs holds over
// the whole life of the stream: data missing at any update is "missing
// file", after a missing key and before a missing signature, whatever the
// start found.
class Stream {
public:
    Stream(const KeyArgument& keys, std::optional<std::string_view> signature_file_text) noexcept;
    Stream(const KeyringKeys& keys, std::optional<std::string_view> signature_file_text) noexcept;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The next piece of the data; nothing: the data is missing.
    void update(std::optional<std::span<const std::uint8_t>> piece) noexcept;

    // Whether the verdict is already a failure, whatever data follows.
    bool failed() const noexcept;

    // The verdict over all the data fed.
    std::expected<Verified, Failure> finish() noexcept;

private:
    template <class Keys>
    void start(const Keys& keys, std::optional<std::string_view> signature_file_text) noexcept;

    bool key_present_;
    bool signature_present_;
    bool data_present_ = true;
    std::optional<Failure> failure_;  // the start's
    std::optional<StreamReady> ready_;
};

}  // namespace upverify::run

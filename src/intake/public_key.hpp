// SPDX-License-Identifier: ISC
// The updater public key: its key line and the Minisign public key in it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "intake/algorithm.hpp"
#include "upverify/failure.hpp"

namespace upverify {

struct MinisignPublicKey {
    Algorithm algorithm;                 // "Ed" as a rule; never read by the check
    std::array<std::uint8_t, 8> key_id;  // compared with the signature's
    std::array<std::uint8_t, 32> key;    // the Ed25519 public key, as encoded
    friend bool operator==(const MinisignPublicKey&, const MinisignPublicKey&) = default;
};

// The first line of `key_text` that begins with "RW", without its line feed
// and the one carriage return before it; a view into `key_text`. Nothing when
// no line begins so.
std::optional<std::string_view> select_key_line(std::string_view key_text) noexcept;

// The key line decoded: 56 Base64 symbols giving 42 bytes (algorithm, key id,
// key). `InvalidEncoding` for anything else, `UnsupportedAlgorithm` when the
// algorithm is not "Ed" or "ED".
std::expected<MinisignPublicKey, MinisignError> decode_public_key(std::string_view key_line);

}  // namespace upverify

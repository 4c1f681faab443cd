// SPDX-License-Identifier: ISC
// The Minisign signature text and the record decoded from it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "upverify/failure.hpp"

namespace upverify {

// What line 3 of a signature text begins with; the global signature covers
// what follows it.
inline constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

struct MinisignSignature {
    std::string untrusted_comment;                  // line 1, not verified
    std::array<std::uint8_t, 8> key_id;             // names the key pair
    std::array<std::uint8_t, 64> signature;         // Ed25519: R, then S
    std::string trusted_comment;                    // line 3, kTrustedCommentPrefix included
    std::array<std::uint8_t, 64> global_signature;  // over signature and trusted comment
    bool prehashed = false;                         // "ED": signs the BLAKE2b-512 digest
    friend bool operator==(const MinisignSignature&, const MinisignSignature&) = default;
};

// The first four lines of the signature text decoded. `InvalidEncoding` for
// missing lines, bad fields and a trusted comment without its prefix;
// `UnsupportedAlgorithm`, tested last, when the algorithm is neither "Ed" nor
// "ED".
std::expected<MinisignSignature, MinisignError> decode_signature(std::string_view text);

}  // namespace upverify

// SPDX-License-Identifier: ISC
// The Minisign signature text and the record decoded from it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "intake/algorithm.hpp"
#include "upverify/failure.hpp"

namespace upverify {

// What line 3 of a signature text begins with; the global signature covers
// what follows it.
inline constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

// The comment in a trusted comment line: what follows its prefix; nothing
// when the line does not begin with the prefix.
constexpr std::optional<std::string_view> comment_after_prefix(std::string_view line) noexcept {
    if (!line.starts_with(kTrustedCommentPrefix)) return std::nullopt;
    return line.substr(kTrustedCommentPrefix.size());
}

struct MinisignSignature {
    std::string untrusted_comment;                  // line 1, not verified
    std::array<std::uint8_t, 8> key_id;             // names the key pair
    std::array<std::uint8_t, 64> signature;         // Ed25519: R, then S
    std::string trusted_comment;                    // line 3, kTrustedCommentPrefix included
    std::array<std::uint8_t, 64> global_signature;  // over signature and the signed comment
    Algorithm algorithm = Algorithm::Legacy;

    // "ED": the signature is over the BLAKE2b-512 digest of the data.
    bool prehashed() const noexcept { return algorithm == Algorithm::Prehashed; }

    // The signed comment, which the global signature covers after the
    // signature: the trusted comment after its prefix. Every decoded record
    // has one; a record built by hand without the prefix has none.
    std::optional<std::string_view> signed_comment() const noexcept { return comment_after_prefix(trusted_comment); }

    friend bool operator==(const MinisignSignature&, const MinisignSignature&) = default;
};

// The first four lines of the signature text decoded. `InvalidEncoding` for
// missing lines, bad fields and a trusted comment without its prefix;
// `UnsupportedAlgorithm`, tested last, when the algorithm is neither "Ed" nor
// "ED".
std::expected<MinisignSignature, MinisignError> decode_signature(std::string_view text);

}  // namespace upverify

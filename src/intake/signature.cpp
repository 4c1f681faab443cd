// SPDX-License-Identifier: ISC
// Decoding the signature text.
#include "intake/signature.hpp"

#include <algorithm>
#include <optional>

#include "intake/algorithm.hpp"
#include "intake/field.hpp"
#include "intake/lines.hpp"

namespace upverify {

namespace {

// Takes a signature text apart in one forward pass over a single LineReader: comment, signature,
// comment, global signature. Each next() consumes a line, so the order of the calls decides what a
// line means. The signatures are only decoded and copied here, not verified.
constexpr std::size_t kSignatureLineBytes = 74;  // algorithm 2, key id 8, signature 64
constexpr std::size_t kGlobalSignatureBytes = 64;

// A line that is there, decoded as a field of exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> field_of_size(std::optional<std::string_view> line, std::size_t size) {
    if (!line) return std::nullopt;
    auto field = decode_field(*line);
    // The size must match exactly, which keeps later fixed offsets in range: 99 symbols and one
    // "=" give 24 * 3 + 2 = 74 bytes.
    if (!field || field->size() != size) return std::nullopt;
    return std::move(*field);
}

}  // namespace

std::expected<MinisignSignature, MinisignError> decode_signature(std::string_view text) {
    const auto invalid = std::unexpected(MinisignError::InvalidEncoding);
    LineReader lines(text);

    // This line only has to exist: its wording is not checked, and an empty line passes.
    const auto untrusted_comment = lines.next();
    if (!untrusted_comment) return invalid;

    const auto signature = field_of_size(lines.next(), kSignatureLineBytes);
    if (!signature) return invalid;

    const auto trusted_comment = lines.next();
    if (!trusted_comment) return invalid;

    // Lines after this fourth one are never read.
    const auto global_signature = field_of_size(lines.next(), kGlobalSignatureBytes);
    if (!global_signature) return invalid;

    // Only whether there is a result counts here; the line itself is stored whole below.
    if (!comment_after_prefix(*trusted_comment)) return invalid;

    // The algorithm is tested last: any other fault is InvalidEncoding.
    const std::vector<std::uint8_t>& s = *signature;
    const auto algorithm = algorithm_of(s[0], s[1]);
    if (!algorithm) return std::unexpected(MinisignError::UnsupportedAlgorithm);

    MinisignSignature out;
    out.untrusted_comment = std::string(*untrusted_comment);
    std::copy_n(s.begin() + 2, 8, out.key_id.begin());
    std::copy_n(s.begin() + 10, 64, out.signature.begin());
    out.trusted_comment = std::string(*trusted_comment);
    std::copy_n(global_signature->begin(), 64, out.global_signature.begin());
    out.algorithm = *algorithm;
    return out;
}

}  // namespace upverify

// SPDX-License-Identifier: ISC
// decode_signature on arbitrary signature texts.
// - The result is the model's: the first four lines (split here on line
//   feeds, one carriage return before each dropped), lines 2 and 4 decoded as
//   fields of 74 and 64 bytes, line 3 with its "trusted comment: " prefix, and
//   the algorithm, tested last, "Ed" or "ED".
// - A decoded signature re-encodes to the same four lines.
// - A signature text built from the input's bytes gives back those bytes.
#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "support/minisign.hpp"
#include "intake/field.hpp"
#include "intake/signature.hpp"
#include "upverify/failure.hpp"

namespace {

using namespace upverify;

std::expected<MinisignSignature, MinisignError> model_decode(std::string_view text) {
    const auto invalid = std::unexpected(MinisignError::InvalidEncoding);
    const auto lines = fuzz::first_lines(text, 4);
    if (lines.size() < 4) return invalid;
    const auto signature = decode_field(lines[1]);
    if (!signature || signature->size() != 74) return invalid;
    const auto global = decode_field(lines[3]);
    if (!global || global->size() != 64) return invalid;
    if (!lines[2].starts_with("trusted comment: ")) return invalid;
    const auto& s = *signature;
    if (s[0] != 'E' || (s[1] != 'd' && s[1] != 'D')) return std::unexpected(MinisignError::UnsupportedAlgorithm);
    MinisignSignature out;
    out.untrusted_comment = std::string(lines[0]);
    std::copy(s.begin() + 2, s.begin() + 10, out.key_id.begin());
    std::copy(s.begin() + 10, s.end(), out.signature.begin());
    out.trusted_comment = std::string(lines[2]);
    std::copy(global->begin(), global->end(), out.global_signature.begin());
    out.algorithm = s[1] == 'D' ? Algorithm::Prehashed : Algorithm::Legacy;
    return out;
}

test::SignatureParts parts_of(const MinisignSignature& signature) {
    test::SignatureParts parts;
    parts.untrusted_comment = signature.untrusted_comment;
    parts.algorithm = {'E', static_cast<std::uint8_t>(signature.prehashed() ? 'D' : 'd')};
    parts.key_id = signature.key_id;
    parts.signature = signature.signature;
    parts.trusted_comment = signature.trusted_comment;
    parts.global_signature = signature.global_signature;
    return parts;
}

std::string without_line_breaks(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);

    const auto signature = decode_signature(text);
    FUZZ_CHECK(signature == model_decode(text));
    if (signature) {
        const test::SignatureParts parts = parts_of(*signature);
        const auto lines = fuzz::first_lines(text, 4);
        FUZZ_CHECK(lines[0] == parts.untrusted_comment);
        FUZZ_CHECK(lines[1] == test::signature_line(parts));
        FUZZ_CHECK(lines[2] == parts.trusted_comment);
        FUZZ_CHECK(lines[3] == test::global_signature_line(parts));
    } else {
        FUZZ_CHECK(fuzz::is_one_line(render_failure(signature.error())));
    }

    // A signature text made from the input: byte 0 the second algorithm
    // byte, then key id, signature and global signature; what is left is split
    // at its first zero byte into the untrusted and the trusted comment.
    std::string rest(text);
    rest.resize(std::max<std::size_t>(rest.size(), 137), '\0');
    test::SignatureParts parts;
    parts.algorithm = {'E', static_cast<std::uint8_t>(rest[0])};
    std::copy(rest.begin() + 1, rest.begin() + 9, parts.key_id.begin());
    std::copy(rest.begin() + 9, rest.begin() + 73, parts.signature.begin());
    std::copy(rest.begin() + 73, rest.begin() + 137, parts.global_signature.begin());
    const std::string_view comments = std::string_view(rest).substr(137);
    const std::size_t zero = comments.find('\0');
    parts.untrusted_comment = without_line_breaks(comments.substr(0, zero));
    parts.trusted_comment =
        "trusted comment: " + without_line_breaks(zero == std::string_view::npos ? "" : comments.substr(zero + 1));
    const std::string built = test::signature_text(parts, (size & 1) != 0 ? "\r\n" : "\n") + without_line_breaks(text);
    const auto decoded = decode_signature(built);
    if (parts.algorithm[1] != 'd' && parts.algorithm[1] != 'D') {
        FUZZ_CHECK(!decoded && decoded.error() == MinisignError::UnsupportedAlgorithm);
        return 0;
    }
    FUZZ_CHECK(decoded && parts_of(*decoded).untrusted_comment == parts.untrusted_comment &&
               decoded->key_id == parts.key_id && decoded->signature == parts.signature &&
               decoded->trusted_comment == parts.trusted_comment &&
               decoded->global_signature == parts.global_signature && decoded->prehashed() == (parts.algorithm[1] == 'D'));
    return 0;
}

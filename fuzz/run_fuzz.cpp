// SPDX-License-Identifier: ISC
// verify_buffers, the whole run on inputs in memory.
//
// The input is split at its first two zero bytes: the key argument, the
// signature file text, and the data (the rest, zero bytes included). Byte 0 is
// taken off first: with its bit 0 set the key part is the key text and is
// Base64-encoded here into the key argument; with bit 1 set the signature part
// is the signature text and is encoded into the signature file text (with a
// final line feed). That lets the fuzzer change the texts themselves as well as
// their envelopes.
//
// - The outcome is that of the steps called one by one in the run's order; a
//   success gives the trusted comment after its prefix and the key id.
// - The streaming Verifier, fed the data in pieces chosen from the input
//   (each piece as long as 1 + the value of the byte it starts with; bit 2 of
//   byte 0 makes them all one byte), gives the same outcome.
// - A failure renders to one line.
// - A success is a valid signature: the key ids agree, the signature is
//   prehashed, and libsodium's own verification accepts the signature over the
//   BLAKE2b-512 digest and the global signature; where libsodium turns the key
//   or R away (small order, y >= p), the big-integer reference must accept both.
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "reference/ed25519_reference.hpp"
#include "intake/envelope.hpp"
#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "intake/signature_file.hpp"
#include "support/base64.hpp"
#include "upverify/upverify.hpp"
#include "verify/check_signature.hpp"

namespace {

using namespace upverify;
using fuzz::bytes_of;

std::expected<Verified, Failure> stepwise(std::string_view key_argument, std::span<const std::uint8_t> data,
                                      std::string_view signature_file) {
    const auto key_text = unwrap_envelope(key_argument);
    if (!key_text) return std::unexpected(key_text.error());
    const auto line = select_key_line(*key_text);
    if (!line) return std::unexpected(Failure{Message{Message::Id::InvalidPublicKey}});
    const auto file_text = signature_file_text(bytes_of(signature_file));
    if (!file_text) return std::unexpected(Failure{file_text.error()});
    const auto signature_text = unwrap_envelope(*file_text);
    if (!signature_text) return std::unexpected(signature_text.error());
    const auto key = decode_public_key(*line);
    if (!key) return std::unexpected(Failure{key.error()});
    const auto signature = decode_signature(*signature_text);
    if (!signature) return std::unexpected(Failure{signature.error()});
    const auto checked = check_signature(*key, data, *signature, AcceptLegacy::No);
    if (!checked) return std::unexpected(Failure{checked.error()});
    return Verified{signature->trusted_comment.substr(kTrustedCommentPrefix.size()), key->key_id};
}

// The Verifier's verdict over `data` fed in pieces.
std::expected<Verified, Failure> streamed(std::string_view key_argument, std::span<const std::uint8_t> data,
                                          std::string_view signature_file, bool single_bytes) {
    Verifier verifier(key_argument, signature_file);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t piece = single_bytes ? 1 : std::min<std::size_t>(1 + data[at], data.size() - at);
        verifier.update(data.subspan(at, piece));
        at += piece;
    }
    return std::move(verifier).finish();
}

// Both signatures of a run that verify_buffers accepted, checked again.
void check_success(std::string_view key_argument, std::span<const std::uint8_t> data, std::string_view signature_file) {
    const std::string key_text = *unwrap_envelope(key_argument);
    const MinisignPublicKey key = *decode_public_key(*select_key_line(key_text));
    const MinisignSignature signature = *decode_signature(*unwrap_envelope(signature_file));
    FUZZ_CHECK(key.key_id == signature.key_id);
    FUZZ_CHECK(signature.prehashed());

    std::uint8_t digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, data.data(), data.size(), nullptr, 0);
    std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
    FUZZ_CHECK(signature.trusted_comment.starts_with(kTrustedCommentPrefix));
    global.insert(global.end(), signature.trusted_comment.begin() + kTrustedCommentPrefix.size(),
                  signature.trusted_comment.end());

    const bool sodium = crypto_sign_verify_detached(signature.signature.data(), digest, sizeof digest, key.key.data()) == 0 &&
                        crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                                    key.key.data()) == 0;
    if (sodium) return;
    FUZZ_CHECK(fuzz::ref_check_ed25519(key.key, digest, signature.signature));
    FUZZ_CHECK(fuzz::ref_check_ed25519(key.key, global, signature.global_signature));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sodium_init() < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string_view rest = fuzz::text_of(data + 1, size - 1);
    const auto part = [&rest] {
        const std::size_t zero = rest.find('\0');
        const std::string_view p = rest.substr(0, zero);
        rest = zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);
        return p;
    };
    const std::string_view key_part = part();
    const std::string_view signature_part = part();
    const std::span<const std::uint8_t> file = bytes_of(rest);

    const std::string key_argument = (flags & 1) != 0 ? test::base64(key_part) : std::string(key_part);
    const std::string signature_file = (flags & 2) != 0 ? test::base64(signature_part) + "\n" : std::string(signature_part);

    const auto verdict = verify_buffers(key_argument, file, signature_file);
    FUZZ_CHECK(verdict == stepwise(key_argument, file, signature_file));
    FUZZ_CHECK(verdict == streamed(key_argument, file, signature_file, (flags & 4) != 0));
    if (verdict) {
        check_success(key_argument, file, signature_file);
    } else {
        FUZZ_CHECK(fuzz::is_one_line(render_failure(verdict.error())));
    }
    return 0;
}

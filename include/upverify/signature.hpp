// The signature file and the Minisign signature in it.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "upverify/failure.hpp"

namespace upverify {

struct MinisignSignature {
    std::string untrusted_comment;                  // line 1, not verified
    std::array<std::uint8_t, 8> key_id;             // names the key pair
    std::array<std::uint8_t, 64> signature;         // Ed25519: R, then S
    std::string trusted_comment;                    // line 3, "trusted comment: " included
    std::array<std::uint8_t, 64> global_signature;  // over signature and trusted comment
    bool prehashed = false;                         // "ED": signs the BLAKE2b-512 digest
    friend bool operator==(const MinisignSignature&, const MinisignSignature&) = default;
};

// The content of a signature file as text: an error of kind InvalidData
// ("stream did not contain valid UTF-8") when it is not UTF-8.
std::expected<std::string, FileError> signature_file_text(std::span<const std::uint8_t> content);

// The whole file at `path` (zero-terminated, used as given) as UTF-8 text.
std::expected<std::string, FileError> read_signature_file(const char* path);

// The first four lines of the signature text decoded. `InvalidEncoding` for
// missing lines, bad fields and a trusted comment without its prefix;
// `UnsupportedAlgorithm`, tested last, when the algorithm is neither "Ed" nor
// "ED".
std::expected<MinisignSignature, MinisignError> decode_signature(std::string_view text);

}  // namespace upverify

// Reading the data file and verifying a Minisign signature of it.
#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "upverify/buffer.hpp"
#include "upverify/failure.hpp"
#include "upverify/public_key.hpp"
#include "upverify/signature.hpp"

namespace upverify {

// The whole file at `path` (zero-terminated, used as given), bytes as they are.
std::expected<ByteBuffer, FileError> read_data_file(const char* path);

// Whether `signature` is a valid signature of `data` under `key`: the key ids
// agree, the Ed25519 signature over the BLAKE2b-512 digest of the data holds
// (over the data itself for a legacy signature, and only if `accept_legacy`),
// and the global signature over the signature and the trusted comment holds.
// Gives UnexpectedKeyId, UnexpectedAlgorithm or InvalidSignature.
std::expected<void, MinisignError> check_signature(const MinisignPublicKey& key,
                                                   std::span<const std::uint8_t> data,
                                                   const MinisignSignature& signature,
                                                   bool accept_legacy);

// One Ed25519 verification: true exactly when S < L, the key is neither the
// neutral element's encoding 01 00..00 / 01 00..80 nor 32 zero bytes, it
// decodes to a point A (y taken mod p), and the encoding of [S]B - [k]A with
// k = SHA-512(R || key || message) mod L equals R byte for byte. No cofactor.
// Runs in variable time; it handles no secrets.
bool check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t, 64> signature) noexcept;

}  // namespace upverify

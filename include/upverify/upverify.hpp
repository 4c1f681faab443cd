// upverify as a library: verify a signed update file without spawning a
// process. Include this one header and link `upverify::upverify` (CMake) or
// `pkg-config --libs upverify`.
//
//   #include <upverify/upverify.hpp>
//
//   const auto verdict = upverify::verify_files(key, "update.bin", "update.bin.sig");
//   if (!verdict) std::fprintf(stderr, "Error: %s\n", upverify::render_failure(verdict.error()).c_str());
//
// The four functions an updater needs:
//
// - `verify_files(key_argument, data_path, signature_path)`: exactly what the
//   command `upverify KEY FILE SIG` does with its three arguments.
// - `verify_buffers(key_argument, data, signature_file_text)`: the same checks
//   on a data file and a signature file the caller already holds in memory.
// - `render_failure(failure)` (upverify/failure.hpp): the text of the failure
//   line the command would print, without "Error: " and the line feed.
// - `check_ed25519(public_key, message, signature)` (upverify/verify.hpp): one
//   Ed25519 verification under the same acceptance rules.
//
// Every function is safe to call from several threads at once: none keeps
// state between calls. verify_files and verify_buffers do not throw: memory
// that cannot be had is a Failure (FileError of kind OutOfMemory).
//
// The headers included below also declare each step on its own (the Base64
// decoders, the key and signature decoders, the data file reader and the
// signature check), for callers that need one of them alone.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "upverify/buffer.hpp"
#include "upverify/envelope.hpp"
#include "upverify/failure.hpp"
#include "upverify/public_key.hpp"
#include "upverify/run.hpp"
#include "upverify/signature.hpp"
#include "upverify/verify.hpp"

namespace upverify {

// Verifies the data file at `data_path` against the signature file at
// `signature_path` under the key in `key_argument` (the Base64 encoding of
// a Minisign public key text, as on the command line). The paths are used
// exactly as given; one holding a zero byte is refused. Success exactly when
// the command would exit with status 0; otherwise the failure whose rendering
// is the command's failure line. The inputs are examined in the command's
// order, so the same inputs give the same failure.
std::expected<void, Failure> verify_files(std::string_view key_argument, std::string_view data_path,
                                          std::string_view signature_path);

// The same checks, in the same order, on data and a signature file text held
// in memory. `signature_file_text` is what the signature file would contain
// (the Base64 encoding of the Minisign signature text); it goes through the
// same UTF-8 check and envelope as a file's content would, so a text that is
// not UTF-8 gives the FileError the command gives for such a file (kind
// InvalidData, "stream did not contain valid UTF-8"). No other FileError
// comes of the inputs, since nothing is read; memory that cannot be had is
// the FileError of kind OutOfMemory, as everywhere.
std::expected<void, Failure> verify_buffers(std::string_view key_argument, std::span<const std::uint8_t> data,
                                            std::string_view signature_file_text);

}  // namespace upverify

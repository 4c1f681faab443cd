// SPDX-License-Identifier: ISC
// upverify: verify a signed update file, as the command `upverify KEY FILE SIG`
// does, without starting a process. This header is the whole interface; the
// failure values it gives are in upverify/failure.hpp, which it includes.
// Link `upverify::upverify` (CMake) or `pkg-config --libs upverify`.
//
//   #include <upverify/upverify.hpp>
//
//   const auto verified = upverify::verify_files(key, "update.bin", "update.bin.sig");
//   if (!verified) {
//       std::fprintf(stderr, "Error: %s\n", upverify::render_failure(verified.error()).c_str());
//       return false;  // do not install
//   }
//   // verified->trusted_comment is the signed comment, e.g. "timestamp:1767052800\tfile:update.bin"
//
// Conventions, for every function here:
// - A verdict is a value. `verify_files` and `verify_buffers` give
//   `std::expected<Verified, Failure>`: a `Verified` exactly when the command
//   would exit with status 0, else the one `Failure` whose rendering is the
//   command's failure line. Each such function is [[nodiscard]]: dropping the
//   verdict is a warning, and an error under -Werror=unused-result.
// - Nothing is thrown: every function here is noexcept, and memory that
//   cannot be had is a `Failure` too (`FileError` of kind OutOfMemory). The
//   one function of upverify/failure.hpp that allocates its result,
//   `render_failure`, says there what it does when memory runs out.
// - Nothing is kept between calls and nothing is shared but one fact about
//   the processor, found at the first Ed25519 check and the same for every
//   call after: which field arithmetic it runs (on x86-64, whether it has
//   BMI2 and ADX). Every function may be called from several threads at
//   once. Each call runs on the caller's thread and starts no other.
// - Nothing is written: not to standard output, standard error or any file.
#pragma once

#if !defined(__cplusplus) || __cplusplus < 202100L
#error "upverify.hpp needs C++23 (it uses std::expected): compile with -std=c++23, or use upverify.h from C"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "upverify/failure.hpp"
#include "upverify/version.hpp"

namespace upverify {
inline namespace v0 {

struct KeyringAccess;

// What a passing verification vouches for.
//
// `trusted_comment` is the signed comment: the third line of the signature
// text after its "trusted comment: " prefix, exactly the bytes the global
// signature covers (no line terminator). It is trustworthy only because the
// global signature over it held under the key; that is also why it is given
// only with a passing verdict. An updater that guards against rollback
// compares the version or timestamp it carries against the one it expects
// before installing.
//
// `key_id` is the id of the key that made both signatures (the key argument's
// key id, which the signature's matched).
struct Verified {
    std::string trusted_comment;
    std::array<std::uint8_t, 8> key_id;
    friend bool operator==(const Verified&, const Verified&) = default;
};

// ---- Whole inputs ----------------------------------------------------------

// Verifies the data file at `data_path` against the signature file at
// `signature_path` under the key in `key_argument` (the Base64 encoding of a
// Minisign public key text, as on the command line). The inputs are examined
// in the command's order, so the same inputs give the same failure; the
// paths are used exactly as given, and one holding a zero byte is refused
// (FileError of kind InvalidInput) at its step. Both files are read whole
// into memory; the data is hashed only once the key id and the algorithm are
// settled. Only prehashed ("ED") signatures pass.
[[nodiscard]] std::expected<Verified, Failure> verify_files(std::string_view key_argument, std::string_view data_path,
                                                            std::string_view signature_path) noexcept;

// The same checks, in the same order, on data and a signature file text held
// in memory. `signature_file_text` is what the signature file would contain
// (the Base64 encoding of the Minisign signature text); it goes through the
// same UTF-8 check and envelope as a file's content would, so a text that is
// not UTF-8 gives the FileError the command gives for such a file (kind
// InvalidData, "stream did not contain valid UTF-8"). No other FileError
// comes of the inputs, since nothing is read; memory that cannot be had is
// the FileError of kind OutOfMemory, as everywhere.
[[nodiscard]] std::expected<Verified, Failure> verify_buffers(std::string_view key_argument,
                                                              std::span<const std::uint8_t> data,
                                                              std::string_view signature_file_text) noexcept;

// ---- Data in pieces --------------------------------------------------------

// Verification of data that arrives in pieces (a download, a pipe, a file
// read in chunks), in memory that does not grow with the data's size.
//
//   upverify::Verifier verifier(key, signature_file_text);
//   while (verifier is wanted && more data) verifier.update(piece);   // or stop early once verifier.failed()
//   const auto verified = std::move(verifier).finish();
//
// Its order differs from verify_buffers' only where no data is needed: the
// constructor takes the key argument and the signature file text through
// every check that needs no data (the envelopes and UTF-8, the key line, the
// key, the signature text), then compares the key ids and settles the
// algorithm, so a wrong key, a malformed or legacy signature fails before a
// byte of data is fed. The data is hashed as it is fed. `finish` then checks
// the signature over the digest and the global signature. Fed the same bytes
// (in pieces of any size) it accepts exactly what verify_buffers accepts, and
// gives the same failure.
//
// A failure at the start is kept and given by `finish`, which is the one
// place to look; `failed` only tells early that feeding more is of no use.
// A Verifier is for one verification: `finish` spends it, and a spent or
// moved-from Verifier's `finish` gives FileError of kind InvalidInput,
// "verifier already finished". Memory that cannot be had at the start is
// FileError of kind OutOfMemory, given by `finish`. One Verifier is used by
// one thread at a time; different ones share nothing.
class Keyring;

class Verifier {
public:
    Verifier(std::string_view key_argument, std::string_view signature_file_text) noexcept;
    // Under the key of `keyring` that the signature's key id names (none:
    // UnexpectedKeyId at the start), as verify_buffers(keyring, ...).
    Verifier(const Keyring& keyring, std::string_view signature_file_text) noexcept;
    Verifier(Verifier&& other) noexcept;
    Verifier& operator=(Verifier&& other) noexcept;
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;
    ~Verifier();

    // Hashes the next piece of the data (of any size, empty included). Does
    // nothing once the start has failed or the Verifier is spent.
    void update(std::span<const std::uint8_t> piece) noexcept;

    // Whether the verdict is already a failure, whatever data follows.
    [[nodiscard]] bool failed() const noexcept;

    // The verdict over all the data fed, as verify_buffers gives it.
    [[nodiscard]] std::expected<Verified, Failure> finish() && noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;  // null once spent or moved from, or when memory ran out at the start
    bool spent_ = false;
};

// ---- Several trusted keys --------------------------------------------------

// The keys an updater trusts: for key rotation (for a while the old key and
// the new one), and for verifying many files under the same keys, each key
// decoded once with its Ed25519 precomputation ready. A signature is checked
// under the key whose id it names, then exactly as under one key argument.
//
//   const std::string_view keys[] = {old_key, new_key};
//   const auto keyring = upverify::Keyring::from_key_arguments(keys);
//   if (!keyring) { ... render_failure(keyring.error().failure), keyring.error().key_index ... }
//   const auto verified = upverify::verify_files(*keyring, "update.bin", "update.bin.sig");
//
// A Keyring is immutable to its users: copies share its keys, and it may be
// used from several threads at once. A key costs its 42-byte record (and its
// place in the index by key id) until the first verification under it, which
// makes the key's Ed25519 table once for every later one; a signature's key
// id is looked up in time that grows with the logarithm of the number of
// keys, so a keyring of a hundred thousand keys verifies as fast as one of one.
// Why a keyring could not be made: the failure, and which key argument gave
// it (its index in the list, from 0; none when there was no key argument).
struct KeyringError {
    Failure failure;
    std::optional<std::size_t> key_index;
    friend bool operator==(const KeyringError&, const KeyringError&) = default;
};

class Keyring {
public:
    // Each key argument (the command's KEY) goes through the command's key
    // steps, in order: unwrapped, its key line selected, decoded. The first
    // key argument that fails gives the keyring's failure: the one the
    // command gives for that key, and the key argument's index (from 0); no
    // key argument at all is "missing public key", with no index. The same
    // key given twice is one key; two different keys with the same key id
    // are refused ("two different public keys have the same key id", the
    // index that of the second of them), since a signature's key id must
    // name one key.
    [[nodiscard]] static std::expected<Keyring, KeyringError> from_key_arguments(
        std::span<const std::string_view> key_arguments) noexcept;

    // How many different keys it holds (none once moved from).
    [[nodiscard]] std::size_t size() const noexcept;

private:
    friend struct KeyringAccess;  // the library's own code
    struct State;
    explicit Keyring(std::shared_ptr<const State> state) noexcept : state_(std::move(state)) {}

    std::shared_ptr<const State> state_;
};

// verify_files and verify_buffers under the key of `keyring` that the
// signature's key id names (none: UnexpectedKeyId, found where the one-key
// form compares the key ids), then exactly the checks of the one-key form in
// its order: so under a keyring of one key, every outcome is the key
// argument's, but for the key's own failures, which came when the keyring
// was made. A moved-from Keyring holds no key: "missing public key".
[[nodiscard]] std::expected<Verified, Failure> verify_files(const Keyring& keyring, std::string_view data_path,
                                                            std::string_view signature_path) noexcept;
[[nodiscard]] std::expected<Verified, Failure> verify_buffers(const Keyring& keyring,
                                                              std::span<const std::uint8_t> data,
                                                              std::string_view signature_file_text) noexcept;

// ---- One Ed25519 signature -------------------------------------------------

// One Ed25519 verification of `signature` (R, the first 32 bytes, then S) of
// `message` under the public key `key`, under exactly these acceptance rules,
// in this order; the first that fails makes the result false:
//  1. S, read as a 256-bit little-endian integer with no bit masked off, is
//     less than L, the order of the base point B;
//  2. the key is not 01 00..00 or 01 00..80, the encodings of the neutral
//     element;
//  3. the key decodes to a point A as RFC 8032 decodes points, except that a
//     y of p = 2^255 - 19 or more is taken modulo p, and x = 0 with the sign
//     bit set is taken as x = 0;
//  4. the key is not 32 zero bytes;
//  5. k = SHA-512(R || key || message) mod L, with the key as its 32 given
//     bytes;
//  6. [S]B - [k]A is encoded as RFC 8032 encodes points (y fully reduced);
//  7. that encoding equals R in all 32 bytes.
// The rules never decode R: an R that is not the reduced encoding of a point
// can never match (the check may decode R to get there faster, with the same
// verdict). There is no cofactor, and keys of small order other than those of
// rules 2 and 4 are not refused. Runs in variable time: it handles no secrets.
[[nodiscard]] bool check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                                 std::span<const std::uint8_t, 64> signature) noexcept;

}  // namespace v0
}  // namespace upverify

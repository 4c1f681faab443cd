// SPDX-License-Identifier: ISC
// The run order after the arguments, each step once, in this order, and the
// library's whole-input entry points over it, under a key argument or a
// keyring. The first failure ends the run unchanged; a later step never runs
// after it.
#include <new>
#include <string>

#include "intake/data_file.hpp"
#include "intake/signature_file.hpp"
#include "run/keyring.hpp"
#include "run/steps.hpp"
#include "verify/check_signature.hpp"

namespace upverify {

namespace {

using steps::fail;

// The steps from the data file on, once the signature text is known: the
// data read, the signature text decoded, and the signature checked by
// `check`, which compares the key ids first.
template <class DataFile, class Check>
std::expected<Verified, Failure> data_and_check(const std::string& signature_text, DataFile data_file, Check check) {
    // The data file, whole, as bytes.
    const auto data = data_file();
    if (!data) return fail(data.error());

    // The signature text decoded.
    const auto signature = decode_signature(signature_text);
    if (!signature) return fail(signature.error());

    // The signature and the global signature, prehashed only.
    return check(data->bytes(), *signature);
}

// The steps under a key argument, over two sources: `signature_file` gives
// the signature file text, `data_file` the data bytes. Each source is asked
// once, at its step, so an input is never read before the earlier steps have
// passed.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify_steps(std::string_view key_argument, SignatureFile signature_file,
                                              DataFile data_file) {
    // The key argument, the signature file and the key line.
    const auto intake = steps::key_and_signature_text(key_argument, signature_file);
    if (!intake) return fail(intake.error());
    return data_and_check(intake->signature_text, data_file,
                          [&](std::span<const std::uint8_t> data,
                              const MinisignSignature& signature) -> std::expected<Verified, Failure> {
                              const auto verdict = check_signature(intake->key, data, signature, AcceptLegacy::No);
                              if (!verdict) return fail(verdict.error());
                              return steps::verified(intake->key, signature);
                          });
}

// The same under a keyring, whose keys were decoded when it was made: the
// signature's key id selects the key where the one-key form compares the ids.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify_steps(const Keyring& keyring, SignatureFile signature_file,
                                              DataFile data_file) {
    const auto& state = KeyringAccess::state(keyring);
    if (!state) return fail(failures::missing(failures::Input::PublicKey));
    const auto signature_text = steps::signature_text_of(signature_file);
    if (!signature_text) return fail(signature_text.error());
    return data_and_check(*signature_text, data_file,
                          [&](std::span<const std::uint8_t> data,
                              const MinisignSignature& signature) -> std::expected<Verified, Failure> {
                              const TrustedKey* key = state->key_for(signature.key_id);
                              if (key == nullptr) return fail(MinisignError::UnexpectedKeyId);
                              const auto verdict = check_signature(*key, data, signature, AcceptLegacy::No);
                              if (!verdict) return fail(verdict.error());
                              return steps::verified(key->key, signature);
                          });
}

// The steps, with memory running out for the run's own values reported as
// the out-of-memory failure rather than thrown.
template <class Keys, class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify(const Keys& keys, SignatureFile signature_file, DataFile data_file) noexcept {
    try {
        return verify_steps(keys, signature_file, data_file);
    } catch (const std::bad_alloc&) {
        return fail(failures::out_of_memory());
    }
}

// Data already in memory, in the shape of a read data file.
struct HeldData {
    std::span<const std::uint8_t> held;
    std::span<const std::uint8_t> bytes() const noexcept { return held; }
};

bool holds_zero(std::string_view path) noexcept { return path.find('\0') != std::string_view::npos; }

template <class T>
std::expected<T, FileError> zero_in_path() {
    return std::unexpected(
        FileError{FileError::KindAndMessage{ErrorKind::InvalidInput, "file name contained an unexpected NUL byte"}});
}

// The two files by their paths. The paths go to the OS zero-terminated: one
// holding a zero byte would name a different file there, so it is refused at
// its step.
template <class Keys>
std::expected<Verified, Failure> verify_paths(const Keys& keys, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    return verify(
        keys,
        [&] {
            return holds_zero(signature_path) ? zero_in_path<std::string>()
                                              : read_signature_file(std::string(signature_path).c_str());
        },
        [&] { return holds_zero(data_path) ? zero_in_path<ByteBuffer>() : read_data_file(std::string(data_path).c_str()); });
}

// The data and the signature file's text in memory.
template <class Keys>
std::expected<Verified, Failure> verify_held(const Keys& keys, std::span<const std::uint8_t> data,
                                             std::string_view signature_file_text) noexcept {
    return verify(
        keys, [&] { return upverify::signature_file_text(steps::bytes_of(signature_file_text)); },
        [&] { return std::expected<HeldData, FileError>(HeldData{data}); });
}

}  // namespace

std::expected<Verified, Failure> verify_files(std::string_view key_argument, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    return verify_paths(key_argument, data_path, signature_path);
}

std::expected<Verified, Failure> verify_buffers(std::string_view key_argument, std::span<const std::uint8_t> data,
                                                std::string_view signature_file_text) noexcept {
    return verify_held(key_argument, data, signature_file_text);
}

std::expected<Verified, Failure> verify_files(const Keyring& keyring, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    return verify_paths(keyring, data_path, signature_path);
}

std::expected<Verified, Failure> verify_buffers(const Keyring& keyring, std::span<const std::uint8_t> data,
                                                std::string_view signature_file_text) noexcept {
    return verify_held(keyring, data, signature_file_text);
}

}  // namespace upverify

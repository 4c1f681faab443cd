// SPDX-License-Identifier: ISC
// The run order after the arguments, each step once, in this order, and the
// library's whole-input entry points over it. The first failure ends the run
// unchanged; a later step never runs after it.
#include <new>
#include <string>

#include "intake/signature_file.hpp"
#include "run/steps.hpp"
#include "verify/check_signature.hpp"
#include "intake/data_file.hpp"

namespace upverify {

namespace {

using steps::fail;

// The steps over a key argument and two sources: `signature_file` gives the
// signature file text, `data_file` the data bytes. Each source is asked once,
// at its step, so an input is never read before the earlier steps have
// passed.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify_steps(std::string_view key_argument, SignatureFile signature_file,
                                              DataFile data_file) {
    // The key argument, the signature file and the key line.
    const auto intake = steps::key_and_signature_text(key_argument, signature_file);
    if (!intake) return fail(intake.error());

    // The data file, whole, as bytes.
    const auto data = data_file();
    if (!data) return fail(data.error());

    // The signature text decoded.
    auto signature = decode_signature(intake->signature_text);
    if (!signature) return fail(signature.error());

    // The signature and the global signature, prehashed only.
    const auto verdict = check_signature(intake->key, data->bytes(), *signature, AcceptLegacy::No);
    if (!verdict) return fail(verdict.error());
    return steps::verified(intake->key, *signature);
}

// The steps, with memory running out for the run's own values reported as
// the out-of-memory failure rather than thrown.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify(std::string_view key_argument, SignatureFile signature_file,
                                        DataFile data_file) noexcept {
    try {
        return verify_steps(key_argument, signature_file, data_file);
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

}  // namespace

std::expected<Verified, Failure> verify_files(std::string_view key_argument, std::string_view data_path,
                                              std::string_view signature_path) noexcept {
    // The paths go to the OS zero-terminated. A path holding a zero byte
    // would name a different file there, so it is refused at its step.
    return verify(
        key_argument,
        [&] {
            return holds_zero(signature_path) ? zero_in_path<std::string>()
                                              : read_signature_file(std::string(signature_path).c_str());
        },
        [&] { return holds_zero(data_path) ? zero_in_path<ByteBuffer>() : read_data_file(std::string(data_path).c_str()); });
}

std::expected<Verified, Failure> verify_buffers(std::string_view key_argument, std::span<const std::uint8_t> data,
                                                std::string_view signature_file_text) noexcept {
    return verify(
        key_argument,
        [&] {
            return upverify::signature_file_text(steps::bytes_of(signature_file_text));
        },
        [&] { return std::expected<HeldData, FileError>(HeldData{data}); });
}

}  // namespace upverify

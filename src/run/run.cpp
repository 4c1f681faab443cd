// The run order of steps 3 to 12, once each, in this order, and the library's
// entry points over it. The first failure ends the run unchanged; a later step
// never runs after it.
#include <new>
#include <string>

#include "intake/envelope.hpp"
#include "intake/public_key.hpp"
#include "intake/signature.hpp"
#include "intake/signature_file.hpp"
#include "upverify/upverify.hpp"
#include "verify/check_signature.hpp"
#include "verify/data_file.hpp"

namespace upverify {

namespace {

std::unexpected<Failure> fail(Failure failure) { return std::unexpected(std::move(failure)); }

// Steps 3 to 12 over a key argument and two sources: `signature_file` gives
// the signature file text (step 6), `data_file` the data bytes (step 10). Each
// source is asked once, at its step, so an input is never read before the
// earlier steps have passed.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify_steps(std::string_view key_argument, SignatureFile signature_file,
                                              DataFile data_file) {
    // Steps 3, 4: the key argument, unwrapped, is the key text.
    const auto key_text = unwrap_envelope(key_argument);
    if (!key_text) return fail(key_text.error());

    // Step 5: the key line, a view into the key text, which lives until step 9.
    const auto key_line = select_key_line(*key_text);
    if (!key_line) return fail(Message{"configured updater public key is invalid"});

    // Step 6: the signature file, whole, as text.
    auto signature_file_text = signature_file();
    if (!signature_file_text) return fail(signature_file_text.error());

    // Steps 7, 8: the signature file text, unwrapped, is the signature text.
    const auto signature_text = unwrap_envelope(*signature_file_text);
    if (!signature_text) return fail(signature_text.error());
    signature_file_text = std::string();

    // Step 9: the key line decoded.
    const auto public_key = decode_public_key(*key_line);
    if (!public_key) return fail(public_key.error());

    // Step 10: the data file, whole, as bytes.
    const auto data = data_file();
    if (!data) return fail(data.error());

    // Step 11: the signature text decoded.
    auto signature = decode_signature(*signature_text);
    if (!signature) return fail(signature.error());

    // Step 12: the signature and the global signature, prehashed only.
    const auto verdict = check_signature(*public_key, data->bytes(), *signature, AcceptLegacy::No);
    if (!verdict) return fail(verdict.error());
    std::string comment = std::move(signature->trusted_comment);
    comment.erase(0, kTrustedCommentPrefix.size());
    return Verified{std::move(comment), public_key->key_id};
}

// The steps, with memory running out for the run's own values (the texts,
// the decoded fields) reported as the out-of-memory failure rather than thrown.
template <class SignatureFile, class DataFile>
std::expected<Verified, Failure> verify(std::string_view key_argument, SignatureFile signature_file,
                                        DataFile data_file) noexcept {
    try {
        return verify_steps(key_argument, signature_file, data_file);
    } catch (const std::bad_alloc&) {
        return fail(FileError{FileError::KindOnly{ErrorKind::OutOfMemory}});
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
                                              std::string_view signature_path) {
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
                                                std::string_view signature_file_text) {
    return verify(
        key_argument,
        [&] {
            return upverify::signature_file_text(
                {reinterpret_cast<const std::uint8_t*>(signature_file_text.data()), signature_file_text.size()});
        },
        [&] { return std::expected<HeldData, FileError>(HeldData{data}); });
}

}  // namespace upverify

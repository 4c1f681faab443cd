// SPDX-License-Identifier: ISC
// The C interface: a thin layer over the C++ one. Results and streams are
// allocated here and freed by the caller through the matching function;
// nothing else crosses the boundary but bytes, sizes and zero-terminated
// texts, and no exception leaves it.
#include "upverify/upverify.h"

#include <array>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure/classify.hpp"
#include "failure/failures.hpp"
#include "failure/render.hpp"
#include "upverify/upverify.hpp"

// Turns C calls into calls on the C++ interface and packs each verdict into a heap-allocated
// result, which the accessors then read. The results are built by result_of, directly or through
// missing_input; a null one means that memory ran out or that a null keyring or stream was passed.
// A keyring that could not get its keys is still handed out, and its failure surfaces when a
// verification or a stream uses it, after the checks for missing inputs. A stream goes through
// start, updates and finish, and finish deletes it, so its pointer is dead afterwards.
struct upverify_result {
    bool ok = false;
    std::string text;  // the trusted comment when ok, else the failure's rendering
    // Filled on success only; upverify_result_key_id gives null for a failure, so the initial
    // zeros are never handed out.
    std::array<std::uint8_t, 8> key_id{};
    // Only the pointer is kept and nothing frees it, so the text behind it must outlive the
    // result.
    const char* kind = nullptr;  // the failure's
    bool could_not_check = false;
};

// A keyring's keys, or what kept it from having them.
struct upverify_keyring {
    bool key_missing = false;                        // no key argument, or a NULL one
    // Stays empty when key_missing is set: that case is answered through missing_input, and only
    // its text is stored.
    std::optional<upverify::Failure> failure;        // the keys' own failure
    std::string failure_text;                        // the rendering of either
    // Once upverify_keyring_new has returned, exactly one of key_missing, failure and this is set,
    // so a caller that has ruled out the other two may dereference it.
    std::optional<upverify::Keyring> keyring;        // when it holds its keys
};

// Inputs given as NULL are kept apart, so that finish reports the first
// missing one in the command's order (public key, file, signature) whichever
// call showed it: the data can only turn out to be missing after the start.
struct upverify_stream {
    bool key_missing = false;
    bool signature_missing = false;
    bool data_missing = false;
    std::optional<upverify::Failure> keys_failure;  // a keyring's, given after the missing inputs
    // Empty whenever key_missing, signature_missing or keys_failure is set. data_missing differs:
    // an update can set it while a verifier exists.
    std::optional<upverify::Verifier> verifier;     // when the keys and the signature are there
};

namespace {

using upverify::Failure;

// The result of a verdict; NULL when memory runs out on the way.
upverify_result* result_of(const std::expected<upverify::Verified, Failure>& verdict) noexcept {
    auto* result = new (std::nothrow) upverify_result;
    if (result == nullptr) return nullptr;
    // Copying the comment and rendering the failure can allocate, and an exception leaving this
    // noexcept function would end the process. A half-filled result is deleted rather than
    // returned.
    try {
        if (verdict) {
            result->ok = true;
            result->text = verdict->trusted_comment;
            result->key_id = verdict->key_id;
        } else {
            result->text = upverify::render_failure(verdict.error());
            result->kind = upverify::failure_kind(verdict.error());
            result->could_not_check = upverify::could_not_check(verdict.error());
        }
    } catch (const std::bad_alloc&) {
        delete result;
        return nullptr;
    }
    return result;
}

using upverify::failures::Input;

// The failure of an input given as NULL.
upverify_result* missing_input(Input input) noexcept {
    try {
        // The failure is built before result_of and its own catch are entered, so running out of
        // memory here needs the catch below.
        return result_of(std::unexpected(upverify::failures::missing(input)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Bytes given as a pointer and a length; nothing when the pointer is NULL
// and the length is not 0, which makes the input missing.
std::optional<std::string_view> bytes(const void* data, std::size_t length) noexcept {
    // Null with length 0 is an empty input, null with length 5 is a missing one, and a valid
    // pointer with length 0 is empty again. The view borrows the caller's memory; nothing is
    // copied.
    if (data == nullptr) return length == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
    return std::string_view(static_cast<const char*>(data), length);
}

}  // namespace

extern "C" {

upverify_result* upverify_verify_files(const char* key_argument, const char* data_path, const char* signature_path) {
    // The first null in this order wins: with both the key and the data path null, the public key
    // is reported.
    if (key_argument == nullptr) return missing_input(Input::PublicKey);
    if (data_path == nullptr) return missing_input(Input::File);
    if (signature_path == nullptr) return missing_input(Input::Signature);
    return result_of(upverify::verify_files(key_argument, data_path, signature_path));
}

upverify_result* upverify_verify_buffers(const char* key_argument, const void* data, size_t data_len,
                                         const void* signature_file_text, size_t signature_len) {
    // Forming the views reads no bytes, so the order of the checks below alone decides which
    // missing input is reported.
    const auto data_bytes = bytes(data, data_len);
    const auto signature_bytes = bytes(signature_file_text, signature_len);
    if (key_argument == nullptr) return missing_input(Input::PublicKey);
    if (!data_bytes) return missing_input(Input::File);
    if (!signature_bytes) return missing_input(Input::Signature);
    return result_of(upverify::verify_buffers(
        key_argument, {reinterpret_cast<const std::uint8_t*>(data_bytes->data()), data_bytes->size()},
        *signature_bytes));
}

int upverify_result_ok(const upverify_result* result) { return result != nullptr && result->ok ? 1 : 0; }

const char* upverify_result_failure(const upverify_result* result) {
    // A null result reads as out of memory, so a caller can pass on what a verification gave
    // without testing it first. The constant must be zero-terminated, since only its pointer is
    // returned.
    if (result == nullptr) return upverify::render::kOutOfMemory.data();
    // The pointer belongs to the result and is valid until upverify_result_free.
    return result->ok ? nullptr : result->text.c_str();
}

const char* upverify_result_trusted_comment(const upverify_result* result, size_t* length) {
    const bool ok = upverify_result_ok(result) != 0;
    // Written on failure too, as 0. On success it is the string's own size, which stays right even
    // if the text holds a zero byte, where strlen would stop early.
    if (length != nullptr) *length = ok ? result->text.size() : 0;
    return ok ? result->text.c_str() : nullptr;
}

const uint8_t* upverify_result_key_id(const upverify_result* result) {
    // Eight raw bytes inside the result, not a zero-terminated text.
    return upverify_result_ok(result) != 0 ? result->key_id.data() : nullptr;
}

const char* upverify_result_kind(const upverify_result* result) {
    if (result == nullptr) return upverify::error_kind_name(upverify::ErrorKind::OutOfMemory);
    return result->ok ? nullptr : result->kind;
}

int upverify_result_could_not_check(const upverify_result* result) {
    // Null gives 1, as running out of memory says nothing about the signature; a success gives 0,
    // and a failure gives its stored flag.
    return result == nullptr || (!result->ok && result->could_not_check) ? 1 : 0;
}

void upverify_result_free(upverify_result* result) { delete result; }

upverify_stream* upverify_stream_start(const char* key_argument, const void* signature_file_text,
                                       size_t signature_len) {
    auto* stream = new (std::nothrow) upverify_stream;
    if (stream == nullptr) return nullptr;
    const auto signature_bytes = bytes(signature_file_text, signature_len);
    stream->key_missing = key_argument == nullptr;
    stream->signature_missing = !signature_bytes;
    // A missing input does not make the start fail: the stream comes back without a verifier, and
    // finish reports what was missing.
    if (!stream->key_missing && !stream->signature_missing) stream->verifier.emplace(key_argument, *signature_bytes);
    return stream;
}

void upverify_stream_update(upverify_stream* stream, const void* data, size_t length) {
    if (stream == nullptr) return;
    const auto piece = bytes(data, length);
    if (!piece) {
        // Recorded before the failed check below, because missing data outranks a missing
        // signature. With a null signature at the start and then an update of null and length 4,
        // finish reports the file.
        stream->data_missing = true;
        return;
    }
    // Besides dropping data that can no longer matter, this keeps the next line from dereferencing
    // an empty verifier.
    if (upverify_stream_failed(stream) != 0) return;
    stream->verifier->update({reinterpret_cast<const std::uint8_t*>(piece->data()), piece->size()});
}

int upverify_stream_failed(const upverify_stream* stream) {
    // The flags come first because the verifier may be empty when one of them is set.
    if (stream == nullptr || stream->key_missing || stream->signature_missing || stream->data_missing ||
        stream->keys_failure) {
        return 1;
    }
    return stream->verifier->failed() ? 1 : 0;
}

upverify_result* upverify_stream_finish(upverify_stream* stream) {
    if (stream == nullptr) return nullptr;
    upverify_result* result = nullptr;
    if (stream->key_missing) {
        result = missing_input(Input::PublicKey);
    } else if (stream->data_missing) {
        result = missing_input(Input::File);
    } else if (stream->signature_missing) {
        result = missing_input(Input::Signature);
    } else if (stream->keys_failure) {
        // Moved, not copied, as the stream is deleted just below.
        result = result_of(std::unexpected(std::move(*stream->keys_failure)));
    } else {
        result = result_of(std::move(*stream->verifier).finish());
    }
    delete stream;
    return result;
}

upverify_keyring* upverify_keyring_new(const char* const* key_arguments, size_t count) {
    auto* keyring = new (std::nothrow) upverify_keyring;
    if (keyring == nullptr) return nullptr;
    try {
        // A null array and a count of 0 both count as a missing key, and the loop below then never
        // runs.
        keyring->key_missing = key_arguments == nullptr || count == 0;
        std::vector<std::string_view> arguments;
        // Stops at the first null entry: for "a", null, "b" it ends after index 1, and the one
        // view collected goes unused.
        for (std::size_t i = 0; !keyring->key_missing && i < count; ++i) {
            if (key_arguments[i] == nullptr) keyring->key_missing = true;
            else arguments.emplace_back(key_arguments[i]);
        }
        if (keyring->key_missing) {
            keyring->failure_text = upverify::render_failure(upverify::failures::missing(Input::PublicKey));
        } else if (auto made = upverify::Keyring::from_key_arguments(arguments)) {
            keyring->keyring.emplace(std::move(*made));
        } else {
            // Rendered before the error is moved away on the next line; the other way round, the
            // text would come from a moved-from failure.
            keyring->failure_text = upverify::render_failure(made.error());
            keyring->failure = std::move(made.error());
        }
    } catch (const std::bad_alloc&) {
        delete keyring;
        return nullptr;
    }
    return keyring;
}

const char* upverify_keyring_failure(const upverify_keyring* keyring) {
    if (keyring == nullptr) return upverify::render::kOutOfMemory.data();
    return keyring->keyring ? nullptr : keyring->failure_text.c_str();
}

void upverify_keyring_free(upverify_keyring* keyring) { delete keyring; }

upverify_result* upverify_keyring_verify_files(const upverify_keyring* keyring, const char* data_path,
                                               const char* signature_path) {
    // A null keyring is what upverify_keyring_new gives when memory runs out, and the null result
    // returned here reads as the same failure.
    if (keyring == nullptr) return nullptr;
    if (keyring->key_missing) return missing_input(Input::PublicKey);
    if (data_path == nullptr) return missing_input(Input::File);
    if (signature_path == nullptr) return missing_input(Input::Signature);
    // Copied, because the keyring is const and may serve further calls. It comes after the path
    // checks, so a missing path is reported ahead of bad keys.
    if (keyring->failure) return result_of(std::unexpected(*keyring->failure));
    return result_of(upverify::verify_files(*keyring->keyring, data_path, signature_path));
}

upverify_result* upverify_keyring_verify_buffers(const upverify_keyring* keyring, const void* data, size_t data_len,
                                                 const void* signature_file_text, size_t signature_len) {
    if (keyring == nullptr) return nullptr;
    const auto data_bytes = bytes(data, data_len);
    const auto signature_bytes = bytes(signature_file_text, signature_len);
    if (keyring->key_missing) return missing_input(Input::PublicKey);
    if (!data_bytes) return missing_input(Input::File);
    if (!signature_bytes) return missing_input(Input::Signature);
    // With this ruled out as well as key_missing, the keyring dereferenced below is present.
    if (keyring->failure) return result_of(std::unexpected(*keyring->failure));
    return result_of(upverify::verify_buffers(
        *keyring->keyring, {reinterpret_cast<const std::uint8_t*>(data_bytes->data()), data_bytes->size()},
        *signature_bytes));
}

upverify_stream* upverify_keyring_stream_start(const upverify_keyring* keyring, const void* signature_file_text,
                                               size_t signature_len) {
    if (keyring == nullptr) return nullptr;
    auto* stream = new (std::nothrow) upverify_stream;
    if (stream == nullptr) return nullptr;
    const auto signature_bytes = bytes(signature_file_text, signature_len);
    stream->key_missing = keyring->key_missing;
    stream->signature_missing = !signature_bytes;
    try {
        // The stream takes its own copy, so finish can move it out without touching the keyring.
        // The copy can allocate, hence the try.
        if (keyring->failure) stream->keys_failure = *keyring->failure;
    } catch (const std::bad_alloc&) {
        delete stream;
        return nullptr;
    }
    // Passing all three tests means that both the keyring's keys and the signature bytes are there
    // to dereference.
    if (!stream->key_missing && !stream->signature_missing && !stream->keys_failure) {
        stream->verifier.emplace(*keyring->keyring, *signature_bytes);
    }
    return stream;
}

const char* upverify_version(void) { return upverify::version(); }

}  // extern "C"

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

#include "failure/failures.hpp"
#include "failure/render.hpp"
#include "upverify/upverify.hpp"

struct upverify_result {
    bool ok = false;
    std::string text;  // the trusted comment when ok, else the failure's rendering
    std::array<std::uint8_t, 8> key_id{};
};

// Inputs given as NULL are kept apart, so that finish reports the first
// missing one in the command's order (public key, file, signature) whichever
// call showed it: the data can only turn out to be missing after the start.
struct upverify_stream {
    bool key_missing = false;
    bool signature_missing = false;
    bool data_missing = false;
    std::optional<upverify::Verifier> verifier;  // when the key and the signature are there
};

namespace {

using upverify::Failure;

// The result of a verdict; NULL when memory runs out on the way.
upverify_result* result_of(const std::expected<upverify::Verified, Failure>& verdict) noexcept {
    auto* result = new (std::nothrow) upverify_result;
    if (result == nullptr) return nullptr;
    try {
        if (verdict) {
            result->ok = true;
            result->text = verdict->trusted_comment;
            result->key_id = verdict->key_id;
        } else {
            result->text = upverify::render_failure(verdict.error());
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
        return result_of(std::unexpected(upverify::failures::missing(input)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Bytes given as a pointer and a length; nothing when the pointer is NULL
// and the length is not 0, which makes the input missing.
std::optional<std::string_view> bytes(const void* data, std::size_t length) noexcept {
    if (data == nullptr) return length == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;
    return std::string_view(static_cast<const char*>(data), length);
}

}  // namespace

extern "C" {

upverify_result* upverify_verify_files(const char* key_argument, const char* data_path, const char* signature_path) {
    if (key_argument == nullptr) return missing_input(Input::PublicKey);
    if (data_path == nullptr) return missing_input(Input::File);
    if (signature_path == nullptr) return missing_input(Input::Signature);
    return result_of(upverify::verify_files(key_argument, data_path, signature_path));
}

upverify_result* upverify_verify_buffers(const char* key_argument, const void* data, size_t data_len,
                                         const void* signature_file_text, size_t signature_len) {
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
    if (result == nullptr) return upverify::render::kOutOfMemory.data();
    return result->ok ? nullptr : result->text.c_str();
}

const char* upverify_result_trusted_comment(const upverify_result* result, size_t* length) {
    const bool ok = upverify_result_ok(result) != 0;
    if (length != nullptr) *length = ok ? result->text.size() : 0;
    return ok ? result->text.c_str() : nullptr;
}

const uint8_t* upverify_result_key_id(const upverify_result* result) {
    return upverify_result_ok(result) != 0 ? result->key_id.data() : nullptr;
}

void upverify_result_free(upverify_result* result) { delete result; }

upverify_stream* upverify_stream_start(const char* key_argument, const void* signature_file_text,
                                       size_t signature_len) {
    auto* stream = new (std::nothrow) upverify_stream;
    if (stream == nullptr) return nullptr;
    const auto signature_bytes = bytes(signature_file_text, signature_len);
    stream->key_missing = key_argument == nullptr;
    stream->signature_missing = !signature_bytes;
    if (!stream->key_missing && !stream->signature_missing) stream->verifier.emplace(key_argument, *signature_bytes);
    return stream;
}

void upverify_stream_update(upverify_stream* stream, const void* data, size_t length) {
    if (stream == nullptr) return;
    const auto piece = bytes(data, length);
    if (!piece) {
        stream->data_missing = true;
        return;
    }
    if (upverify_stream_failed(stream) != 0) return;
    stream->verifier->update({reinterpret_cast<const std::uint8_t*>(piece->data()), piece->size()});
}

int upverify_stream_failed(const upverify_stream* stream) {
    if (stream == nullptr || stream->key_missing || stream->signature_missing || stream->data_missing) return 1;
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
    } else {
        result = result_of(std::move(*stream->verifier).finish());
    }
    delete stream;
    return result;
}

const char* upverify_version(void) { return upverify::version(); }

}  // extern "C"

// SPDX-License-Identifier: ISC
// The C interface's streams: data verified as it arrives, under a key
// argument or a keyring.
#include <new>

#include "c/keyring.hpp"
#include "c/result.hpp"
#include "run/entry.hpp"

// Checks data piece by piece: a start function allocates the stream, update feeds it, failed may
// be asked at any point between, and finish turns the outcome into a result and deletes the
// stream. The two starts differ only in where the keys come from, a key argument or a keyring's
// state. A null stream is ignored by update, counts as failed, and finishes as a null result.
struct upverify_stream : upverify::run::Stream {
    using upverify::run::Stream::Stream;
};

using namespace upverify;

extern "C" {

upverify_stream* upverify_stream_start(const char* key_argument, const void* signature_file_text,
                                       size_t signature_len) {
    return new (std::nothrow)
        upverify_stream(run::KeyArgument(c::text(key_argument)), c::bytes(signature_file_text, signature_len));
}

upverify_stream* upverify_keyring_stream_start(const upverify_keyring* keyring, const void* signature_file_text,
                                               size_t signature_len) {
    if (keyring == nullptr) return nullptr;
    return new (std::nothrow)
        upverify_stream(run::KeyringKeys(keyring->state), c::bytes(signature_file_text, signature_len));
}

void upverify_stream_update(upverify_stream* stream, const void* data, size_t length) {
    if (stream != nullptr) stream->update(c::data(data, length));
}

int upverify_stream_failed(const upverify_stream* stream) {
    return stream == nullptr || stream->failed() ? 1 : 0;
}

upverify_result* upverify_stream_finish(upverify_stream* stream) {
    if (stream == nullptr) return nullptr;
    // Taken before the delete, because finish works on the stream's own state.
    upverify_result* result = c::result_of(stream->finish());
    delete stream;
    return result;
}

}  // extern "C"

/* SPDX-License-Identifier: ISC */
/* The C interface as a C11 program uses it, on a signature made by the
 * signing tool:
 *
 *   c_api_test KEY FILE SIG COMMENT OTHER_KEY
 *
 * KEY and OTHER_KEY are key arguments (the Base64 of a public key text), FILE
 * and SIG a data file and its signature file made with KEY's key pair, whose
 * trusted comment is COMMENT. Prints each check that fails and exits 1 if
 * any did; exits 0 in silence otherwise. */
#include <upverify/upverify.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                        \
    do {                                                                        \
        if (!(condition)) {                                                     \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                         \
        }                                                                       \
    } while (0)

/* The whole content of a file, and its length. */
static char *content_of(const char *path, size_t *length) {
    FILE *file = fopen(path, "rb");
    char *bytes = NULL;
    long size;
    if (file == NULL) return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = malloc((size_t)size + 1);
        if (bytes != NULL && fread(bytes, 1, (size_t)size, file) != (size_t)size) {
            free(bytes);
            bytes = NULL;
        }
        *length = (size_t)size;
    }
    fclose(file);
    return bytes;
}

/* Whether `result` passed with `comment` as its trusted comment; frees it. */
static int passed_with(upverify_result *result, const char *comment) {
    size_t length = 99;
    const char *text = upverify_result_trusted_comment(result, &length);
    const int ok = upverify_result_ok(result) == 1 && upverify_result_failure(result) == NULL && text != NULL &&
                   length == strlen(comment) && memcmp(text, comment, length) == 0 && text[length] == '\0' &&
                   upverify_result_key_id(result) != NULL;
    if (!ok) fprintf(stderr, "  got: %s\n", upverify_result_ok(result) ? text : upverify_result_failure(result));
    upverify_result_free(result);
    return ok;
}

/* Whether `result` failed with the failure text `line`; frees it. */
static int failed_with(upverify_result *result, const char *line) {
    size_t length = 99;
    const char *failure = upverify_result_failure(result);
    const int ok = upverify_result_ok(result) == 0 && failure != NULL && strcmp(failure, line) == 0 &&
                   upverify_result_trusted_comment(result, &length) == NULL && length == 0 &&
                   upverify_result_key_id(result) == NULL;
    if (!ok) fprintf(stderr, "  got: %s, wanted: %s\n", failure != NULL ? failure : "(ok)", line);
    upverify_result_free(result);
    return ok;
}

/* A stream fed `data` in pieces of `piece` bytes (the whole at once when 0). */
static upverify_result *streamed(const char *key, const char *signature, size_t signature_len, const char *data,
                                 size_t data_len, size_t piece) {
    upverify_stream *stream = upverify_stream_start(key, signature, signature_len);
    size_t at = 0;
    if (piece == 0) piece = data_len;
    while (at < data_len) {
        const size_t n = data_len - at < piece ? data_len - at : piece;
        upverify_stream_update(stream, data + at, n);
        at += n;
    }
    upverify_stream_update(stream, data, 0);
    return upverify_stream_finish(stream);
}

int main(int argc, char **argv) {
    const char *key, *file, *sig, *comment, *other_key;
    char *data, *signature;
    size_t data_len = 0, signature_len = 0;
    size_t pieces[] = {0, 1, 7, 4096};
    size_t i;
    upverify_stream *stream;

    if (argc != 6) {
        fprintf(stderr, "usage: c_api_test KEY FILE SIG COMMENT OTHER_KEY\n");
        return 2;
    }
    key = argv[1], file = argv[2], sig = argv[3], comment = argv[4], other_key = argv[5];
    data = content_of(file, &data_len);
    signature = content_of(sig, &signature_len);
    if (data == NULL || signature == NULL) {
        fprintf(stderr, "c_api_test: cannot read %s or %s\n", file, sig);
        return 2;
    }

    /* Valid, from the files, from memory and as a stream in pieces. */
    CHECK(passed_with(upverify_verify_files(key, file, sig), comment));
    CHECK(passed_with(upverify_verify_buffers(key, data, data_len, signature, signature_len), comment));
    for (i = 0; i < sizeof pieces / sizeof pieces[0]; ++i) {
        CHECK(passed_with(streamed(key, signature, signature_len, data, data_len, pieces[i]), comment));
    }

    /* Tampered data, and another key. */
    if (data_len > 0) {
        data[data_len - 1] ^= 1;
        CHECK(failed_with(upverify_verify_buffers(key, data, data_len, signature, signature_len), "InvalidSignature"));
        CHECK(failed_with(streamed(key, signature, signature_len, data, data_len, 3), "InvalidSignature"));
        data[data_len - 1] ^= 1;
    }
    CHECK(failed_with(upverify_verify_files(other_key, file, sig), "UnexpectedKeyId"));

    /* A bad key argument fails at the start of a stream; what is fed after
     * it changes nothing, and finish gives the failure. */
    stream = upverify_stream_start("!", signature, signature_len);
    CHECK(upverify_stream_failed(stream) == 1);
    upverify_stream_update(stream, data, data_len);
    CHECK(failed_with(upverify_stream_finish(stream), "InvalidByte(0, 33)"));
    stream = upverify_stream_start(other_key, signature, signature_len);
    CHECK(upverify_stream_failed(stream) == 1);
    CHECK(failed_with(upverify_stream_finish(stream), "UnexpectedKeyId"));
    stream = upverify_stream_start(key, signature, signature_len);
    CHECK(upverify_stream_failed(stream) == 0);
    upverify_result_free(upverify_stream_finish(stream));

    /* NULL where an input is due is that input missing; NULL results and
     * streams are taken everywhere. */
    CHECK(failed_with(upverify_verify_files(NULL, file, sig), "\"missing public key\""));
    CHECK(failed_with(upverify_verify_files(key, NULL, sig), "\"missing file\""));
    CHECK(failed_with(upverify_verify_files(key, file, NULL), "\"missing signature\""));
    CHECK(failed_with(upverify_verify_buffers(key, NULL, 1, signature, signature_len), "\"missing file\""));
    CHECK(failed_with(upverify_verify_buffers(key, data, data_len, NULL, 1), "\"missing signature\""));
    CHECK(failed_with(upverify_verify_buffers(key, NULL, 0, NULL, 0), "InvalidEncoding"));
    CHECK(failed_with(streamed(NULL, signature, signature_len, data, data_len, 0), "\"missing public key\""));
    stream = upverify_stream_start(key, signature, signature_len);
    upverify_stream_update(stream, NULL, 5);
    CHECK(upverify_stream_failed(stream) == 1);
    CHECK(failed_with(upverify_stream_finish(stream), "\"missing file\""));
    /* The command's order of missing inputs, though the data comes last. */
    stream = upverify_stream_start(key, NULL, 1);
    CHECK(upverify_stream_failed(stream) == 1);
    upverify_stream_update(stream, NULL, 1);
    CHECK(failed_with(upverify_stream_finish(stream), "\"missing file\""));
    CHECK(failed_with(streamed(key, NULL, 1, data, data_len, 0), "\"missing signature\""));
    stream = upverify_stream_start("!", signature, signature_len);
    upverify_stream_update(stream, NULL, 1);
    CHECK(failed_with(upverify_stream_finish(stream), "\"missing file\""));
    CHECK(upverify_result_ok(NULL) == 0);
    CHECK(strcmp(upverify_result_failure(NULL), "Simple { kind: OutOfMemory }") == 0);
    CHECK(upverify_result_trusted_comment(NULL, NULL) == NULL);
    CHECK(upverify_result_key_id(NULL) == NULL);
    upverify_result_free(NULL);
    upverify_stream_update(NULL, data, data_len);
    CHECK(upverify_stream_failed(NULL) == 1);
    CHECK(upverify_stream_finish(NULL) == NULL);

    /* Keyrings beyond their table (tests/vectors/keyrings.json, which the C
     * keyring runs in tests/run/keyring_test.cpp): files, a stream that
     * outlives its keyring, NULL pointers. */
    {
        const char *rotated[] = {other_key, key};
        const char *unknown[] = {other_key};
        const char *bad_second[] = {key, "!"};
        /* "untrusted comment: x", then a key line too short to decode */
        const char *bad_line[] = {key, "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldRQUFBQUFBQUFBQUEK"};
        const char *missing_second[] = {key, NULL};
        upverify_keyring *keyring = upverify_keyring_new(rotated, 2);
        upverify_result *result;
        CHECK(passed_with(upverify_keyring_verify_files(keyring, file, sig), comment));
        stream = upverify_keyring_stream_start(keyring, signature, signature_len);
        upverify_keyring_free(keyring); /* the stream keeps what it needs */
        upverify_stream_update(stream, data, data_len);
        CHECK(passed_with(upverify_stream_finish(stream), comment));

        keyring = upverify_keyring_new(unknown, 1);
        result = upverify_keyring_verify_files(keyring, "/no/such/file", sig);
        CHECK(strcmp(upverify_result_kind(result), "NotFound") == 0 && upverify_result_could_not_check(result) == 1);
        upverify_result_free(result);
        upverify_keyring_free(keyring);

        /* A key argument that is no Base64 fails before the signature file
         * is read; a key line that does not decode, after the signature file
         * has been read and unwrapped, before the data file. */
        keyring = upverify_keyring_new(bad_second, 2);
        CHECK(failed_with(upverify_keyring_verify_files(keyring, NULL, sig), "\"missing file\""));
        CHECK(failed_with(upverify_keyring_verify_files(keyring, file, "/no/such/file"), "InvalidByte(0, 33)"));
        upverify_keyring_free(keyring);
        keyring = upverify_keyring_new(bad_line, 2);
        result = upverify_keyring_verify_files(keyring, file, "/no/such/file");
        CHECK(upverify_result_class(result) == UPVERIFY_CLASS_UNAVAILABLE);
        CHECK(failed_with(result, "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }"));
        CHECK(failed_with(upverify_keyring_verify_files(keyring, "/no/such/file", sig), "InvalidEncoding"));
        upverify_keyring_free(keyring);

        keyring = upverify_keyring_new(NULL, 0);
        CHECK(upverify_keyring_failed_key(keyring) == -1);
        CHECK(failed_with(upverify_keyring_verify_files(keyring, NULL, sig), "\"missing public key\""));
        upverify_keyring_free(keyring);
        keyring = upverify_keyring_new(missing_second, 2);
        CHECK(upverify_keyring_failed_key(keyring) == 1);
        CHECK(failed_with(upverify_keyring_verify_files(keyring, NULL, sig), "\"missing public key\""));
        upverify_keyring_free(keyring);
        CHECK(strcmp(upverify_keyring_failure(NULL), "Simple { kind: OutOfMemory }") == 0);
        CHECK(upverify_keyring_verify_files(NULL, file, sig) == NULL);
        upverify_keyring_free(NULL);
        CHECK(strcmp(upverify_result_kind(NULL), "OutOfMemory") == 0 && upverify_result_could_not_check(NULL) == 1);
        CHECK(upverify_result_class(NULL) == UPVERIFY_CLASS_UNAVAILABLE && upverify_keyring_failed_key(NULL) == -1);
    }

    CHECK(upverify_version() != NULL && strchr(upverify_version(), '.') != NULL);

    free(data);
    free(signature);
    return failures == 0 ? 0 : 1;
}

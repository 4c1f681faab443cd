/* SPDX-License-Identifier: ISC */
/* upverify from C, and through C from any language with a foreign-function
 * interface: verify a signed update file as the command
 * `upverify KEY FILE SIG` does.
 *
 *   upverify_result *r = upverify_verify_files(key, "update.bin", "update.bin.sig");
 *   if (!upverify_result_ok(r)) {
 *       fprintf(stderr, "Error: %s\n", upverify_result_failure(r));
 *       upverify_result_free(r);
 *       return 0;  (do not install)
 *   }
 *   size_t length;
 *   const char *comment = upverify_result_trusted_comment(r, &length);
 *   ... compare the signed comment with the version expected ...
 *   upverify_result_free(r);
 *
 * Conventions, for every function here:
 * - A verification gives an `upverify_result`, which the caller frees with
 *   `upverify_result_free`. It holds the verdict: ok (the command would exit
 *   with status 0) or a failure, with the failure's text exactly as the
 *   command prints it after "Error: ". A NULL result means memory ran out;
 *   every function accepts it and treats it as that failure.
 * - Every function accepts NULL for a result or a stream. A NULL pointer
 *   where an input is due counts as that input missing: the failure is the
 *   command's for a missing argument ("missing public key", "missing file",
 *   "missing signature"); a NULL data pointer with a length of 0 is empty
 *   data.
 * - Texts are bytes with a length (size_t) where they may hold any byte;
 *   key arguments and paths are zero-terminated, as on a command line.
 * - No function aborts or lets an exception out, keeps state between calls,
 *   or writes anything anywhere. Every function may be called from several
 *   threads at once, each on its own results and streams.
 * - Only names beginning with upverify_ are declared.
 */
#ifndef UPVERIFY_H
#define UPVERIFY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct upverify_result upverify_result;
typedef struct upverify_stream upverify_stream;

/* ---- Whole inputs ------------------------------------------------------- */

/* Verifies the data file at `data_path` against the signature file at
 * `signature_path` under `key_argument`, the Base64 encoding of a Minisign
 * public key text (as on the command line). Both files are read whole. */
upverify_result *upverify_verify_files(const char *key_argument, const char *data_path, const char *signature_path);

/* The same checks on data and a signature file text held in memory:
 * `signature_file_text` is what the signature file would contain. */
upverify_result *upverify_verify_buffers(const char *key_argument, const void *data, size_t data_len,
                                         const void *signature_file_text, size_t signature_len);

/* ---- The result --------------------------------------------------------- */

/* 1 when the data verified, else 0 (a NULL result included). */
int upverify_result_ok(const upverify_result *result);

/* The failure's text, as the command prints it after "Error: " (without the
 * line feed), zero-terminated; NULL when the result is ok. For a NULL result,
 * the text of memory running out. Valid until the result is freed. */
const char *upverify_result_failure(const upverify_result *result);

/* The signed trusted comment of a result that is ok: the third line of the
 * signature text after its "trusted comment: " prefix, exactly the bytes the
 * global signature covers. `*length` (when `length` is not NULL) is set to
 * its length in bytes; the bytes are followed by a zero byte, but may hold
 * one themselves. NULL (and a length of 0) unless the result is ok. It is
 * trustworthy only because the global signature over it held. Valid until
 * the result is freed. */
const char *upverify_result_trusted_comment(const upverify_result *result, size_t *length);

/* The 8 bytes of the key id of a result that is ok; NULL otherwise. */
const uint8_t *upverify_result_key_id(const upverify_result *result);

/* The kind of a result's failure, as its text names it: "InvalidSignature",
 * "UnexpectedKeyId", "InvalidByte", "Utf8DecodeError", the class of a file
 * error ("NotFound", "InvalidData", "OutOfMemory", ...), or "Message" for a
 * failure of a fixed text ("missing file"). NULL when the result is ok;
 * "OutOfMemory" for a NULL result. */
const char *upverify_result_kind(const upverify_result *result);

/* The classes of failure, which say what to do about one. */
enum {
    /* The signature was checked and does not hold for this data and key
     * (InvalidSignature, UnexpectedKeyId, UnexpectedAlgorithm): stop, and
     * find out why. */
    UPVERIFY_CLASS_REFUSED = 1,
    /* An input was there, but what it holds is wrong: its Base64, its UTF-8,
     * the key text or the signature text (a key file's path given as the key
     * argument, a signature file that is no signature): fix the inputs. */
    UPVERIFY_CLASS_BAD_INPUT = 2,
    /* The data could not be checked at all: an input missing, a file the
     * operating system would not give, memory that ran out: retry, or fix
     * the environment. */
    UPVERIFY_CLASS_UNAVAILABLE = 3
};

/* The class of a result's failure: one of the three above; 0 when the result
 * is ok; UPVERIFY_CLASS_UNAVAILABLE for a NULL result. */
int upverify_result_class(const upverify_result *result);

/* 1 when the data could not be checked at all (the class
 * UPVERIFY_CLASS_UNAVAILABLE, a NULL result included), else 0. */
int upverify_result_could_not_check(const upverify_result *result);

void upverify_result_free(upverify_result *result);

/* ---- Data in pieces ----------------------------------------------------- */

/* Starts a verification of data that arrives in pieces, in memory that does
 * not grow with the data. The key argument and the signature file text go
 * through every check that needs no data, the key ids and the algorithm
 * included, so a wrong key or a malformed or legacy signature fails here,
 * before a byte of data is fed; that failure is kept and given by
 * upverify_stream_finish, and the updates before it do nothing. NULL when
 * memory ran out. Fed the same bytes, in pieces of any size, a stream
 * accepts exactly what upverify_verify_buffers accepts, with the same
 * failure. Missing inputs come first, in the command's order, however the
 * calls showed them: a NULL key argument is "missing public key"; NULL data
 * given to any update is "missing file", even after a NULL signature file
 * text or a failed start; then a NULL signature file text is "missing
 * signature". */
upverify_stream *upverify_stream_start(const char *key_argument, const void *signature_file_text,
                                       size_t signature_len);

/* Hashes the next `length` bytes of the data. A NULL `data` with a `length`
 * other than 0 is the data missing. */
void upverify_stream_update(upverify_stream *stream, const void *data, size_t length);

/* 1 when the verdict is already a failure, whatever data follows (the start
 * failed, or memory ran out): feeding more is of no use. Else 0. */
int upverify_stream_failed(const upverify_stream *stream);

/* The verdict over all the data fed. Frees the stream. */
upverify_result *upverify_stream_finish(upverify_stream *stream);

/* ---- Several trusted keys ----------------------------------------------- */

typedef struct upverify_keyring upverify_keyring;

/* A keyring of the `count` key arguments (each zero-terminated, as on a
 * command line), for key rotation and for many verifications under the same
 * keys: each goes through the command's key steps, in order, and is decoded
 * once, its Ed25519 precomputation ready. The same key twice is one key; two
 * different keys with the same key id are refused. A verification under the
 * keyring uses the key the signature's key id names (none: UnexpectedKeyId),
 * then exactly the checks under one key argument. No key argument at all, or
 * a NULL one, is "missing public key". The first key argument that fails
 * gives the keyring's failure, which is kept in the keyring and given by
 * upverify_keyring_failure and by every verification made with it, where
 * the command gives that key argument's failure: a missing key before a
 * missing file or signature; a key text that does not unwrap or holds no key
 * line before the signature file is read; a key line that does not decode
 * (and two keys with one key id) after the signature file has been read and
 * unwrapped, before the data. NULL when memory ran out; a NULL
 * keyring gives that failure wherever it is used. A keyring is never changed
 * after it is made: it may be used from several threads at once, and a
 * stream started from it keeps what it needs, so the keyring may be freed
 * first. */
upverify_keyring *upverify_keyring_new(const char *const *key_arguments, size_t count);

/* The text of the keyring's failure, as the command prints it after
 * "Error: "; NULL when it holds its keys. For a NULL keyring, the text of
 * memory running out. Valid until the keyring is freed. */
const char *upverify_keyring_failure(const upverify_keyring *keyring);

/* Which key argument the keyring's failure is of: its index in
 * `key_arguments`, from 0 (for two different keys with one key id, the
 * second of them). -1 when the keyring holds its keys, when there was no
 * key argument at all, and for a NULL keyring. */
ptrdiff_t upverify_keyring_failed_key(const upverify_keyring *keyring);

void upverify_keyring_free(upverify_keyring *keyring);

/* upverify_verify_files, upverify_verify_buffers and upverify_stream_start
 * under the keyring. */
upverify_result *upverify_keyring_verify_files(const upverify_keyring *keyring, const char *data_path,
                                               const char *signature_path);
upverify_result *upverify_keyring_verify_buffers(const upverify_keyring *keyring, const void *data, size_t data_len,
                                                 const void *signature_file_text, size_t signature_len);
upverify_stream *upverify_keyring_stream_start(const upverify_keyring *keyring, const void *signature_file_text,
                                               size_t signature_len);

/* ---- Version ------------------------------------------------------------ */

/* The library's version, "MAJOR.MINOR.PATCH". */
const char *upverify_version(void);

#ifdef __cplusplus
}
#endif

#endif /* UPVERIFY_H */

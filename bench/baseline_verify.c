/* SPDX-License-Identifier: ISC */
/* The start-up baseline: the work of one upverify run, done in plain C with
 * libsodium's own Base64 decoder and Ed25519 verification. It shares no code
 * with upverify and checks only what a valid run passes through; its
 * acceptance rules are libsodium's. Usage: bench-baseline-verify KEY FILE SIG */
#include <sodium.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Returns 1 so that main can print the reason and leave with a failing exit status in one
   statement. */
static int fail(const char *what) {
    fprintf(stderr, "Error: %s\n", what);
    return 1;
}

/* The caller owns the buffer; *size is set only once the file has been opened. */
static unsigned char *read_whole(const char *path, size_t *size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat st;
    /* The fstat size is only a first guess. A pipe or a /proc file reports 0 and starts at 4096,
       since doubling a zero capacity would never grow it. */
    size_t capacity = fstat(fd, &st) == 0 && st.st_size > 0 ? (size_t)st.st_size : 4096;
    unsigned char *buffer = malloc(capacity + 1);
    size_t used = 0;
    for (;;) {
        /* A read of length 0 would look like the end of the file. So a 100-byte file fills its 100
           bytes, grows to 200, and the next read returns 0. */
        if (used == capacity) {
            capacity *= 2;
            buffer = realloc(buffer, capacity + 1);
        }
        ssize_t n = read(fd, buffer + used, capacity - used);
        if (n <= 0) break;
        used += (size_t)n;
    }
    close(fd);
    *size = used;
    return buffer;
}

/* Strict Base64 of `text` after outer ASCII white space, into a new buffer. */
static unsigned char *unwrap(const char *text, size_t length, size_t *decoded) {
    while (length > 0 && strchr(" \t\r\n", text[0]) != NULL) text++, length--;
    while (length > 0 && strchr(" \t\r\n", text[length - 1]) != NULL) length--;
    /* Four characters give at most three bytes, and one more holds the terminator: 56 characters
       need 42 + 1. */
    unsigned char *out = malloc(length / 4 * 3 + 1);
    /* With no ignore set and no end pointer, libsodium refuses line breaks inside the text and
       anything left after it. */
    if (sodium_base642bin(out, length / 4 * 3 + 1, text, length, NULL, decoded, NULL, sodium_base64_VARIANT_ORIGINAL) != 0) {
        free(out);
        return NULL;
    }
    out[*decoded] = 0;
    return out;
}

/* The next line of a text, its end cut off; NULL at the end. */
static char *next_line(char **rest) {
    /* Lines point into the text, which is modified in place. An empty line comes back as "", and a
       final line feed adds no further line. */
    if (*rest == NULL || **rest == 0) return NULL;
    char *line = *rest;
    char *feed = strchr(line, '\n');
    if (feed != NULL) {
        *feed = 0;
        *rest = feed + 1;
        /* An empty line has no character before its feed to look at. */
        if (feed > line && feed[-1] == '\r') feed[-1] = 0;
    } else {
        *rest = NULL;
    }
    return line;
}

/* Longer input overflows `expected` and fails in the decoder; shorter input fails the comparison. */
static int field(const char *line, unsigned char *out, size_t expected) {
    size_t decoded;
    return sodium_base642bin(out, expected, line, strlen(line), NULL, &decoded, NULL, sodium_base64_VARIANT_ORIGINAL) == 0 &&
           decoded == expected;
}

int main(int argc, char **argv) {
    if (argc != 4) return fail("usage: bench-baseline-verify KEY FILE SIG");
    if (sodium_init() < 0) return fail("sodium_init");

    size_t key_size;
    char *key_text = (char *)unwrap(argv[1], strlen(argv[1]), &key_size);
    if (key_text == NULL) return fail("key envelope");
    char *rest = key_text, *line;
    unsigned char key[42];
    /* 'E', 'd' encodes to "RW" plus a third character holding the last four bits of 'd', so both
       bytes are checked again after decoding. */
    while ((line = next_line(&rest)) != NULL && strncmp(line, "RW", 2) != 0) {
    }
    if (line == NULL || !field(line, key, sizeof key) || key[0] != 'E' || key[1] != 'd') return fail("key");

    size_t file_size;
    char *file_text = (char *)read_whole(argv[3], &file_size);
    if (file_text == NULL) return fail("signature file");
    size_t text_size;
    char *text = (char *)unwrap(file_text, file_size, &text_size);
    if (text == NULL) return fail("signature envelope");

    size_t data_size;
    unsigned char *data = read_whole(argv[2], &data_size);
    if (data == NULL) return fail("data file");

    rest = text;
    /* Two algorithm bytes, eight of key id, 64 of signature. */
    unsigned char signature[74], global[64];
    char *untrusted = next_line(&rest), *sig_line = next_line(&rest), *trusted = next_line(&rest), *global_line = next_line(&rest);
    /* The NULL tests must come first, as a short text leaves later lines NULL. */
    if (untrusted == NULL || sig_line == NULL || trusted == NULL || global_line == NULL || !field(sig_line, signature, 74) ||
        !field(global_line, global, 64) || strncmp(trusted, "trusted comment: ", 17) != 0 || signature[0] != 'E' ||
        signature[1] != 'D')
        return fail("signature text");
    if (memcmp(signature + 2, key + 2, 8) != 0) return fail("key id");

    unsigned char digest[64];
    /* The signature covers this digest, not the data itself. */
    crypto_generichash(digest, sizeof digest, data, data_size, NULL, 0);
    if (crypto_sign_verify_detached(signature + 10, digest, sizeof digest, key + 10) != 0) return fail("signature");
    size_t comment_size = strlen(trusted) - 17;
    /* The global signature covers the 64 signature bytes and the comment without its 17-character
       prefix: a 5-character comment makes 69 bytes. */
    unsigned char *message = malloc(64 + comment_size);
    memcpy(message, signature + 10, 64);
    memcpy(message + 64, trusted + 17, comment_size);
    if (crypto_sign_verify_detached(global, message, 64 + comment_size, key + 10) != 0) return fail("global signature");
    return 0;
}

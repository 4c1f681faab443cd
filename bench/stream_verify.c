/* SPDX-License-Identifier: ISC */
/* The streaming verifier of the C interface on a file read in pieces of
 * 1 MiB: the same work as blake2b-stream (read a piece, hash it) plus the
 * checks at the start and the two signatures at the end, in memory that does
 * not grow with the file. Exits 0 when the file verifies.
 * Usage: bench-stream-verify KEY FILE SIG */
#include <upverify/upverify.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static unsigned char piece[1 << 20];

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    FILE *sig = fopen(argv[3], "rb");
    static char signature[1 << 16];
    const size_t signature_len = sig != NULL ? fread(signature, 1, sizeof signature, sig) : 0;
    if (sig == NULL) return 2;
    fclose(sig);

    upverify_stream *stream = upverify_stream_start(argv[1], signature, signature_len);
    const int fd = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 2;
    ssize_t n;
    while (!upverify_stream_failed(stream) && (n = read(fd, piece, sizeof piece)) > 0) {
        upverify_stream_update(stream, piece, (size_t)n);
    }
    close(fd);
    upverify_result *result = upverify_stream_finish(stream);
    const int ok = upverify_result_ok(result);
    if (!ok) fprintf(stderr, "Error: %s\n", upverify_result_failure(result));
    upverify_result_free(result);
    return ok ? 0 : 1;
}

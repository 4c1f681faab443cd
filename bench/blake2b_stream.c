/* SPDX-License-Identifier: ISC */
/* The single-core floor for hashing a file: BLAKE2b-512 with libsodium,
 * streamed through a 64 KiB buffer that stays in the cache, as b2sum does
 * with its own code. Prints the digest in hexadecimal.
 * Usage: bench-blake2b-stream FILE */
#include <sodium.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 2 || sodium_init() < 0) return 2;
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    static unsigned char buffer[64 * 1024];
    crypto_generichash_state state;
    crypto_generichash_init(&state, NULL, 0, 64);
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) crypto_generichash_update(&state, buffer, (unsigned long long)n);
    if (n < 0) return 1;
    unsigned char digest[64];
    crypto_generichash_final(&state, digest, sizeof digest);
    for (int i = 0; i < 64; ++i) printf("%02x", digest[i]);
    printf("  %s\n", argv[1]);
    return 0;
}

/* SPDX-License-Identifier: ISC */
/* The limit for one thread that reads a file whole and then hashes it: the
 * time to read the file into a buffer whose pages are already touched, plus
 * the time to hash that buffer with libsodium's BLAKE2b-512 once it is in
 * memory. The buffer is made as upverify makes one (a 2 MiB-aligned anonymous
 * mapping with transparent huge pages) and touched before the clock starts,
 * so neither figure holds the cost of fresh pages. Prints
 * "read_seconds=R hash_seconds=H" and nothing else.
 * Usage: bench-read-hash-limit FILE */
#include <sodium.h>

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char **argv) {
    if (argc != 2 || sodium_init() < 0) return 2;
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) return 1;
    const size_t size = (size_t)st.st_size;
    const size_t huge = (size_t)2 << 20;
    const size_t mapped = (size + huge - 1) & ~(huge - 1);
    unsigned char *raw = mmap(NULL, mapped + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return 1;
    unsigned char *buffer = (unsigned char *)(((uintptr_t)raw + huge - 1) & ~(uintptr_t)(huge - 1));
    madvise(buffer, mapped, MADV_HUGEPAGE);
    memset(buffer, 0xA5, mapped);

    const double start = now();
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0) return 1;
        if (n == 0) break;
        got += (size_t)n;
    }
    const double read_end = now();
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, buffer, got, NULL, 0);
    const double hash_end = now();
    if (got != size) return 1;
    printf("read_seconds=%.6f hash_seconds=%.6f\n", read_end - start, hash_end - read_end);
    return 0;
}

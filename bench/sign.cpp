// Signs a data file for the benchmarks: writes the key argument (the Base64
// envelope of a public key text) and the signature file (the envelope of a
// prehashed signature text) for a fixed test key.
// Usage: bench-sign DATA KEY_OUT SIGNATURE_OUT
#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/base64.hpp"
#include "support/signer.hpp"

using namespace upverify::test;

int main(int argc, char** argv) {
    if (argc != 4 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: bench-sign DATA KEY_OUT SIGNATURE_OUT\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    const void* data = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    if (data == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const TestKeyPair key = TestKeyPair::from_byte(0x42);
    const SignatureParts signature =
        sign_minisign(key, {static_cast<const std::uint8_t*>(data), size}, "trusted comment: benchmark input");
    std::ofstream(argv[2], std::ios::binary) << base64(key_text(key.key_parts()));
    std::ofstream(argv[3], std::ios::binary) << base64(signature_text(signature)) << '\n';
    return 0;
}

// SPDX-License-Identifier: ISC
// Signs a data file for the benchmarks: writes the key argument (the Base64
// envelope of a public key text) for a fixed test key and a signature file
// (the envelope of a signature text): by default a prehashed signature with
// that key; with "other-key" a prehashed one by another key (another key id);
// with "legacy" a legacy signature over the data itself with the fixed key.
// Usage: bench-sign DATA KEY_OUT SIGNATURE_OUT [other-key|legacy]
#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/base64.hpp"
#include "support/signer.hpp"

using namespace upverify::test;

int main(int argc, char** argv) {
    const std::string kind = argc == 5 ? argv[4] : "";
    if (argc < 4 || argc > 5 || (argc == 5 && kind != "other-key" && kind != "legacy") || sodium_init() < 0) {
        std::fprintf(stderr, "usage: bench-sign DATA KEY_OUT SIGNATURE_OUT [other-key|legacy]\n");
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
    const TestKeyPair signer = kind == "other-key" ? TestKeyPair::from_byte(0x43) : key;
    const SignatureParts signature = sign_minisign(signer, {static_cast<const std::uint8_t*>(data), size},
                                                   "trusted comment: benchmark input", kind != "legacy");
    std::ofstream(argv[2], std::ios::binary) << base64(key_text(key.key_parts()));
    std::ofstream(argv[3], std::ios::binary) << base64(signature_text(signature)) << '\n';
    return 0;
}

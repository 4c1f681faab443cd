// Writes the shipped example: a key pair derived from a fixed phrase, a small
// update, its Minisign texts and their Base64 envelopes, into the directory
// given as the only argument. The same output every time.
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/base64.hpp"
#include "support/minisign.hpp"
#include "support/signer.hpp"

namespace {

using namespace upverify::test;

bool write(const std::string& path, const std::string& content) {
    // Binary mode keeps each newline as it is; a translated one would make update.bin differ from
    // the bytes that were signed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // A failed open has already set the stream's failbit, so the insertion does nothing and this
    // gives false.
    return static_cast<bool>(out);
}

template <std::size_t N>
std::array<std::uint8_t, N> derive(const char* phrase) {
    std::array<std::uint8_t, N> out;
    // N is also the digest length given to the hash, and the phrase goes in without its
    // terminating NUL.
    crypto_generichash(out.data(), N, reinterpret_cast<const unsigned char*>(phrase), std::char_traits<char>::length(phrase),
                       nullptr, 0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: make_example DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Seed and key id come from separate phrases; changing either changes the shipped key and
    // signature files.
    const TestKeyPair key =
        TestKeyPair::from_seed(derive<32>("upverify example key"), derive<8>("upverify example key id"));

    const std::string update = "upverify example update\nversion 1.0.0\n";
    SignatureParts signature = sign_minisign(key, bytes_of(update),
                                             "trusted comment: timestamp:1767052800\tfile:update.bin\thashed");
    // Minisign's signatures do not cover this comment, so it can be replaced after signing; the
    // trusted one cannot.
    signature.untrusted_comment = "untrusted comment: signature from upverify example key";

    const std::string public_key_text = key_text(key.key_parts(), "\n", "untrusted comment: upverify example public key");
    // The trailing underscore keeps the variable from hiding the function that initialises it.
    const std::string signature_text_ = signature_text(signature);
    // Stops at the first failure, leaving earlier files in place. The directory must already
    // exist.
    const bool ok = write(dir + "/update.bin", update) && write(dir + "/minisign.pub", public_key_text) &&
                    write(dir + "/update.bin.minisig", signature_text_) &&
                    write(dir + "/update.pub", base64(public_key_text) + "\n") &&
                    write(dir + "/update.bin.sig", base64(signature_text_) + "\n");
    if (!ok) {
        std::fprintf(stderr, "make_example: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

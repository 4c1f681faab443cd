// SPDX-License-Identifier: ISC
// Writes the seed corpora of the fuzz targets: upverify-fuzz-seeds DIR puts
// the seeds of each target into DIR/<target>/ (envelope, field, public-key,
// signature, ed25519, run), made here from key pairs derived from fixed seeds
// with libsodium, so that every run starts from the same inputs. A seed file
// is named for what it holds; existing files of those names are replaced,
// other files (what the fuzzer added) are left alone.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "reference/ed25519_reference.hpp"
#include "support/base64.hpp"
#include "support/minisign.hpp"
#include "support/signer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace upverify;
using test::base64;
using test::bytes_of;
using Bytes = std::vector<std::uint8_t>;

// Binds one target's directory to the writes made into it, so each seed function below holds its
// own Corpus and names only files. Names must differ within a target, since a repeated one
// replaces the earlier content.
class Corpus {
public:
    // Creates the root as well when it is absent; a directory that already exists is no error,
    // which lets the tool run again over a grown corpus.
    Corpus(const fs::path& root, const std::string& target) : dir_(root / target) { fs::create_directories(dir_); }

    void add(const std::string& name, std::string_view content) {
        // Binary mode keeps carriage returns and line feeds as given, and the view's length, not a
        // terminator, sets the size, so zero bytes inside a seed survive.
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // One test covers both steps: a stream that failed to open stays failed through the write.
        if (!out) throw std::runtime_error("cannot write " + (dir_ / name).string());
    }
    void add(const std::string& name, const Bytes& content) {
        add(name, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    }

private:
    fs::path dir_;
};

template <std::size_t N>
std::string as_string(const std::array<std::uint8_t, N>& bytes) {
    // Copies N bytes including zeros and adds no length mark; the raw, made and chosen layouts
    // below depend on fixed widths to find the next field.
    return {bytes.begin(), bytes.end()};
}

// A Base64 text and the ways it goes wrong by one symbol.
void add_with_faults(Corpus& corpus, const std::string& name, const std::string& encoded) {
    corpus.add(name, encoded);
    // An empty text has no symbol to drop and no middle, so it yields only itself and "=". For
    // "QQ==" the files hold "QQ==", "QQ=", "QQ ==" and "QQ===".
    if (!encoded.empty()) {
        corpus.add(name + "-short", encoded.substr(0, encoded.size() - 1));
        std::string spaced = encoded;
        spaced.insert(spaced.size() / 2, " ");
        corpus.add(name + "-space", spaced);
    }
    corpus.add(name + "-padded", encoded + "=");
}

const test::TestKeyPair kKey = test::TestKeyPair::from_byte(0x5a);
// A second identity, for seeds in which the key and the signature must not belong together.
const test::TestKeyPair kOtherKey = test::TestKeyPair::from_byte(0xa5);
const std::string kData = "update payload\n";

// The comment is passed with its "trusted comment: " prefix, and the timestamp is a constant
// rather than the clock, so that repeated runs sign the same text.
test::SignatureParts signed_data(bool prehashed, const std::string& comment = "trusted comment: timestamp:1767052800") {
    return test::sign_minisign(kKey, bytes_of(kData), comment, prehashed);
}

void envelope_seeds(const fs::path& root) {
    Corpus corpus(root, "envelope");
    // One, two and three bytes encode as "QQ==", "QUI=" and "QUJD", one for each padding length.
    // The faulty texts differ in where and how they break: "ab\xF0\x9F\x98x" is valid up to 2 with
    // an error length of 3, while "a\xC3" just ends early and has no error length. The byte order
    // mark is a separate literal because the "a" after it would be read as another hex digit.
    const std::vector<std::pair<std::string, std::string>> payloads = {
        {"empty", ""},
        {"one-byte", "A"},
        {"two-bytes", "AB"},
        {"three-bytes", "ABC"},
        {"key-text", test::key_text(kKey.key_parts())},
        {"signature-text", test::signature_text(signed_data(true))},
        {"truncated-utf8", "a\xC3"},
        {"bad-utf8", "a\xC3\x28"},
        {"surrogate", "\xED\xA0\x80"},
        {"four-byte-bad-last", "ab\xF0\x9F\x98x"},
        {"byte-order-mark", "\xEF\xBB\xBF" "a"},
    };
    for (const auto& [name, payload] : payloads) add_with_faults(corpus, name, base64(payload));
    const std::string key = base64(test::key_text(kKey.key_parts()));
    corpus.add("key-text-line-feed", key + "\n");
    corpus.add("key-text-spaces", "  " + key + " \t");
    corpus.add("key-text-ideographic-space", "\xE3\x80\x80" + key + "\xC2\xA0");
    // Trimming reaches only the ends, so this line feed stays inside the Base64 and decoding stops
    // at offset 40 with byte value 0x0A.
    corpus.add("key-text-wrapped", key.substr(0, 40) + "\n" + key.substr(40));
    // Trims down to an empty text, which decodes successfully to no bytes. The last two characters
    // are U+2000 and U+0085, whitespace outside ASCII.
    corpus.add("whitespace-only", " \n\xE2\x80\x80\xC2\x85");
}

void field_seeds(const fs::path& root) {
    Corpus corpus(root, "field");
    const test::SignatureParts parts = signed_data(true);
    // A key line holds 42 bytes, which fill 56 symbols with no padding, so its "-padded" variant
    // has a "=" that no symbol count asks for.
    add_with_faults(corpus, "key-line", test::key_line(kKey.key_parts()));
    add_with_faults(corpus, "signature-line", test::signature_line(parts));
    add_with_faults(corpus, "global-signature-line", test::global_signature_line(parts));
    for (const std::string payload : {"", "A", "AB", "ABC", "\xFF"}) add_with_faults(corpus, "bytes-" + std::to_string(payload.size()), base64(payload));
    // decode_field does no trimming, unlike unwrap_envelope, so a line feed that an envelope may
    // carry at its end is an encoding failure here.
    corpus.add("line-feed-after", test::key_line(kKey.key_parts()) + "\n");
}

void public_key_seeds(const fs::path& root) {
    Corpus corpus(root, "public-key");
    const test::KeyParts parts = kKey.key_parts();
    const std::string line = test::key_line(parts);
    corpus.add("key-text", test::key_text(parts));
    corpus.add("key-text-crlf", test::key_text(parts, "\r\n"));
    corpus.add("line-alone", line);
    // A carriage return is dropped only in front of a line feed. Here the text ends first, so the
    // selected line keeps it, is 57 bytes long and does not decode.
    corpus.add("line-final-cr", "untrusted comment: key\n" + line + "\r");
    // The first line that begins with "RW" is selected, so the other key wins and the line added
    // after it has to be ignored.
    corpus.add("two-key-lines", test::key_text(kOtherKey.key_parts()) + line + "\n");
    corpus.add("comment-only", "untrusted comment: no key here\n");
    test::KeyParts prehashed = parts;
    // The bytes "Ed" always encode to a start of "RW", but "ED" gives "RU", as the changed bit
    // falls in the second symbol. Line selection therefore finds no key in this text.
    prehashed.algorithm = {'E', 'D'};
    corpus.add("algorithm-ED", test::key_text(prehashed));
}

void signature_seeds(const fs::path& root) {
    Corpus corpus(root, "signature");
    const test::SignatureParts prehashed = signed_data(true);
    corpus.add("prehashed", test::signature_text(prehashed));
    corpus.add("prehashed-crlf", test::signature_text(prehashed, "\r\n"));
    corpus.add("legacy", test::signature_text(signed_data(false)));
    corpus.add("empty-trusted-comment", test::signature_text(signed_data(true, "trusted comment: ")));
    corpus.add("fifth-line", test::signature_text(prehashed) + "a fifth line\n");
    const std::string text = test::signature_text(prehashed);
    // Cuts the last byte, so the final line is ended by the end of the text instead.
    corpus.add("no-final-line-feed", text.substr(0, text.size() - 1));
    test::SignatureParts other = prehashed;
    // Only the algorithm bytes change; key id, signatures and comment stay those of the prehashed
    // seed, which leaves the algorithm as the sole difference.
    other.algorithm = {'E', 'e'};
    corpus.add("unknown-algorithm", test::signature_text(other));
}

// Raw inputs for the Ed25519 target: byte 0 even, key, signature, message.
std::string raw_ed25519(const std::array<std::uint8_t, 32>& key, const std::array<std::uint8_t, 64>& signature,
                        std::string_view message) {
    // The count constructor is needed for the leading byte, since a "\0" literal would make an
    // empty string. The message starts at offset 97, after 1 + 32 + 64 bytes.
    return std::string(1, '\0') + as_string(key) + as_string(signature) + std::string(message);
}

// Made inputs: byte 0 odd, seed, steps, message.
std::string made_ed25519(std::uint8_t seed_fill, const std::vector<std::array<std::uint8_t, 2>>& steps,
                         std::string_view message) {
    std::string out(1, '\1');
    out += std::string(32, static_cast<char>(seed_fill));
    // The count is a single byte, so a list may hold at most 255 steps. With one two-byte step the
    // message begins at offset 36: 1 + 32 + 1 + 2.
    out += static_cast<char>(steps.size());
    for (const auto& step : steps) out += as_string(step);
    return out + std::string(message);
}

// Chosen challenges: byte 0 three modulo 4, seed, the kind of k and its
// three bytes, 32 bytes of k for the kind that reads them, the nonce, the
// change and its argument.
std::string chosen_ed25519(std::uint8_t seed_fill, std::uint8_t kind, const std::array<std::uint8_t, 3>& parameters,
                           std::uint8_t change, std::uint8_t arg) {
    std::string out(1, '\3');
    out += std::string(32, static_cast<char>(seed_fill));
    out += static_cast<char>(kind);
    out += as_string(parameters);
    // Written for every kind, also those that don't read it, so each chosen input is 103 bytes
    // long.
    out += std::string(32, '\x5a');  // k's bytes
    out += std::string(32, '\x33');  // the nonce
    out += static_cast<char>(change);
    out += static_cast<char>(arg);
    return out;
}

void ed25519_seeds(const fs::path& root) {
    Corpus corpus(root, "ed25519");
    const std::string message = "a message to sign";
    const auto signature = test::sign(kKey, bytes_of(message));
    corpus.add("raw-valid", raw_ed25519(kKey.public_key, signature, message));
    auto top_bit = signature;
    // S is stored little-endian in the last 32 bytes and must be below the group order, which is
    // under 2^253. Setting bit 255 puts it out of range whatever the other bits are.
    top_bit[63] |= 0x80;
    corpus.add("raw-s-top-bit", raw_ed25519(kKey.public_key, top_bit, message));
    const auto small = fuzz::small_order_encodings();
    for (std::size_t i = 0; i < small.size(); ++i) {
        corpus.add("raw-small-order-key-" + std::to_string(i), raw_ed25519(small[i], signature, message));
    }
    corpus.add("made-valid", made_ed25519(1, {}, message));
    corpus.add("made-empty-message", made_ed25519(2, {}, ""));
    const char* names[] = {"flip-r", "flip-s", "flip-key", "flip-message", "s-plus-l",
                           "key-plus-torsion", "small-order-key", "zero-nonce", "resign"};
    // The index into names is also the step's first byte, so the order of names is part of the
    // input format and the bound must follow its length. Seed fills run from 3 to 11, apart from
    // the 1 and 2 used above.
    for (std::uint8_t what = 0; what < 9; ++what) {
        for (const int arg : {0, 1, 7, 130, 255}) {
            corpus.add(std::string("made-") + names[what] + "-" + std::to_string(arg),
                       made_ed25519(static_cast<std::uint8_t>(what + 3), {{what, static_cast<std::uint8_t>(arg)}}, message));
        }
    }
    // Step 6 is "small-order-key" in names; the loop gives it every index of the small-order list,
    // beyond the few arguments tried above.
    for (std::uint8_t arg = 0; arg < small.size(); ++arg) {
        corpus.add("made-small-order-key-all-" + std::to_string(arg), made_ed25519(0x33, {{6, arg}}, message));
    }
    // Two steps in order: 2 flips a key bit, then 8 signs again after the change.
    corpus.add("made-flip-then-resign", made_ed25519(0x44, {{2, 9}, {8, 0}}, message));

    // Each kind of chosen challenge, as made and changed; among them k = L - 1
    // and k = L / 2 and 8L / 10, which the half-size check leaves to the
    // full-size one.
    const char* kinds[] = {"any", "near-0", "near-l", "near-8l-over-c", "power-of-two"};
    const char* changes[] = {"intact", "flip-r", "flip-s", "key-plus-torsion", "r-plus-torsion", "small-order-r"};
    for (std::uint8_t kind = 0; kind < 5; ++kind) {
        for (std::uint8_t change = 0; change < 6; ++change) {
            // The seed fill depends on the kind alone, so the six files of one kind differ only in
            // their change byte.
            corpus.add(std::string("chosen-") + kinds[kind] + "-" + changes[change],
                       chosen_ed25519(static_cast<std::uint8_t>(0x60 + kind), kind, {5, 1, 130}, change, 3));
        }
    }
    corpus.add("chosen-l-minus-1", chosen_ed25519(0x70, 2, {0, 0, 0}, 0, 0));
    corpus.add("chosen-half-l", chosen_ed25519(0x71, 3, {14, 0, 128}, 0, 0));
    corpus.add("chosen-8l-over-10", chosen_ed25519(0x72, 3, {8, 0, 128}, 0, 0));
}

// Inputs of the whole run: flags, key part, zero, signature part, zero, data.
std::string run_input(std::uint8_t flags, std::string_view key, std::string_view signature, std::string_view data) {
    // Zero bytes separate the parts, so neither key nor signature may contain one; the data comes
    // last and may. The separators are appended as characters because a "\0" literal would add
    // nothing.
    std::string out(1, static_cast<char>(flags));
    out += key;
    out += '\0';
    out += signature;
    out += '\0';
    return out + std::string(data);
}

void run_seeds(const fs::path& root) {
    Corpus corpus(root, "run");
    const std::string key_text = test::key_text(kKey.key_parts());
    const std::string valid = test::signature_text(signed_data(true));
    // Writes the same case in both forms: flags 3 for plain key and signature texts, 0 for both as
    // envelopes. The mixed seeds below use 1 for a plain key alone and 2 for a plain signature
    // alone.
    const auto add_both = [&](const std::string& name, const std::string& signature_text, std::string_view data) {
        corpus.add(name + "-texts", run_input(3, key_text, signature_text, data));
        corpus.add(name + "-envelopes", run_input(0, base64(key_text) + "\n", base64(signature_text) + "\n", data));
    };
    add_both("valid", valid, kData);
    add_both("legacy", test::signature_text(signed_data(false)), kData);
    // The signature is sound in itself but made by the other key, while the input still carries
    // kKey's text.
    add_both("other-key", test::signature_text(test::sign_minisign(kOtherKey, bytes_of(kData), "trusted comment: x")),
             kData);
    add_both("other-data", valid, "other data");
    const std::string empty_data;
    add_both("valid-empty-data", test::signature_text(test::sign_minisign(kKey, bytes_of(empty_data), "trusted comment: ")),
             empty_data);
    corpus.add("valid-key-text-only", run_input(1, key_text, base64(valid), kData));
    corpus.add("valid-signature-text-only", run_input(2, base64(key_text), valid, kData));
    // Three zero bytes: the flags and the two separators around empty parts.
    corpus.add("empty", run_input(0, "", "", ""));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: upverify-fuzz-seeds DIR\n");
        return 2;
    }
    // libsodium returns 1 when it was already initialised, so only a negative result is a failure.
    if (sodium_init() < 0) return 1;
    const fs::path root = argv[1];
    envelope_seeds(root);
    field_seeds(root);
    public_key_seeds(root);
    signature_seeds(root);
    ed25519_seeds(root);
    run_seeds(root);
    return 0;
}

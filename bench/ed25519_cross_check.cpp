// SPDX-License-Identifier: ISC
// The check of rules 6 and 7 by half-size scalars held to the full-size one,
// on as many signatures as asked, outside CI (whose 30 seconds of fuzzing
// reach a few thousand): every field backend the compiler builds, with the
// narrow and the wide table, on random keys and messages, in these kinds:
//   valid            signed by libsodium;
//   one bit changed  of R, S, the key or the message;
//   key + T          a key with a small-order part T, signed with the key's
//                    scalar (valid exactly when [k]T vanishes);
//   small-order key  a key of small order, R = [r]B and S = r;
//   R + T            R with a small-order part, S made for it;
//   non-canonical R  R an encoding of a small-order point other than its
//                    canonical one, or a small-order R, S = k a;
//   S >= L           S + L, or S with any of its top three bits set;
//   full-size path   a chosen challenge k that the half-size check leaves to
//                    the full-size one (near L, near j 8L / c for even c,
//                    and others), with R = [r]B, S = r + k a, as made or
//                    with one bit of R or S changed.
// For the hashed kinds each backend's verify (the half-size check) is held
// to rule 1 and the full-size check over the same k; for the chosen k the two
// checks are compared directly, and the half-size check must have left k to
// the other. Any disagreement prints the input and ends with status 1.
//
//   cmake --preset bench && cmake --build --preset bench --target bench-ed25519-cross-check
//   build/bench/bench-ed25519-cross-check COUNT [SEED [THREADS]]
//
// COUNT signatures in all, spread over THREADS threads (default: the
// processors this process may run on); prints the count of each kind.
#include <sched.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "verify/ed25519/field/radix25.hpp"
#if defined(__SIZEOF_INT128__)
#include "verify/ed25519/field/radix51.hpp"
#endif
#if defined(__x86_64__)
#include "verify/ed25519/field/radix64.hpp"
#endif
#include "verify/ed25519/half_scalars.hpp"
#include "verify/ed25519/key_check.hpp"

namespace {

namespace ed = upverify::ed25519;
using upverify::test::BigInt;
using Bytes32 = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

enum Kind { kValid, kBitChanged, kKeyPlusTorsion, kSmallOrderKey, kRPlusTorsion, kNonCanonicalR, kSAboveL,
            kFullSizePath, kKinds };
const char* const kKindNames[kKinds] = {"valid", "one bit changed", "key + T", "small-order key", "R + T",
                                        "non-canonical or small-order R", "S >= L", "full-size path"};

struct Input {
    Bytes32 key{};
    Signature signature{};
    std::vector<std::uint8_t> message;
    std::optional<Bytes32> chosen_k;  // rules 6 and 7 alone, for this k
};

std::mutex report;

[[noreturn]] void disagree(const char* what, const char* backend, const char* table, const Input& in) {
    const std::lock_guard<std::mutex> lock(report);
    const auto hex = [](const char* name, std::span<const std::uint8_t> bytes) {
        std::fprintf(stderr, "%s ", name);
        for (const std::uint8_t b : bytes) std::fprintf(stderr, "%02x", b);
        std::fprintf(stderr, "\n");
    };
    std::fprintf(stderr, "%s (%s, %s table)\n", what, backend, table);
    hex("key", in.key);
    hex("signature", in.signature);
    hex("message", in.message);
    if (in.chosen_k) hex("k", *in.chosen_k);
    std::exit(1);
}

// The input under one backend and table: both checks, which must agree.
template <ed::field::FieldBackend F, ed::KeyTable Table>
void cross_check(const Input& in) {
    const char* table = Table == ed::KeyTable::Wide ? "wide" : "narrow";
    const auto state = ed::KeyState<F, Table>::for_key(in.key);
    if (!state) return;  // the key rules refuse it, before either check
    const std::span<const std::uint8_t, 64> signature(in.signature);
    const auto r = signature.first<32>();
    ed::Scalar s;
    std::copy(signature.begin() + 32, signature.end(), s.begin());
    if (in.chosen_k) {
        if (ed::half_scalars(*in.chosen_k)) disagree("k is not on the full-size path", F::kName, table, in);
        if (state->holds(r, s, *in.chosen_k) != state->holds_by_encoding(r, s, *in.chosen_k)) {
            disagree("the two checks differ", F::kName, table, in);
        }
        return;
    }
    const bool half = state->verify(in.message, in.signature);
    const bool full = ed::scalar_is_below_order(s) &&
                      state->holds_by_encoding(r, s, upverify::test::challenge(r, in.key, in.message));
    if (half != full) disagree("the two checks differ", F::kName, table, in);
}

void cross_check_everywhere(const Input& in) {
    using ed::KeyTable;
#if defined(__x86_64__)
    if (ed::field::Radix64::available()) {
        cross_check<ed::field::Radix64, KeyTable::Narrow>(in);
        cross_check<ed::field::Radix64, KeyTable::Wide>(in);
    }
#endif
#if defined(__SIZEOF_INT128__)
    cross_check<ed::field::Radix51, KeyTable::Narrow>(in);
    cross_check<ed::field::Radix51, KeyTable::Wide>(in);
#endif
    cross_check<ed::field::Radix25, KeyTable::Narrow>(in);
    cross_check<ed::field::Radix25, KeyTable::Wide>(in);
}

ed::Scalar mul_add(const ed::Scalar& k, const ed::Scalar& a, const ed::Scalar& r) {
    ed::Scalar ka, s;
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    crypto_core_ed25519_scalar_add(s.data(), ka.data(), r.data());
    return s;
}

// The challenges the half-size check leaves to the full-size one: near L,
// near j 8L / c for an even c, j < c / 8, where k c is small modulo 8L.
std::vector<Bytes32> full_size_challenges() {
    const BigInt& l = upverify::test::group_order();
    std::vector<Bytes32> out;
    const auto keep = [&](const BigInt& k) {
        if (k < l && !ed::half_scalars(k.to_array<32>())) out.push_back(k.to_array<32>());
    };
    for (std::uint64_t small = 0; small < 4096; ++small) keep(l - 1 - small);
    for (std::uint64_t c = 10; c <= 256; c += 2) {
        for (std::uint64_t j = 1; 8 * j < c; ++j) {
            const BigInt near = (l * 8 * j + c / 2) / c;
            for (std::uint64_t offset = 0; offset < 64; ++offset) keep(near + offset);
        }
    }
    return out;
}

class Maker {
public:
    Maker(std::uint64_t seed, const std::vector<Bytes32>& hard) : rng_(seed), hard_(hard) {}

    Input make(Kind kind) {
        std::array<std::uint8_t, 32> seed;
        fill(seed);
        Input in;
        std::array<std::uint8_t, 64> secret;
        crypto_sign_seed_keypair(in.key.data(), secret.data(), seed.data());
        in.message.resize(below(8) == 0 ? 64 : below(301));
        fill(in.message);
        crypto_sign_detached(in.signature.data(), nullptr, in.message.data(), in.message.size(), secret.data());
        const ed::Scalar a = upverify::test::secret_scalar(seed);
        const auto& torsion = upverify::test::torsion_points();
        switch (kind) {
            case kValid: break;
            case kBitChanged: {
                const std::size_t part = below(4);
                std::span<std::uint8_t> bytes = part == 0   ? std::span<std::uint8_t>(in.signature).first(32)
                                                : part == 1 ? std::span<std::uint8_t>(in.signature).last(32)
                                                : part == 2 ? std::span<std::uint8_t>(in.key)
                                                            : std::span<std::uint8_t>(in.message);
                if (bytes.empty()) {
                    in.message.push_back(0);
                    bytes = in.message;
                }
                const std::size_t bit = below(8 * bytes.size());
                bytes[bit / 8] = static_cast<std::uint8_t>(bytes[bit / 8] ^ (1u << (bit % 8)));
                break;
            }
            case kKeyPlusTorsion: {
                Bytes32 sum;
                if (crypto_core_ed25519_add(sum.data(), in.key.data(), torsion[1 + below(7)].data()) != 0) std::abort();
                in.key = sum;
                sign_again(in, a, nonce_point());
                break;
            }
            case kSmallOrderKey: {
                in.key = torsion[1 + below(7)];
                const auto [r_point, r] = nonce_point();
                std::copy(r_point.begin(), r_point.end(), in.signature.begin());
                std::copy(r.begin(), r.end(), in.signature.begin() + 32);
                break;
            }
            case kRPlusTorsion: {
                auto [r_point, r] = nonce_point();
                if (crypto_core_ed25519_add(r_point.data(), r_point.data(), torsion[1 + below(7)].data()) != 0) {
                    std::abort();
                }
                sign_again(in, a, {r_point, r});
                break;
            }
            case kNonCanonicalR: {
                // The encodings of the points of small order with y >= p or
                // x = 0 and the sign bit set, and the canonical ones; S = k a.
                static const std::vector<Bytes32> encodings = [] {
                    std::vector<Bytes32> all(upverify::test::torsion_points().begin(),
                                             upverify::test::torsion_points().end());
                    const BigInt p = upverify::test::field_prime();
                    for (const BigInt& y : {BigInt(0), BigInt(1)}) {
                        for (const std::uint8_t sign : {std::uint8_t{0}, std::uint8_t{0x80}}) {
                            Bytes32 e = (y + p).to_array<32>();
                            e[31] |= sign;
                            all.push_back(e);
                        }
                    }
                    Bytes32 e = BigInt(1).to_array<32>();
                    e[31] |= 0x80;
                    all.push_back(e);
                    e = (p - 1).to_array<32>();
                    e[31] |= 0x80;
                    all.push_back(e);
                    return all;
                }();
                sign_again(in, a, {encodings[below(encodings.size())], ed::Scalar{}});
                break;
            }
            case kSAboveL: {
                if (below(2) == 0) {
                    const Bytes32 s = upverify::test::plus_group_order(std::span(in.signature).last<32>());
                    std::copy(s.begin(), s.end(), in.signature.begin() + 32);
                } else {
                    in.signature[63] = static_cast<std::uint8_t>(in.signature[63] | (0x20u << below(3)));
                }
                break;
            }
            case kFullSizePath: {
                const Bytes32 k = hard_[below(hard_.size())];
                in.chosen_k = k;
                const auto [r_point, r] = nonce_point();
                const ed::Scalar s = mul_add(k, a, r);
                std::copy(r_point.begin(), r_point.end(), in.signature.begin());
                std::copy(s.begin(), s.end(), in.signature.begin() + 32);
                if (below(2) == 0) {
                    const std::size_t bit = below(8 * 64);
                    in.signature[bit / 8] = static_cast<std::uint8_t>(in.signature[bit / 8] ^ (1u << (bit % 8)));
                    if (!ed::scalar_is_below_order(std::span(in.signature).last<32>())) in.signature[63] &= 0x0f;
                }
                break;
            }
            case kKinds: break;
        }
        return in;
    }

private:
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
    void fill(std::span<std::uint8_t> out) {
        for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(rng_());
    }

    // [r]B for a random r, and r.
    std::pair<Bytes32, ed::Scalar> nonce_point() {
        std::array<std::uint8_t, 64> wide;
        fill(wide);
        ed::Scalar r;
        crypto_core_ed25519_scalar_reduce(r.data(), wide.data());
        Bytes32 point;
        if (crypto_scalarmult_ed25519_base_noclamp(point.data(), r.data()) != 0) std::abort();
        return {point, r};
    }

    // (R, S = r + k a) for the key, R and message as they are now.
    static void sign_again(Input& in, const ed::Scalar& a, const std::pair<Bytes32, ed::Scalar>& nonce) {
        const auto& [r_point, r] = nonce;
        const ed::Scalar s = mul_add(upverify::test::challenge(r_point, in.key, in.message), a, r);
        std::copy(r_point.begin(), r_point.end(), in.signature.begin());
        std::copy(s.begin(), s.end(), in.signature.begin() + 32);
    }

    std::mt19937_64 rng_;
    const std::vector<Bytes32>& hard_;
};

// The share of each kind, in sixteenths: mostly signatures the hash makes.
constexpr Kind kMix[16] = {kValid,         kValid,        kValid,          kValid,         kBitChanged, kBitChanged,
                           kBitChanged,    kBitChanged,   kKeyPlusTorsion, kKeyPlusTorsion, kSmallOrderKey,
                           kRPlusTorsion,  kNonCanonicalR, kSAboveL,       kFullSizePath,  kFullSizePath};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: bench-ed25519-cross-check COUNT [SEED [THREADS]]\n");
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 1;
    cpu_set_t cpus;
    unsigned threads = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<unsigned>(CPU_COUNT(&cpus)) : 1;
    if (argc > 3) threads = static_cast<unsigned>(std::atoi(argv[3]));
    if (count <= 0 || threads == 0) return 2;

    const std::vector<Bytes32> hard = full_size_challenges();
    std::atomic<long long> next{0};
    std::array<std::atomic<long long>, kKinds> done{};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            Maker maker(seed * 1000003 + t, hard);
            for (long long i; (i = next.fetch_add(1)) < count;) {
                const Kind kind = kMix[i % 16];
                cross_check_everywhere(maker.make(kind));
                ++done[kind];
            }
        });
    }
    for (std::thread& w : workers) w.join();
    long long total = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
        std::printf("%-32s %lld\n", kKindNames[kind], done[static_cast<std::size_t>(kind)].load());
        total += done[static_cast<std::size_t>(kind)].load();
    }
    std::printf("%-32s %lld, each on every backend, narrow and wide table; %zu challenges on the full-size path\n",
                "all, agreeing", total, hard.size());
    return 0;
}

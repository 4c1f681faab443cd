// SPDX-License-Identifier: ISC
// check_ed25519 against the big-integer reference of its seven acceptance
// rules (reference/ed25519_reference.*): any input on which the two verdicts
// differ is a crash. The same rules over every field backend the compiler
// can build (radix64 on x86-64 where the processor has BMI2 and ADX, radix51
// where it has unsigned __int128, radix25 always), not only the one the
// library runs, are held to the reference on each input too, and so is each
// backend's full-size check of rules 6 and 7, which its check by half-size
// scalars leaves some challenges to and is held to here.
//
// Byte 0 chooses how the rest is read:
// - even: raw; key (32 bytes), signature (64), then the message;
// - 1 modulo 4: made; a seed (32), a count of steps (one byte, mod 8), that
//   many steps of two bytes (what, argument), then the message. The seed
//   gives a key pair and libsodium's signature of the message, which the
//   steps then change: flip a bit of R, S, the key or the message; add L to
//   S; add a point of small order to the key and sign again; put a
//   small-order key in place (with R = [r]B, S = r); make R the neutral
//   element (either encoding) with S = k a; sign again for the current R,
//   key and message. So both verdicts come up often, on valid signatures and
//   close to them.
// - 3 modulo 4: a chosen challenge, for rules 6 and 7 alone: a seed (32),
//   the kind of k (one byte) with three bytes and 32 more for it, a nonce
//   (32), and a change with its argument (two bytes). k is any scalar, or one
//   of those that make the lattice reduction of the half-size check hard
//   (near 0, near L, near j 8L / c for small c, a small multiple of a power of
//   two), which a hash gives too seldom to be met; R = [r]B and S = r + k a
//   hold, and the change may break that: flip a bit of R or S, add a point of
//   small order to the key or to R, or put a small-order R (some
//   non-canonical) in place with S = k a.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_check.hpp"
#include "reference/ed25519_reference.hpp"
#include "upverify/upverify.hpp"
#include "verify/ed25519/field/radix25.hpp"
#if defined(__SIZEOF_INT128__)
#include "verify/ed25519/field/radix51.hpp"
#endif
#if defined(__x86_64__)
#include "verify/ed25519/field/radix64.hpp"
#endif
#include "verify/ed25519/key_check.hpp"

namespace {

using upverify::fuzz::Bytes32;
using upverify::test::challenge;
using Scalar = std::array<std::uint8_t, 32>;

// Verdicts seen, written when the process ends, so that a run shows both.
struct Tally {
    unsigned long long accepted = 0, refused = 0;
    ~Tally() { std::fprintf(stderr, "ed25519: %llu accepted, %llu refused by both\n", accepted, refused); }
} tally;

Scalar reduce_wide(const std::uint8_t (&wide)[64]) {
    Scalar s;
    crypto_core_ed25519_scalar_reduce(s.data(), wide);
    return s;
}

Scalar mul_add(const Scalar& k, const Scalar& a, const Scalar& r) {
    Scalar ka, s;
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    crypto_core_ed25519_scalar_add(s.data(), ka.data(), r.data());
    return s;
}

struct Input {
    Bytes32 key{};
    std::array<std::uint8_t, 64> signature{};
    std::vector<std::uint8_t> message;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    template <std::size_t N>
    std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> out{};
        for (auto& b : out) b = byte();
        return out;
    }
    std::vector<std::uint8_t> rest() {
        std::vector<std::uint8_t> out(data_ + std::min(at_, size_), data_ + size_);
        at_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

Input made(Reader& in) {
    const auto seed = in.bytes<32>();
    std::size_t steps = in.byte() % 8;
    std::vector<std::array<std::uint8_t, 2>> plan;
    while (steps-- > 0) plan.push_back(in.bytes<2>());
    Input out;
    out.message = in.rest();

    std::array<std::uint8_t, 64> secret;
    crypto_sign_seed_keypair(out.key.data(), secret.data(), seed.data());
    crypto_sign_detached(out.signature.data(), nullptr, out.message.data(), out.message.size(), secret.data());

    // The secret scalar a and the nonce r as libsodium derives them, so that
    // S can be made again: S = r + k a.
    const Scalar a = upverify::test::secret_scalar(seed);
    std::uint8_t az[64];
    crypto_hash_sha512(az, seed.data(), seed.size());
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, az + 32, 32);
    crypto_hash_sha512_update(&state, out.message.data(), out.message.size());
    std::uint8_t wide[64];
    crypto_hash_sha512_final(&state, wide);
    const Scalar r = reduce_wide(wide);
    Bytes32 big_r;
    std::copy(out.signature.begin(), out.signature.begin() + 32, big_r.begin());
    FUZZ_CHECK(std::equal(out.signature.begin() + 32, out.signature.end(),
                          mul_add(challenge(big_r, out.key, out.message), a, r).begin()));

    const std::array<Bytes32, 8>& torsion = upverify::test::torsion_points();
    static const std::vector<Bytes32> small_order = upverify::fuzz::small_order_encodings();

    const auto set_r = [&](const Bytes32& value) { std::copy(value.begin(), value.end(), out.signature.begin()); };
    const auto set_s = [&](const Scalar& value) { std::copy(value.begin(), value.end(), out.signature.begin() + 32); };
    const auto current_r = [&] {
        Bytes32 value;
        std::copy(out.signature.begin(), out.signature.begin() + 32, value.begin());
        return value;
    };
    for (const auto& [what, arg] : plan) {
        switch (what % 9) {
            case 0: out.signature[arg / 8] ^= static_cast<std::uint8_t>(1u << (arg % 8)); break;
            case 1: out.signature[32 + arg / 8] ^= static_cast<std::uint8_t>(1u << (arg % 8)); break;
            case 2: out.key[arg / 8] ^= static_cast<std::uint8_t>(1u << (arg % 8)); break;
            case 3:
                if (!out.message.empty()) {
                    out.message[arg % out.message.size()] ^= static_cast<std::uint8_t>(1u << (arg % 8));
                }
                break;
            case 4:  // S + L, carried through all 256 bits
                set_s(upverify::test::plus_group_order(std::span(out.signature).last<32>()));
                break;
            case 5: {  // key + T; valid exactly when [k]T vanishes
                Bytes32 sum;
                if (crypto_core_ed25519_add(sum.data(), out.key.data(), torsion[arg % 8].data()) == 0) {
                    out.key = sum;
                    set_s(mul_add(challenge(current_r(), out.key, out.message), a, r));
                }
                break;
            }
            case 6: {  // a small-order key A: [r]B - [k]A = R exactly when [k]A vanishes
                out.key = small_order[arg % small_order.size()];
                Bytes32 base_r;
                if (crypto_scalarmult_ed25519_base_noclamp(base_r.data(), r.data()) == 0) set_r(base_r);
                set_s(r);
                break;
            }
            case 7: {  // nonce zero: R the neutral element, S = k a
                Bytes32 neutral = upverify::fuzz::BigInt(1).to_array<32>();
                if ((arg & 1) != 0) neutral = (upverify::test::field_prime() + 1).to_array<32>();
                set_r(neutral);
                set_s(mul_add(challenge(current_r(), out.key, out.message), a, Scalar{}));
                break;
            }
            default:  // sign again for what R, key and message are now
                set_s(mul_add(challenge(current_r(), out.key, out.message), a, r));
                break;
        }
    }
    return out;
}

// ---- A chosen challenge -------------------------------------------------------

struct Chosen {
    Bytes32 key{}, r{};
    Scalar s{}, k{};
    bool intact = true;  // R and S as made, which must hold
};

// k of the given kind, from three bytes of parameters and 32 more.
Scalar chosen_challenge(std::uint8_t kind, const std::array<std::uint8_t, 3>& p, const Bytes32& bytes) {
    using upverify::fuzz::BigInt;
    const BigInt& l = upverify::test::group_order();
    BigInt k;
    switch (kind % 5) {
        case 0: k = BigInt::from_bytes_le(bytes) % l; break;  // any
        case 1: k = BigInt(p[0]); break;                        // near 0
        case 2: k = l - 1 - BigInt(p[0]); break;                // near L: k = -1 - p[0] (mod L)
        case 3: {  // near j 8L / c: k c is small modulo 8L
            const std::uint64_t c = 2 + p[0] % 63, j = 1 + p[1] % (c - 1);
            k = ((l * 8 * j + c / 2) / c + p[2] - std::min<std::uint64_t>(p[2], 128)) % l;
            break;
        }
        default:  // a small odd multiple of a power of two
            k = (BigInt(std::uint64_t{p[0]} | 1) << (p[1] % 250)) % l;
            break;
    }
    return k.to_array<32>();
}

Chosen chosen(Reader& in) {
    const auto seed = in.bytes<32>();
    const std::uint8_t kind = in.byte();
    const auto parameters = in.bytes<3>();
    const auto k_bytes = in.bytes<32>();
    const auto nonce_bytes = in.bytes<32>();
    const std::uint8_t change = in.byte(), arg = in.byte();

    Chosen out;
    std::array<std::uint8_t, 64> secret;
    crypto_sign_seed_keypair(out.key.data(), secret.data(), seed.data());
    const Scalar a = upverify::test::secret_scalar(seed);
    out.k = chosen_challenge(kind, parameters, k_bytes);
    std::uint8_t wide[64] = {};
    std::copy(nonce_bytes.begin(), nonce_bytes.end(), wide);
    const Scalar r = reduce_wide(wide);
    // R = [r]B; libsodium does not make [0]B, the neutral element.
    if (crypto_scalarmult_ed25519_base_noclamp(out.r.data(), r.data()) != 0) {
        out.r = upverify::fuzz::BigInt(1).to_array<32>();
    }
    out.s = mul_add(out.k, a, r);

    const std::array<Bytes32, 8>& torsion = upverify::test::torsion_points();
    static const std::vector<Bytes32> small_order = upverify::fuzz::small_order_encodings();
    switch (change % 6) {
        case 0: break;
        case 1:
            out.r[arg / 8] ^= static_cast<std::uint8_t>(1u << (arg % 8));
            out.intact = false;
            break;
        case 2:
            out.s[arg / 8] ^= static_cast<std::uint8_t>(1u << (arg % 8));
            out.intact = false;
            break;
        case 3: {  // key + T: holds exactly when [k]T vanishes
            Bytes32 sum;
            if (crypto_core_ed25519_add(sum.data(), out.key.data(), torsion[arg % 8].data()) == 0) out.key = sum;
            out.intact = false;
            break;
        }
        case 4: {  // R + T: never holds for T other than the neutral element
            Bytes32 sum;
            if (crypto_core_ed25519_add(sum.data(), out.r.data(), torsion[arg % 8].data()) == 0) out.r = sum;
            out.intact = false;
            break;
        }
        default:  // R of small order, in any of its encodings, and S = k a
            out.r = small_order[arg % small_order.size()];
            out.s = mul_add(out.k, a, Scalar{});
            out.intact = false;
            break;
    }
    return out;
}

Input raw(Reader& in) {
    Input out;
    out.key = in.bytes<32>();
    out.signature = in.bytes<64>();
    out.message = in.rest();
    return out;
}

// The verdict of the rules over field backend F, as check_ed25519 gives it
// (the narrow table of the key's multiples) or as a keyring's key gives it
// (the wide table).
// The backend's check by half-size scalars is held to its full-size check on
// every signature with S < L.
template <upverify::ed25519::field::FieldBackend F, upverify::ed25519::KeyTable Table>
bool check_with(const Input& input) {
    const auto state = upverify::ed25519::KeyState<F, Table>::for_key(input.key);
    if (!state) return false;
    const bool verdict = state->verify(input.message, input.signature);
    const std::span<const std::uint8_t, 64> signature(input.signature);
    if (upverify::ed25519::scalar_is_below_order(signature.last<32>())) {
        const auto r = signature.first<32>();
        Scalar s;
        std::copy(signature.begin() + 32, signature.end(), s.begin());
        const Scalar k = challenge(r, input.key, input.message);
        FUZZ_CHECK(state->holds(r, s, k) == state->holds_by_encoding(r, s, k));
    }
    return verdict;
}

// Rules 6 and 7 for a chosen challenge over backend F, by both checks, which
// must agree.
template <upverify::ed25519::field::FieldBackend F, upverify::ed25519::KeyTable Table>
std::optional<bool> equation_with(const Bytes32& key, const Bytes32& r, const Scalar& s, const Scalar& k) {
    const auto state = upverify::ed25519::KeyState<F, Table>::for_key(key);
    if (!state) return std::nullopt;
    const bool half = state->holds(r, s, k);
    FUZZ_CHECK(half == state->holds_by_encoding(r, s, k));
    return half;
}

struct Backend {
    const char* name;
    const char* table;
    bool (*check)(const Input&);
    std::optional<bool> (*equation)(const Bytes32&, const Bytes32&, const Scalar&, const Scalar&);
    bool (*available)();
};

template <upverify::ed25519::field::FieldBackend F>
constexpr std::array<Backend, 2> backend() {
    using upverify::ed25519::KeyTable;
    return {{{F::kName, "narrow", check_with<F, KeyTable::Narrow>, equation_with<F, KeyTable::Narrow>,
              [] { return F::available(); }},
             {F::kName, "wide", check_with<F, KeyTable::Wide>, equation_with<F, KeyTable::Wide>,
              [] { return F::available(); }}}};
}

const std::array<Backend, 2> kBackends[] = {
#if defined(__x86_64__)
    backend<upverify::ed25519::field::Radix64>(),
#endif
#if defined(__SIZEOF_INT128__)
    backend<upverify::ed25519::field::Radix51>(),
#endif
    backend<upverify::ed25519::field::Radix25>(),
};

void print_hex(const char* name, std::span<const std::uint8_t> bytes) {
    std::fprintf(stderr, "%s ", name);
    for (const std::uint8_t b : bytes) std::fprintf(stderr, "%02x", b);
    std::fprintf(stderr, "\n");
}

}  // namespace

// The reference allocates at every big-integer operation, and ASan's
// quarantine and allocation stacks would make it several times slower still.
// check_ed25519 allocates nothing, so no use after free is missed for it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:malloc_context_size=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sodium_init() < 0) std::abort();
    return 0;
}

namespace {

// Rules 6 and 7 for a chosen challenge: every backend's two checks against
// the reference.
void check_chosen(Reader& in) {
    const Chosen c = chosen(in);
    if (!upverify::ed25519::scalar_is_below_order(c.s)) return;  // rule 1 decides first
    const std::optional<upverify::fuzz::RefPoint> a = upverify::fuzz::ref_decode(c.key);
    FUZZ_CHECK(a.has_value());
    const bool expected = upverify::fuzz::ref_equation_holds(*a, c.r, upverify::fuzz::BigInt::from_bytes_le(c.s),
                                                             upverify::fuzz::BigInt::from_bytes_le(c.k));
    FUZZ_CHECK(expected || !c.intact);
    for (const auto& tables : kBackends) {
        for (const Backend& each : tables) {
            if (!each.available()) continue;
            const std::optional<bool> says = each.equation(c.key, c.r, c.s, c.k);
            if (!says) continue;  // a key the key rules refuse: no equation to check
            if (*says != expected) {
                std::fprintf(stderr, "rules 6 and 7 say %s (%s, %s table), the reference %s\n",
                             *says ? "valid" : "invalid", each.name, each.table, expected ? "valid" : "invalid");
                print_hex("key", c.key);
                print_hex("R", c.r);
                print_hex("S", c.s);
                print_hex("k", c.k);
                std::abort();
            }
        }
    }
    ++(expected ? tally.accepted : tally.refused);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t mode = in.byte();
    if ((mode & 3) == 3) {
        check_chosen(in);
        return 0;
    }
    const Input input = (mode & 1) != 0 ? made(in) : raw(in);

    const bool verdict = upverify::check_ed25519(input.key, input.message, input.signature);
    const bool expected = upverify::fuzz::ref_check_ed25519(input.key, input.message, input.signature);
    auto fail = [&](const char* who, const char* table, bool says) {
        std::fprintf(stderr, "check_ed25519 says %s (%s, %s table), the reference %s\n", says ? "valid" : "invalid",
                     who, table, expected ? "valid" : "invalid");
        print_hex("key", input.key);
        print_hex("signature", input.signature);
        print_hex("message", input.message);
        std::abort();
    };
    if (verdict != expected) fail("the library's field backend", "narrow", verdict);
    for (const auto& tables : kBackends) {
        for (const Backend& each : tables) {
            if (!each.available()) continue;  // radix64 on a processor without BMI2 or ADX
            const bool says = each.check(input);
            if (says != expected) fail(each.name, each.table, says);
        }
    }
    ++(verdict ? tally.accepted : tally.refused);
    return 0;
}

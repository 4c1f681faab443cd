// SPDX-License-Identifier: ISC
// Half-size scalars by the extended Euclidean algorithm on n = 8L and k.
//
// The algorithm makes remainders r_i and cofactors t_i with r_i = t_i k
// (mod n): r_-1 = n, t_-1 = 0; r_0 = k, t_0 = 1; then r_(i+1) = r_(i-1) -
// q r_i and t_(i+1) = t_(i-1) - q t_i for q = floor(r_(i-1) / r_i). So each
// (r_i, t_i) is a vector of the lattice {(c0, c1) : c0 = c1 k (mod n)}, and
// any integer combination of them is one too. The remainders fall and the
// cofactors grow, with |t_(i+1)| r_i + |t_i| r_(i+1) = n at every step: so
// while the algorithm divides only by remainders of 2^128 or more, every
// cofactor stays below n / 2^128 < 2^128. It stops at the first remainder
// below 2^128: then Q = (r_i, t_i) has both coordinates below 2^128 (r_i <
// 2^128 and |t_i| <= n / r_(i-1) < 2^128), and P = (r_(i-1), t_(i-1)) with
// Q is a basis of the lattice.
//
// If t_i is odd, Q is the answer. If it is even, t_(i-1) is odd (the two
// are coprime), and the vectors with c1 odd are P + j Q: the answer is the
// shortest of P, R = P - q Q (the next step), R + Q and R - Q, where one
// is within the bound. None is when Q is very short: then every vector
// with c1 odd is about n / |Q| long (k = L - 1 gives Q = (8, -8)).
//
// The steps are taken Lehmer's way (Knuth, TAOCP 4.5.2, Algorithm L): on
// the top 62 bits of the two remainders, as long as those determine the
// quotients, with the 2 x 2 matrix of the steps then applied to the whole
// numbers at once; a step they cannot determine (a quotient of 2^30 or
// more, which random k almost never have) is one long division. Numbers are
// 32-bit limbs with 64-bit products, as in scalar.cpp: the same integers on
// every target.
#include "verify/ed25519/half_scalars.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace upverify::ed25519 {

namespace {

template <std::size_t N>
using Limbs = std::array<std::uint32_t, N>;
using Wide = Limbs<8>;      // remainders and c0, below n < 2^256
using Cofactor = Limbs<5>;  // cofactors and c1, signed: two's complement modulo 2^160

constexpr Wide kL = {0x5cf5d3edu, 0x5812631au, 0xa2f79cd6u, 0x14def9deu, 0, 0, 0, 0x10000000u};
// n = 8L.
constexpr Wide kEightL = [] {
    Wide r{};
    for (std::size_t i = 0; i < 8; ++i) r[i] = kL[i] << 3 | (i > 0 ? kL[i - 1] >> 29 : 0);
    return r;
}();

// The top 62 bits of a remainder lead the quotients; matrix entries and
// quotients stay below 2^30 in size, so that a combination of two limbs
// times them, and a carry, fits a signed 64-bit word.
constexpr int kLeadingBits = 62;
constexpr std::int64_t kEntryLimit = std::int64_t{1} << 30;

template <std::size_t N>
int bit_length(const Limbs<N>& x) {
    for (std::size_t i = N; i-- > 0;) {
        if (x[i] != 0) return static_cast<int>(32 * i + std::bit_width(x[i]));
    }
    return 0;
}

bool less(const Wide& a, const Wide& b) {
    for (std::size_t i = 8; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

// x 2^shift modulo 2^(32 N), for 0 <= shift < 32 N.
template <std::size_t N>
Limbs<N> shifted(const Limbs<N>& x, int shift) {
    const std::size_t words = static_cast<std::size_t>(shift) / 32;
    const unsigned bits = static_cast<unsigned>(shift) % 32;
    Limbs<N> r{};
    for (std::size_t i = words; i < N; ++i) {
        r[i] = x[i - words] << bits;
        if (bits != 0 && i > words) r[i] |= x[i - words - 1] >> (32 - bits);
    }
    return r;
}

// a + b and a - b modulo 2^(32 N).
template <std::size_t N>
Limbs<N> plus(const Limbs<N>& a, const Limbs<N>& b) {
    Limbs<N> r{};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        carry += std::uint64_t{a[i]} + b[i];
        r[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return r;
}

template <std::size_t N>
Limbs<N> minus(const Limbs<N>& a, const Limbs<N>& b) {
    Limbs<N> r{};
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint64_t d = std::uint64_t{a[i]} - b[i] - borrow;
        r[i] = static_cast<std::uint32_t>(d);
        borrow = static_cast<std::uint32_t>(d >> 63);
    }
    return r;
}

bool is_negative(const Cofactor& t) { return (t[4] >> 31) != 0; }
Cofactor magnitude(const Cofactor& t) { return is_negative(t) ? minus(Cofactor{}, t) : t; }

// a x + b y modulo 2^(32 N), for a row (a, b) of the steps' matrix: |a|,
// |b| < 2^30 and of opposite signs (or one of them 0), so that the two
// products of a limb, below 2^62 in size, and the carry fit in 63 bits.
template <std::size_t N>
Limbs<N> combine(std::int64_t a, const Limbs<N>& x, std::int64_t b, const Limbs<N>& y) {
    Limbs<N> r{};
    std::int64_t carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::int64_t t = a * std::int64_t{x[i]} + b * std::int64_t{y[i]} + carry;
        r[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;  // arithmetic: rounds towards minus infinity
    }
    return r;
}

// floor(x / 2^shift) modulo 2^64.
std::uint64_t bits_from(const Wide& x, int shift) {
    const std::size_t word = static_cast<std::size_t>(shift) / 32;
    const unsigned bit = static_cast<unsigned>(shift) % 32;
    const auto limb = [&](std::size_t i) -> std::uint64_t { return i < 8 ? x[i] : 0; };
    std::uint64_t out = (limb(word) | limb(word + 1) << 32) >> bit;
    if (bit != 0) out |= limb(word + 2) << (64 - bit);
    return out;
}

// x mod y, and tx - floor(x / y) ty alongside, for y > 0: long division,
// one bit of the quotient at a time.
void reduce_by(Wide& x, Cofactor& tx, const Wide& y, const Cofactor& ty) {
    for (int shift = bit_length(x) - bit_length(y); shift >= 0; --shift) {
        const Wide y_shifted = shifted(y, shift);
        if (!less(x, y_shifted)) {
            x = minus(x, y_shifted);
            tx = minus(tx, shifted(ty, shift));
        }
    }
}

// The Euclidean steps from (u, v) = (r_(i-1), r_i) while r_i >= 2^128, with
// the cofactors (tu, tv) alongside.
void reduce_to_half(Wide& u, Wide& v, Cofactor& tu, Cofactor& tv) {
    while (bit_length(v) > 128) {
        // The leading parts x0, y0 of u and v: their top 62 bits and the
        // bits of v at the same places (y0 is 0 when v is that much smaller).
        const int shift = bit_length(u) - kLeadingBits;  // u > v >= 2^128: shift > 66
        const std::int64_t x0 = static_cast<std::int64_t>(bits_from(u, shift));
        const std::int64_t y0 = static_cast<std::int64_t>(bits_from(v, shift));
        // A remainder whose lower bound in units of 2^shift is at least
        // this is 2^128 or more for certain: one that may be divided by.
        const std::int64_t at_least = shift < 128 ? std::int64_t{1} << (128 - shift) : 1;

        // The steps on the leading parts. After some of them, the whole
        // numbers are u' = a u + b v and v' = c u + d v, and x = a x0 + b y0,
        // y = c x0 + d y0. As a and b (c and d) have opposite signs,
        // u' / 2^shift lies between x + a and x + b, v' / 2^shift between y + c
        // and y + d; so when both ends give the same quotient, it is the
        // quotient of u' by v'.
        std::int64_t x = x0, y = y0, a = 1, b = 0, c = 0, d = 1;
        for (;;) {
            if (std::min(y + c, y + d) < at_least || x + std::min(a, b) < 0) break;
            const std::int64_t q = (x + a) / (y + c);
            if (q >= kEntryLimit) break;
            // The same quotient from the other end: 0 <= (x + b) - q (y + d)
            // < y + d, a product where a second division would be slower.
            // Here q (y + c) <= x + a < 2^62 + 2^30 and |q (d - c)| < 2^61,
            // so q (y + d) fits.
            const std::int64_t rest = (x + b) - q * (y + d);
            if (rest < 0 || rest >= y + d) break;
            const std::int64_t c_next = a - q * c, d_next = b - q * d;
            if (std::max(std::abs(c_next), std::abs(d_next)) >= kEntryLimit) break;
            a = c, b = d, c = c_next, d = d_next;
            const std::int64_t y_next = x - q * y;
            x = y, y = y_next;
        }
        if (b == 0) {
            // Not even one step: a long division on the whole numbers.
            reduce_by(u, tu, v, tv);
            std::swap(u, v);
            std::swap(tu, tv);
        } else {
            const Wide u_next = combine(a, u, b, v);
            v = combine(c, u, d, v);
            u = u_next;
            const Cofactor tu_next = combine(a, tu, b, tv);
            tv = combine(c, tu, d, tv);
            tu = tu_next;
        }
    }
}

struct Candidate {
    Wide c0;  // |c0|
    bool c0_negative;
    Cofactor c1;  // signed
};

}  // namespace

std::optional<HalfScalars> half_scalars(const Scalar& k) noexcept {
    Wide u = kEightL, v{};
    for (std::size_t i = 0; i < 32; ++i) v[i / 4] |= std::uint32_t{k[i]} << (8 * (i % 4));
    Cofactor tu{}, tv{};
    tv[0] = 1;
    reduce_to_half(u, v, tu, tv);

    // Now v < 2^128 <= u (or v = k < 2^128 and u = n).
    std::optional<Candidate> best;
    int best_bits = kHalfScalarBits;  // what a candidate must be below
    const auto consider = [&](const Wide& c0, bool c0_negative, const Cofactor& c1) {
        if ((c1[0] & 1) == 0) return;
        const int bits = std::max(bit_length(c0), bit_length(magnitude(c1)));
        if (bits >= best_bits) return;
        best_bits = bits;
        best = Candidate{c0, c0_negative, c1};
    };
    if ((tv[0] & 1) != 0) {
        consider(v, false, tv);
    } else {
        consider(u, false, tu);
        // R and R +- Q, when they can be short: for v below 2^98 their c1
        // is at least n / v - 2^128 > 2^156 in size, far beyond the bound
        // (and beyond what a cofactor holds).
        if (bit_length(v) > 98) {
            Wide r = u;
            Cofactor tr = tu;
            reduce_by(r, tr, v, tv);
            consider(r, false, tr);
            consider(plus(r, v), false, plus(tr, tv));
            consider(minus(v, r), true, minus(tr, tv));
        }
    }
    if (!best) return std::nullopt;

    HalfScalars out{};
    Wide c0 = best->c0;
    Cofactor c1 = best->c1;
    out.c0_negative = best->c0_negative;
    if (is_negative(c1)) {
        c1 = magnitude(c1);
        out.c0_negative = !out.c0_negative;
    }
    if (bit_length(c0) == 0) out.c0_negative = false;
    for (std::size_t i = 0; i < 32; ++i) {
        out.c0[i] = static_cast<std::uint8_t>(c0[i / 4] >> (8 * (i % 4)));
        out.c1[i] = static_cast<std::uint8_t>(i < 20 ? c1[i / 4] >> (8 * (i % 4)) : 0);
    }
    return out;
}

SplitScalar times_split(const Scalar& c1, const Scalar& s) noexcept {
    // c1 < 2^140 and S < 2^253: the product, below 2^393, in 16 limbs.
    Limbs<8> a{}, b{};
    for (std::size_t i = 0; i < 32; ++i) {
        a[i / 4] |= std::uint32_t{c1[i]} << (8 * (i % 4));
        b[i / 4] |= std::uint32_t{s[i]} << (8 * (i % 4));
    }
    Limbs<16> product{};
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint32_t carry = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = static_cast<std::uint32_t>(t >> 32);
        }
        product[i + 8] = carry;
    }
    std::array<std::uint8_t, 64> wide{};
    for (std::size_t i = 0; i < 64; ++i) wide[i] = static_cast<std::uint8_t>(product[i / 4] >> (8 * (i % 4)));
    const Scalar reduced = scalar_reduce_wide(wide);
    SplitScalar out{};
    std::copy(reduced.begin(), reduced.begin() + 16, out.low.begin());
    std::copy(reduced.begin() + 16, reduced.end(), out.high.begin());
    return out;
}

}  // namespace upverify::ed25519

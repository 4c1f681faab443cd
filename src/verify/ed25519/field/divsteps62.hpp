// SPDX-License-Identifier: ISC
// Inversion modulo p = 2^255 - 19 by Bernstein and Yang's division steps, in
// variable time, with 64-bit words and 128-bit products: about a third of
// the time of the exponentiation, which is a chain of 254 squarings each
// waiting for the last. It reads and writes canonical encodings, so that any
// backend on a target with unsigned __int128 can use it.
//
// A division step takes (delta, f, g), f odd, to
//     (1 - delta, g, (g - f) / 2)          if delta > 0 and g is odd,
//     (1 + delta, f, (g + (g mod 2) f) / 2) otherwise.
// From f = p and g = x (0 < x < p), g reaches 0 and f ends at +-1. The steps
// are taken 62 at a time: which of the three cases each step takes depends
// only on delta and the low bits of f and g, so 62 steps are first run on the
// low 64-bit words alone, recording their effect as a matrix
// T = [[u, v], [q, r]] with 2^62 (f', g') = T (f, g), then applied to the
// full numbers. Alongside, d and e track f = d x and g = e x (mod p), so at
// the end 1/x = +-d.
#pragma once

#include <array>
#include <cstdint>

namespace upverify::ed25519::field::divsteps62 {

__extension__ typedef __int128 i128;

constexpr int kBatch = 62;
constexpr std::uint64_t kMask62 = (std::uint64_t{1} << kBatch) - 1;

// A signed integer in five limbs of 62 bits, least significant first: limbs
// 0 to 3 in [0, 2^62), limb 4 signed. 310 bits hold every value used here.
struct Signed62 {
    std::int64_t v[5];
};

// p in that form.
inline constexpr Signed62 kP = {{static_cast<std::int64_t>(kMask62 - 18), static_cast<std::int64_t>(kMask62),
                                 static_cast<std::int64_t>(kMask62), static_cast<std::int64_t>(kMask62), 127}};

struct Matrix {
    std::int64_t u, v, q, r;
};

// 62 division steps on the low words of f and g. After i steps the matrix
// satisfies 2^i f_i = u f + v g and 2^i g_i = q f + r g; its rows' absolute
// sums stay at most 2^i, so every entry fits 63 bits. Only the low 64 - i bits
// of the words are still those of f_i and g_i, which is all that the parity
// tests of the remaining steps read.
//
// Steps are taken several at a time where their outcome is known: while g is
// even each step only halves it, so a run of zero bits goes at once; and with
// delta <= 0 the next 1 - delta steps cannot trade f and g, so together they
// add to g the multiple w f that clears its low bits (w = -g / f modulo a
// power of two, at most 2^6 here, where -1/f = f (f^2 - 2) mod 2^6) and shift
// it down.
inline Matrix batch(std::int64_t& delta, std::uint64_t f, std::uint64_t g) noexcept {
    std::int64_t u = 1, v = 0, q = 0, r = 1;
    int left = kBatch;
    for (;;) {
        const int zeros = __builtin_ctzll(g | (std::uint64_t{1} << left));
        g >>= zeros;
        u *= std::int64_t{1} << zeros;
        v *= std::int64_t{1} << zeros;
        delta += zeros;
        left -= zeros;
        if (left == 0) break;
        // g is odd.
        if (delta > 0) {
            // One step that trades them: (1 - delta, g, (g - f) / 2).
            delta = 1 - delta;
            const std::uint64_t f_old = f;
            f = g;
            g = (g - f_old) >> 1;
            const std::int64_t u_old = u, v_old = v;
            u = 2 * q;
            v = 2 * r;
            q -= u_old;
            r -= v_old;
            --left;
            continue;
        }
        int steps = static_cast<int>(1 - delta);
        if (steps > left) steps = left;
        if (steps > 6) steps = 6;
        const std::uint64_t mask = (std::uint64_t{1} << steps) - 1;
        const std::uint64_t w = (g * f * (f * f - 2)) & mask;
        g = (g + w * f) >> steps;
        q += static_cast<std::int64_t>(w) * u;
        r += static_cast<std::int64_t>(w) * v;
        u *= std::int64_t{1} << steps;
        v *= std::int64_t{1} << steps;
        delta += steps;
        left -= steps;
        if (left == 0) break;
    }
    return {u, v, q, r};
}

// (t0 a + t1 b) / 2^62 for a division known to be exact: the new f or g.
inline void combine_exact(const Matrix& t, Signed62& f, Signed62& g) noexcept {
    i128 cf = static_cast<i128>(t.u) * f.v[0] + static_cast<i128>(t.v) * g.v[0];
    i128 cg = static_cast<i128>(t.q) * f.v[0] + static_cast<i128>(t.r) * g.v[0];
    cf >>= kBatch;  // the low 62 bits are zero
    cg >>= kBatch;
    for (int i = 1; i < 5; ++i) {
        cf += static_cast<i128>(t.u) * f.v[i] + static_cast<i128>(t.v) * g.v[i];
        cg += static_cast<i128>(t.q) * f.v[i] + static_cast<i128>(t.r) * g.v[i];
        f.v[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cf) & kMask62);
        g.v[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(cg) & kMask62);
        cf >>= kBatch;
        cg >>= kBatch;
    }
    f.v[4] = static_cast<std::int64_t>(cf);
    g.v[4] = static_cast<std::int64_t>(cg);
}

// (a row of t) . (d, e) / 2^62 modulo p, into [0, p), for d and e in [0, p):
// adding k p with k = the numerator / 19 mod 2^62 makes it divisible by
// 2^62, as p = -19 (mod 2^62). The numerator is above -2^62 p and below
// 2^63 p, so the quotient lies in (-p, 2p) and one correction brings it in.
inline Signed62 combine_mod_p(std::int64_t a, std::int64_t b, const Signed62& d, const Signed62& e) noexcept {
    constexpr std::uint64_t kInverse19 = [] {
        std::uint64_t inverse = 1;  // Newton's iteration: 19 * inverse = 1 mod 2^64
        for (int i = 0; i < 6; ++i) inverse *= 2 - 19 * inverse;
        return inverse;
    }();
    const std::uint64_t low = static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(d.v[0]) +
                              static_cast<std::uint64_t>(b) * static_cast<std::uint64_t>(e.v[0]);
    const std::int64_t k = static_cast<std::int64_t>((low * kInverse19) & kMask62);

    Signed62 out;
    i128 c = static_cast<i128>(a) * d.v[0] + static_cast<i128>(b) * e.v[0] + static_cast<i128>(k) * kP.v[0];
    c >>= kBatch;
    for (int i = 1; i < 5; ++i) {
        c += static_cast<i128>(a) * d.v[i] + static_cast<i128>(b) * e.v[i] + static_cast<i128>(k) * kP.v[i];
        out.v[i - 1] = static_cast<std::int64_t>(static_cast<std::uint64_t>(c) & kMask62);
        c >>= kBatch;
    }
    out.v[4] = static_cast<std::int64_t>(c);

    // Into [0, p): add p when negative, subtract it when p or more.
    auto add = [&](const Signed62& y, std::int64_t sign) {
        i128 carry = 0;
        for (int i = 0; i < 5; ++i) {
            carry += static_cast<i128>(out.v[i]) + sign * static_cast<i128>(y.v[i]);
            out.v[i] = i < 4 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(carry) & kMask62)
                             : static_cast<std::int64_t>(carry);
            carry >>= kBatch;
        }
    };
    auto at_least_p = [&] {
        for (int i = 4; i >= 0; --i) {
            if (out.v[i] != kP.v[i]) return out.v[i] > kP.v[i];
        }
        return true;
    };
    if (out.v[4] < 0) {
        add(kP, 1);
    } else if (at_least_p()) {
        add(kP, -1);
    }
    return out;
}

inline bool is_zero(const Signed62& x) noexcept { return (x.v[0] | x.v[1] | x.v[2] | x.v[3] | x.v[4]) == 0; }

// 1/x modulo p for x the canonical encoding of a value below p; 0 for x = 0.
inline std::array<std::uint8_t, 32> invert(const std::array<std::uint8_t, 32>& x) noexcept {
    // x from bytes into radix 2^62.
    std::uint64_t w[4] = {};
    for (std::size_t i = 0; i < 32; ++i) w[i / 8] |= std::uint64_t{x[i]} << (8 * (i % 8));
    Signed62 g = {{static_cast<std::int64_t>(w[0] & kMask62), static_cast<std::int64_t>((w[0] >> 62 | w[1] << 2) & kMask62),
                   static_cast<std::int64_t>((w[1] >> 60 | w[2] << 4) & kMask62),
                   static_cast<std::int64_t>((w[2] >> 58 | w[3] << 6) & kMask62), static_cast<std::int64_t>(w[3] >> 56)}};
    if (is_zero(g)) return {};

    Signed62 f = kP, d{}, e{{1, 0, 0, 0, 0}};
    std::int64_t delta = 1;
    while (!is_zero(g)) {
        const Matrix t = batch(delta, static_cast<std::uint64_t>(f.v[0]) | static_cast<std::uint64_t>(f.v[1]) << kBatch,
                               static_cast<std::uint64_t>(g.v[0]) | static_cast<std::uint64_t>(g.v[1]) << kBatch);
        combine_exact(t, f, g);
        const Signed62 d_new = combine_mod_p(t.u, t.v, d, e);
        e = combine_mod_p(t.q, t.r, d, e);
        d = d_new;
    }
    // f = +-1 and f = d x: 1/x = d, or -d when f is -1.
    if (f.v[4] < 0) d = combine_mod_p(-(std::int64_t{1} << kBatch), 0, d, e);

    // d, in [0, p), from radix 2^62 into bytes.
    std::array<std::uint8_t, 32> out{};
    constexpr std::size_t kLimbBits = kBatch;
    for (std::size_t bit = 0, i = 0; i < 32; ++i, bit += 8) {
        const std::size_t limb = bit / kLimbBits, shift = bit % kLimbBits;
        std::uint64_t word = static_cast<std::uint64_t>(d.v[limb]) >> shift;
        if (shift > kLimbBits - 8) word |= static_cast<std::uint64_t>(d.v[limb + 1]) << (kLimbBits - shift);
        out[i] = static_cast<std::uint8_t>(word);
    }
    return out;
}

}  // namespace upverify::ed25519::field::divsteps62

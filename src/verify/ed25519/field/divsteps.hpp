// SPDX-License-Identifier: ISC
// Inversion modulo p = 2^255 - 19 by Bernstein and Yang's division steps, in
// variable time: a small fraction of the time of the exponentiation, which
// is a chain of 254 squarings each waiting for the last. It reads and writes
// canonical encodings, so that every backend can use it, over the word its
// target multiplies best: 64-bit words with 128-bit products (Divsteps<64>,
// where unsigned __int128 exists) or 32-bit words with 64-bit products
// (Divsteps<32>).
//
// A division step takes (delta, f, g), f odd, to
//     (1 - delta, g, (g - f) / 2)          if delta > 0 and g is odd,
//     (1 + delta, f, (g + (g mod 2) f) / 2) otherwise.
// From f = p and g = x (0 < x < p), g reaches 0 and f ends at +-1. The steps
// are taken B = (word bits - 2) at a time, 62 or 30: which of the three
// cases each step takes depends only on delta and the low bits of f and g,
// so B steps are first run on the low words alone, recording their effect
// as a matrix T = [[u, v], [q, r]] with 2^B (f', g') = T (f, g), then applied
// to the full numbers. Alongside, d and e track f = d x and g = e x (mod p),
// so at the end 1/x = +-d.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace upverify::ed25519::field {

namespace divsteps {

template <int Bits>
struct Words;

template <>
struct Words<32> {
    using Word = std::uint32_t;
    using Signed = std::int32_t;
    using Wide = std::int64_t;  // products of two signed words, and their sums
    using Pending = std::uint64_t;  // a word and a byte, moving between bytes and limbs
};

#if defined(__SIZEOF_INT128__)
template <>
struct Words<64> {
    using Word = std::uint64_t;
    using Signed = std::int64_t;
    __extension__ typedef __int128 Wide;
    __extension__ typedef unsigned __int128 Pending;
};
#endif

}  // namespace divsteps

template <int Bits>
struct Divsteps {
    using Word = typename divsteps::Words<Bits>::Word;
    using Signed = typename divsteps::Words<Bits>::Signed;
    using Wide = typename divsteps::Words<Bits>::Wide;
    using Pending = typename divsteps::Words<Bits>::Pending;

    static constexpr int kBatch = Bits - 2;
    static constexpr Word kMask = (Word{1} << kBatch) - 1;
    // Limbs of kBatch bits for 255 bits and a sign, with room: 5 of 62 bits
    // (310) or 9 of 30 (270) hold every value used here.
    static constexpr std::size_t kLimbs = (255 + kBatch) / kBatch;

    // A signed integer in kLimbs limbs of kBatch bits, least significant
    // first: all but the top one in [0, 2^kBatch), the top one signed.
    struct Number {
        Signed v[kLimbs];
    };

    // p in that form: all ones but for limb 0 (2^kBatch - 19) and the top limb.
    static constexpr Number kP = [] {
        Number p{};
        for (std::size_t i = 0; i + 1 < kLimbs; ++i) p.v[i] = static_cast<Signed>(kMask);
        p.v[0] = static_cast<Signed>(kMask - 18);
        p.v[kLimbs - 1] = static_cast<Signed>((Word{1} << (255 - kBatch * (kLimbs - 1))) - 1);
        return p;
    }();

    struct Matrix {
        Signed u, v, q, r;
    };

    // kBatch division steps on the low words of f and g. After i steps the
    // matrix satisfies 2^i f_i = u f + v g and 2^i g_i = q f + r g; its rows'
    // absolute sums stay at most 2^i, so every entry fits a signed word. Only
    // the low Bits - i bits of the words are still those of f_i and g_i,
    // which is all that the parity tests of the remaining steps read.
    //
    // Steps are taken several at a time where their outcome is known: while g
    // is even each step only halves it, so a run of zero bits goes at once; and
    // with delta <= 0 the next 1 - delta steps cannot trade f and g, so
    // together they add to g the multiple w f that clears its low bits
    // (w = -g / f modulo a power of two, at most 2^6 here, where
    // -1/f = f (f^2 - 2) mod 2^6) and shift it down.
    static Matrix batch(Signed& delta, Word f, Word g) noexcept {
        Signed u = 1, v = 0, q = 0, r = 1;
        int left = kBatch;
        for (;;) {
            const int zeros = std::countr_zero(static_cast<Word>(g | (Word{1} << left)));
            g >>= zeros;
            u *= Signed{1} << zeros;
            v *= Signed{1} << zeros;
            delta += zeros;
            left -= zeros;
            if (left == 0) break;
            // g is odd.
            if (delta > 0) {
                // One step that trades them: (1 - delta, g, (g - f) / 2).
                delta = 1 - delta;
                const Word f_old = f;
                f = g;
                g = static_cast<Word>(g - f_old) >> 1;
                const Signed u_old = u, v_old = v;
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
            const Word mask = static_cast<Word>((Word{1} << steps) - 1);
            const Word w = static_cast<Word>(g * f * static_cast<Word>(f * f - 2)) & mask;
            g = static_cast<Word>(g + w * f) >> steps;
            q += static_cast<Signed>(w) * u;
            r += static_cast<Signed>(w) * v;
            u *= Signed{1} << steps;
            v *= Signed{1} << steps;
            delta += steps;
            left -= steps;
            if (left == 0) break;
        }
        return {u, v, q, r};
    }

    static Signed low_limb(Wide c) { return static_cast<Signed>(static_cast<Word>(c) & kMask); }

    // (t0 a + t1 b) / 2^kBatch for a division known to be exact: the new f or g.
    static void combine_exact(const Matrix& t, Number& f, Number& g) noexcept {
        Wide cf = static_cast<Wide>(t.u) * f.v[0] + static_cast<Wide>(t.v) * g.v[0];
        Wide cg = static_cast<Wide>(t.q) * f.v[0] + static_cast<Wide>(t.r) * g.v[0];
        cf >>= kBatch;  // the low kBatch bits are zero
        cg >>= kBatch;
        for (std::size_t i = 1; i < kLimbs; ++i) {
            cf += static_cast<Wide>(t.u) * f.v[i] + static_cast<Wide>(t.v) * g.v[i];
            cg += static_cast<Wide>(t.q) * f.v[i] + static_cast<Wide>(t.r) * g.v[i];
            f.v[i - 1] = low_limb(cf);
            g.v[i - 1] = low_limb(cg);
            cf >>= kBatch;
            cg >>= kBatch;
        }
        f.v[kLimbs - 1] = static_cast<Signed>(cf);
        g.v[kLimbs - 1] = static_cast<Signed>(cg);
    }

    // (a row of t) . (d, e) / 2^kBatch modulo p, into [0, p), for d and e in
    // [0, p): adding k p with k = the numerator / 19 mod 2^kBatch makes it
    // divisible by 2^kBatch, as p = -19 (mod 2^kBatch). The numerator is above
    // -2^kBatch p and below 2^(kBatch+1) p, so the quotient lies in (-p, 2p)
    // and one correction brings it in.
    static Number combine_mod_p(Signed a, Signed b, const Number& d, const Number& e) noexcept {
        constexpr Word kInverse19 = [] {
            Word inverse = 1;  // Newton's iteration: 19 * inverse = 1 mod 2^Bits
            for (int i = 0; i < 6; ++i) inverse = static_cast<Word>(inverse * static_cast<Word>(2 - 19 * inverse));
            return inverse;
        }();
        const Word low = static_cast<Word>(static_cast<Word>(a) * static_cast<Word>(d.v[0]) +
                                           static_cast<Word>(b) * static_cast<Word>(e.v[0]));
        const Signed k = static_cast<Signed>(static_cast<Word>(low * kInverse19) & kMask);

        Number out;
        Wide c = static_cast<Wide>(a) * d.v[0] + static_cast<Wide>(b) * e.v[0] + static_cast<Wide>(k) * kP.v[0];
        c >>= kBatch;
        for (std::size_t i = 1; i < kLimbs; ++i) {
            c += static_cast<Wide>(a) * d.v[i] + static_cast<Wide>(b) * e.v[i] + static_cast<Wide>(k) * kP.v[i];
            out.v[i - 1] = low_limb(c);
            c >>= kBatch;
        }
        out.v[kLimbs - 1] = static_cast<Signed>(c);

        // Into [0, p): add p when negative, subtract it when p or more.
        auto add = [&](const Number& y, Signed sign) {
            Wide carry = 0;
            for (std::size_t i = 0; i < kLimbs; ++i) {
                carry += static_cast<Wide>(out.v[i]) + sign * static_cast<Wide>(y.v[i]);
                out.v[i] = i + 1 < kLimbs ? low_limb(carry) : static_cast<Signed>(carry);
                carry >>= kBatch;
            }
        };
        auto at_least_p = [&] {
            for (std::size_t i = kLimbs; i-- > 0;) {
                if (out.v[i] != kP.v[i]) return out.v[i] > kP.v[i];
            }
            return true;
        };
        if (out.v[kLimbs - 1] < 0) {
            add(kP, 1);
        } else if (at_least_p()) {
            add(kP, -1);
        }
        return out;
    }

    static bool is_zero(const Number& x) noexcept {
        Signed any = 0;
        for (const Signed limb : x.v) any |= limb;
        return any == 0;
    }

    // 1/x modulo p for x the canonical encoding of a value below p; 0 for x = 0.
    static std::array<std::uint8_t, 32> invert(const std::array<std::uint8_t, 32>& x) noexcept {
        // x from bytes into kBatch-bit limbs.
        Number g{};
        Pending pending = 0;
        int bits = 0;
        std::size_t byte = 0;
        for (std::size_t i = 0; i < kLimbs; ++i) {
            for (; bits < kBatch && byte < 32; bits += 8) pending |= static_cast<Pending>(x[byte++]) << bits;
            g.v[i] = static_cast<Signed>(static_cast<Word>(pending) & kMask);
            pending >>= kBatch;
            bits -= kBatch;
        }
        if (is_zero(g)) return {};

        Number f = kP, d{}, e{};
        e.v[0] = 1;
        Signed delta = 1;
        while (!is_zero(g)) {
            const Matrix t =
                batch(delta, static_cast<Word>(static_cast<Word>(f.v[0]) | static_cast<Word>(f.v[1]) << kBatch),
                      static_cast<Word>(static_cast<Word>(g.v[0]) | static_cast<Word>(g.v[1]) << kBatch));
            combine_exact(t, f, g);
            const Number d_new = combine_mod_p(t.u, t.v, d, e);
            e = combine_mod_p(t.q, t.r, d, e);
            d = d_new;
        }
        // f = +-1 and f = d x: 1/x = d, or -d when f is -1.
        if (f.v[kLimbs - 1] < 0) d = combine_mod_p(static_cast<Signed>(-(Signed{1} << kBatch)), 0, d, e);

        // d, in [0, p), from kBatch-bit limbs into bytes.
        std::array<std::uint8_t, 32> out{};
        pending = 0;
        bits = 0;
        std::size_t limb = 0;
        for (std::uint8_t& b : out) {
            if (bits < 8) {
                pending |= static_cast<Pending>(static_cast<Word>(d.v[limb++]) & kMask) << bits;
                bits += kBatch;
            }
            b = static_cast<std::uint8_t>(pending);
            pending >>= 8;
            bits -= 8;
        }
        return out;
    }
};

}  // namespace upverify::ed25519::field

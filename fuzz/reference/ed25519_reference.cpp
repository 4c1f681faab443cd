// SPDX-License-Identifier: ISC
#include "reference/ed25519_reference.hpp"

#include <algorithm>

namespace upverify::fuzz {

namespace {

// ---- The field modulo p ------------------------------------------------------
// Values are kept in [0, p).

const BigInt& P() { return test::field_prime(); }

BigInt fadd(const BigInt& a, const BigInt& b) {
    BigInt s = a + b;
    return s >= P() ? s - P() : s;
}

BigInt fsub(const BigInt& a, const BigInt& b) { return a >= b ? a - b : a + P() - b; }

BigInt fmul(const BigInt& a, const BigInt& b) { return a * b % P(); }

BigInt finv(const BigInt& a) { return test::inverse_mod_prime(a, P()); }

// d = -121665/121666.
const BigInt& curve_d() {
    static const BigInt d = fmul(P() - 121665, finv(121666));
    return d;
}

// A square root of -1: 2^((p-1)/4).
const BigInt& sqrt_minus_one() {
    static const BigInt r = test::pow_mod(2, (P() - 1) >> 2, P());
    return r;
}

BigInt from_bytes(std::span<const std::uint8_t> bytes) { return BigInt::from_bytes_le(bytes); }

}  // namespace

// ---- Points ------------------------------------------------------------------

RefPoint ref_identity() { return {0, 1, 1, 0}; }

RefPoint ref_base_point() {
    static const RefPoint b = [] {
        Bytes32 encoding = fmul(4, finv(5)).to_array<32>();  // sign bit 0: x even
        return *ref_decode(encoding);
    }();
    return b;
}

// The unified addition for a = -1 (complete, since d is not a square):
//   A = (Y1 - X1)(Y2 - X2), B = (Y1 + X1)(Y2 + X2), C = 2d T1 T2, D = 2 Z1 Z2,
//   E = B - A, F = D - C, G = D + C, H = B + A,
//   (X3, Y3, Z3, T3) = (E F, G H, F G, E H).
RefPoint ref_add(const RefPoint& p, const RefPoint& q) {
    const BigInt a = fmul(fsub(p.Y, p.X), fsub(q.Y, q.X));
    const BigInt b = fmul(fadd(p.Y, p.X), fadd(q.Y, q.X));
    const BigInt c = fmul(fmul(fadd(curve_d(), curve_d()), p.T), q.T);
    const BigInt d = fmul(fadd(p.Z, p.Z), q.Z);
    const BigInt e = fsub(b, a), f = fsub(d, c), g = fadd(d, c), h = fadd(b, a);
    return {fmul(e, f), fmul(g, h), fmul(f, g), fmul(e, h)};
}

RefPoint ref_negate(const RefPoint& p) { return {fsub(0, p.X), p.Y, p.Z, fsub(0, p.T)}; }

// Doubling for a = -1:
//   A = X^2, B = Y^2, C = 2 Z^2, H = A + B, E = H - (X + Y)^2, G = A - B,
//   F = C + G, (X3, Y3, Z3, T3) = (E F, G H, F G, E H).
RefPoint ref_double(const RefPoint& p) {
    const BigInt a = fmul(p.X, p.X);
    const BigInt b = fmul(p.Y, p.Y);
    const BigInt z2 = fmul(p.Z, p.Z);
    const BigInt c = fadd(z2, z2);
    const BigInt h = fadd(a, b);
    const BigInt xy = fadd(p.X, p.Y);
    const BigInt e = fsub(h, fmul(xy, xy));
    const BigInt g = fsub(a, b);
    const BigInt f = fadd(c, g);
    return {fmul(e, f), fmul(g, h), fmul(f, g), fmul(e, h)};
}

bool ref_equal(const RefPoint& a, const RefPoint& b) {
    return fmul(a.X, b.Z) == fmul(b.X, a.Z) && fmul(a.Y, b.Z) == fmul(b.Y, a.Z);
}

std::optional<RefPoint> ref_decode(const Bytes32& encoding) {
    Bytes32 low = encoding;
    low[31] &= 0x7f;
    const bool sign = (encoding[31] & 0x80) != 0;
    const BigInt y = from_bytes(low) % P();

    // x^2 = u / v with u = y^2 - 1 and v = d y^2 + 1 (v is never 0). The
    // candidate x = u v^3 (u v^7)^((p-5)/8) has v x^2 = u or -u when u / v is a
    // square, and then x or x sqrt(-1) is a root.
    const BigInt y2 = fmul(y, y);
    const BigInt u = fsub(y2, 1);
    const BigInt v = fadd(fmul(curve_d(), y2), 1);
    const BigInt v3 = fmul(fmul(v, v), v);
    const BigInt v7 = fmul(fmul(v3, v3), v);
    BigInt x = fmul(fmul(u, v3), test::pow_mod(fmul(u, v7), (P() - 5) >> 3, P()));
    const BigInt vx2 = fmul(v, fmul(x, x));
    if (vx2 == fsub(0, u) && !u.is_zero()) {
        x = fmul(x, sqrt_minus_one());
    } else if (vx2 != u) {
        return std::nullopt;
    }
    if (x.is_odd() != sign && !x.is_zero()) x = P() - x;
    return RefPoint{x, y, 1, fmul(x, y)};
}

Bytes32 ref_encode(const RefPoint& p) {
    const BigInt z_inverse = finv(p.Z);
    const BigInt x = fmul(p.X, z_inverse);
    const BigInt y = fmul(p.Y, z_inverse);
    Bytes32 out = y.to_array<32>();
    if (x.is_odd()) out[31] |= 0x80;
    return out;
}

// ---- The acceptance rules ----------------------------------------------------

bool ref_check_ed25519(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                       std::span<const std::uint8_t, 64> signature) {
    const auto r = signature.first<32>();
    const BigInt s = from_bytes(signature.last<32>());
    Bytes32 key_bytes;
    std::copy(key.begin(), key.end(), key_bytes.begin());

    // 1. S < L, all 256 bits.
    if (s >= test::group_order()) return false;
    // 2. Not 01 00..00 or 01 00..80: the neutral element, either sign.
    Bytes32 neutral = BigInt(1).to_array<32>();
    if (key_bytes == neutral) return false;
    neutral[31] = 0x80;
    if (key_bytes == neutral) return false;
    // 3. The key decodes to a point A.
    const std::optional<RefPoint> a = ref_decode(key_bytes);
    if (!a) return false;
    // 4. Not 32 zero bytes.
    if (from_bytes(key).is_zero()) return false;
    // 5. k = SHA-512(R || key || message) mod L.
    const BigInt k = from_bytes(test::challenge(r, key, message));
    return ref_equation_holds(*a, r, s, k);
}

bool ref_equation_holds(const RefPoint& a, std::span<const std::uint8_t, 32> r, const BigInt& s, const BigInt& k) {
    // 6. [S]B - [k]A, by Shamir's trick: one doubling per bit, then B, -A or
    //    B - A added as the bits of S and k say.
    const RefPoint b = ref_base_point();
    const RefPoint minus_a = ref_negate(a);
    const RefPoint both = ref_add(b, minus_a);
    RefPoint sum = ref_identity();
    for (std::size_t i = std::max(s.bit_length(), k.bit_length()); i-- > 0;) {
        sum = ref_double(sum);
        if (s.bit(i) && k.bit(i)) {
            sum = ref_add(sum, both);
        } else if (s.bit(i)) {
            sum = ref_add(sum, b);
        } else if (k.bit(i)) {
            sum = ref_add(sum, minus_a);
        }
    }
    // 7. Its encoding is R, all 32 bytes.
    const Bytes32 encoded = ref_encode(sum);
    return std::equal(encoded.begin(), encoded.end(), r.begin());
}

// ---- The small-order points --------------------------------------------------

std::vector<Bytes32> small_order_encodings() {
    std::vector<Bytes32> encodings;
    for (const Bytes32& canonical : test::torsion_points()) {
        const RefPoint point = *ref_decode(canonical);
        Bytes32 low = canonical;
        low[31] &= 0x7f;
        const BigInt y = from_bytes(low);
        std::vector<BigInt> ys = {y};
        if (y + P() < BigInt::power_of_two(255)) ys.push_back(y + P());
        for (const BigInt& written : ys) {
            for (const std::uint8_t sign : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
                Bytes32 candidate = written.to_array<32>();
                candidate[31] |= sign;
                const std::optional<RefPoint> decoded = ref_decode(candidate);
                if (decoded && ref_equal(*decoded, point) &&
                    std::find(encodings.begin(), encodings.end(), candidate) == encodings.end()) {
                    encodings.push_back(candidate);
                }
            }
        }
    }
    return encodings;
}

}  // namespace upverify::fuzz

// SPDX-License-Identifier: ISC
// The field functions that need nothing of a backend but its interface
// (backend.hpp), written once over it for every backend: repeated squaring,
// the exponent chains of the inversion and of the square root, the
// variable-time inversion by division steps, the comparisons, and the
// curve's constants. A backend holds only what its representation needs;
// these read its elements through mul, square, to_bytes and from_bytes
// alone, so they take whatever those take (every form backend.hpp lists)
// and give reduced elements.
//
// All but invert_vartime are constexpr, so that the constants and the
// base-point table are computed at compile time by the same code as runs.
// None of them is forced inline: they run a few times per verification, and
// one copy serves every caller.
#pragma once

#include "verify/ed25519/field/backend.hpp"
#include "verify/ed25519/field/divsteps.hpp"

namespace upverify::ed25519::field {

// a^(2^k), k >= 1: a function of its own, with the backend's square inlined
// into its loop (or called, for a backend that keeps square out of line), or
// the backend's own loop where it has one (Radix25::square_times). a is
// taken by reference, as copying an argument is a call to copy memory on
// wasm32.
template <FieldBackend F>
constexpr typename F::Fe square_times(const typename F::Fe& a, int k) {
    if constexpr (requires { F::square_times(a, k); }) {
        return F::square_times(a, k);
    } else {
        typename F::Fe x = a;
        for (int i = 0; i < k; ++i) x = F::square(x);
        return x;
    }
}

// a^(2^250 - 1) and a^11, the common start of both exponent chains.
template <FieldBackend F>
struct Pow250 {
    typename F::Fe a_250_0;  // a^(2^250 - 1)
    typename F::Fe a11;      // a^11
};

template <FieldBackend F>
constexpr Pow250<F> pow250(const typename F::Fe& a) {
    using Fe = typename F::Fe;
    const Fe a2 = F::square(a);
    const Fe a9 = F::mul(square_times<F>(a2, 2), a);  // a^8 * a
    const Fe a11 = F::mul(a9, a2);
    const Fe a_5_0 = F::mul(F::square(a11), a9);                         // 2^5 - 1
    const Fe a_10_0 = F::mul(square_times<F>(a_5_0, 5), a_5_0);          // 2^10 - 1
    const Fe a_20_0 = F::mul(square_times<F>(a_10_0, 10), a_10_0);       // 2^20 - 1
    const Fe a_40_0 = F::mul(square_times<F>(a_20_0, 20), a_20_0);       // 2^40 - 1
    const Fe a_50_0 = F::mul(square_times<F>(a_40_0, 10), a_10_0);       // 2^50 - 1
    const Fe a_100_0 = F::mul(square_times<F>(a_50_0, 50), a_50_0);      // 2^100 - 1
    const Fe a_200_0 = F::mul(square_times<F>(a_100_0, 100), a_100_0);   // 2^200 - 1
    const Fe a_250_0 = F::mul(square_times<F>(a_200_0, 50), a_50_0);     // 2^250 - 1
    return {a_250_0, a11};
}

// 1/a = a^(p - 2) = a^(2^255 - 21); 0 for a = 0. The exponentiation, which
// compile time can run.
template <FieldBackend F>
constexpr typename F::Fe invert(const typename F::Fe& a) {
    const Pow250<F> t = pow250<F>(a);
    return F::mul(square_times<F>(t.a_250_0, 5), t.a11);  // 2^255 - 32 + 11
}

// a^((p - 5) / 8) = a^(2^252 - 3), the exponent of the square-root chain.
template <FieldBackend F>
constexpr typename F::Fe pow_p58(const typename F::Fe& a) {
    return F::mul(square_times<F>(pow250<F>(a).a_250_0, 2), a);  // 2^252 - 4 + 1
}

// 1/a by division steps (divsteps.hpp) on the backend's word, a fraction of
// the time of the exponentiation; 0 for a = 0. Not constexpr.
template <FieldBackend F>
typename F::Fe invert_vartime(const typename F::Fe& a) noexcept {
    return F::from_bytes(Divsteps<F::kInversionWordBits>::invert(F::to_bytes(a)));
}

// Whether a and b are the same value modulo p: their canonical encodings.
template <FieldBackend F>
constexpr bool equal(const typename F::Fe& a, const typename F::Fe& b) {
    return F::to_bytes(a) == F::to_bytes(b);
}

template <FieldBackend F>
constexpr bool is_zero(const typename F::Fe& a) {
    return equal<F>(a, F::zero());
}

// Whether the canonical value is odd: the "sign" of x in a point encoding.
template <FieldBackend F>
constexpr bool is_negative(const typename F::Fe& a) {
    return (F::to_bytes(a)[0] & 1) != 0;
}

// ---- Constants, computed from their definitions by each backend ---------------

// d = -121665 / 121666, the curve constant of edwards25519.
template <FieldBackend F>
inline constexpr typename F::Fe kD = F::carry(F::mul(F::negate(F::from_u64(121665)), invert<F>(F::from_u64(121666))));
template <FieldBackend F>
inline constexpr typename F::Fe kD2 = F::carry(F::add(kD<F>, kD<F>));
// A square root of -1: 2^((p - 1) / 4), since 2 is not a square modulo p.
template <FieldBackend F>
inline constexpr typename F::Fe kSqrtM1 = F::mul(F::square(pow_p58<F>(F::from_u64(2))), F::from_u64(2));

}  // namespace upverify::ed25519::field

// SPDX-License-Identifier: ISC
// The interface every implementation of the field of integers modulo
// p = 2^255 - 19 gives the point code: one struct of static functions per
// backend, with the same names and contracts in each, over its own element
// type Fe. The backends are in this folder, one file each (radix64.hpp,
// radix51.hpp, radix25.hpp); selected.hpp says which ones a build compiles.
//
// Elements are not unique: only to_bytes gives the canonical form. Each
// backend states in its header what limbs every operation takes and gives,
// and as data (kReduced, kMulLeft, kMulRight, kCarryInput) the same bounds
// its tests draw values at. What the point code relies on, whatever the
// backend:
//   - "reduced" is what mul, square, carry, sub, negate, from_bytes and the
//     constants give (kReduced);
//   - add(r, r) and add(add(r, r), r) of reduced r, and sub_for_mul(a, b)
//     for (a, b) one of (r, r), (r, add(r, r)), (add(r, r), r) and
//     (add(add(r, r), r), r), are read by mul and square only (a backend may
//     carry in add and sub_for_mul, or not);
//   - mul(a, b) takes any of these forms as either operand, except
//     sub_for_mul(add(add(r, r), r), r), which it takes as b only: the point
//     code multiplies that one (the T of a doubling) on the right alone.
//     square takes reduced values and add(r, r);
//   - sub and negate take every form above and give a reduced result;
//     carry, to_bytes, equal, is_zero and is_negative take them too.
// Every function is variable time (nothing here is secret) and all but
// invert_vartime are constexpr, so that the base-point table is computed at
// compile time by the same code as runs.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

// The field operations and point formulas are always inlined: the scalar
// multiplication groups them into a few steps per bit (a doubling, an
// addition with its conversions), each a function of its own, so that one
// step's limbs stay in registers and nothing is stored between its parts.
// (A backend whose products are too long for that keeps them out of line;
// radix25.hpp says why.)
#define UPVERIFY_INLINE [[gnu::always_inline]] inline

// Such a step is a function of its own, never inlined into its caller.
#define UPVERIFY_STEP [[gnu::noinline]]

namespace upverify::ed25519::field {

using Bytes32 = std::array<std::uint8_t, 32>;

template <typename F>
concept FieldBackend = requires(const typename F::Fe& a, const typename F::Fe& b, const Bytes32& bytes,
                                std::uint64_t small, int k) {
    typename F::Fe;
    { F::kName } -> std::convertible_to<const char*>;  // for messages and test names
    // Limb i of an element is F::Fe::v[i], of weight 2^kPosition[i]; the
    // bounds are the largest magnitude a limb takes in each form.
    { F::kLimbs } -> std::convertible_to<std::size_t>;
    { F::kPosition } -> std::convertible_to<std::array<unsigned, F::kLimbs>>;
    { F::kReduced } -> std::convertible_to<std::array<std::uint64_t, F::kLimbs>>;
    { F::kMulLeft } -> std::convertible_to<std::array<std::uint64_t, F::kLimbs>>;
    { F::kMulRight } -> std::convertible_to<std::array<std::uint64_t, F::kLimbs>>;
    { F::kCarryInput } -> std::convertible_to<std::array<std::uint64_t, F::kLimbs>>;
    // Whether the processor runs the backend's instructions: always, for a
    // backend of the target's baseline instructions.
    { F::available() } -> std::same_as<bool>;

    { F::zero() } -> std::same_as<typename F::Fe>;
    { F::one() } -> std::same_as<typename F::Fe>;
    { F::from_u64(small) } -> std::same_as<typename F::Fe>;
    { F::add(a, b) } -> std::same_as<typename F::Fe>;
    { F::sub(a, b) } -> std::same_as<typename F::Fe>;
    { F::negate(a) } -> std::same_as<typename F::Fe>;
    { F::sub_for_mul(a, b) } -> std::same_as<typename F::Fe>;
    { F::carry(a) } -> std::same_as<typename F::Fe>;
    { F::mul(a, b) } -> std::same_as<typename F::Fe>;
    { F::square(a) } -> std::same_as<typename F::Fe>;
    { F::square_times(a, k) } -> std::same_as<typename F::Fe>;
    { F::invert(a) } -> std::same_as<typename F::Fe>;
    { F::invert_vartime(a) } -> std::same_as<typename F::Fe>;
    { F::pow_p58(a) } -> std::same_as<typename F::Fe>;
    { F::to_bytes(a) } -> std::same_as<Bytes32>;
    { F::from_bytes(bytes) } -> std::same_as<typename F::Fe>;
    { F::equal(a, b) } -> std::same_as<bool>;
    { F::is_zero(a) } -> std::same_as<bool>;
    { F::is_negative(a) } -> std::same_as<bool>;
};

// The exponent chains of the inversion and the square root, the same for
// every backend: written once over a backend's mul and square_times. They
// run once or twice per verification, so they are not forced inline: one
// copy serves every caller.

// a^(2^250 - 1) and a^11, the common start of both chains.
template <typename F>
struct Pow250 {
    typename F::Fe a_250_0;  // a^(2^250 - 1)
    typename F::Fe a11;      // a^11
};

template <typename F>
constexpr Pow250<F> pow250(const typename F::Fe& a) {
    using Fe = typename F::Fe;
    const Fe a2 = F::square(a);
    const Fe a9 = F::mul(F::square_times(a2, 2), a);  // a^8 * a
    const Fe a11 = F::mul(a9, a2);
    const Fe a_5_0 = F::mul(F::square(a11), a9);                        // 2^5 - 1
    const Fe a_10_0 = F::mul(F::square_times(a_5_0, 5), a_5_0);         // 2^10 - 1
    const Fe a_20_0 = F::mul(F::square_times(a_10_0, 10), a_10_0);      // 2^20 - 1
    const Fe a_40_0 = F::mul(F::square_times(a_20_0, 20), a_20_0);      // 2^40 - 1
    const Fe a_50_0 = F::mul(F::square_times(a_40_0, 10), a_10_0);      // 2^50 - 1
    const Fe a_100_0 = F::mul(F::square_times(a_50_0, 50), a_50_0);     // 2^100 - 1
    const Fe a_200_0 = F::mul(F::square_times(a_100_0, 100), a_100_0);  // 2^200 - 1
    const Fe a_250_0 = F::mul(F::square_times(a_200_0, 50), a_50_0);    // 2^250 - 1
    return {a_250_0, a11};
}

// 1/a = a^(p - 2) = a^(2^255 - 21); 0 for a = 0.
template <typename F>
constexpr typename F::Fe invert_by_powering(const typename F::Fe& a) {
    const Pow250<F> t = pow250<F>(a);
    return F::mul(F::square_times(t.a_250_0, 5), t.a11);  // 2^255 - 32 + 11
}

// a^((p - 5) / 8) = a^(2^252 - 3), the exponent of the square-root chain.
template <typename F>
constexpr typename F::Fe pow_p58_by_powering(const typename F::Fe& a) {
    return F::mul(F::square_times(pow250<F>(a).a_250_0, 2), a);  // 2^252 - 4 + 1
}

// ---- Constants, computed from their definitions by each backend ---------------

// d = -121665 / 121666, the curve constant of edwards25519.
template <FieldBackend F>
inline constexpr typename F::Fe kD = F::carry(F::mul(F::negate(F::from_u64(121665)), F::invert(F::from_u64(121666))));
template <FieldBackend F>
inline constexpr typename F::Fe kD2 = F::carry(F::add(kD<F>, kD<F>));
// A square root of -1: 2^((p - 1) / 4), since 2 is not a square modulo p.
template <FieldBackend F>
inline constexpr typename F::Fe kSqrtM1 = F::mul(F::square(F::pow_p58(F::from_u64(2))), F::from_u64(2));

}  // namespace upverify::ed25519::field

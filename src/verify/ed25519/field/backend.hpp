// SPDX-License-Identifier: ISC
// The interface every implementation of the field of integers modulo
// p = 2^255 - 19 gives the point code: one struct of static functions per
// backend, with the same names and contracts in each, over its own element
// type Fe. The backends are in this folder, one file each (radix64.hpp,
// radix51.hpp, radix25.hpp); selected.hpp says which ones a build compiles.
// What needs nothing but this interface (the exponent chains, the inversions,
// the comparisons and the curve's constants) is written once over it, in
// derived.hpp, and is no part of a backend.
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
//     carry and to_bytes take them too.
// Every function is variable time (nothing here is secret) and constexpr,
// so that the base-point table is computed at compile time by the same code
// as runs.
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
                                std::uint64_t small) {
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
    // The word of the division steps that invert_vartime (derived.hpp) runs
    // on, 64 or 32 bits (divsteps.hpp): the one the backend's target
    // multiplies best.
    { F::kInversionWordBits } -> std::convertible_to<int>;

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
    { F::to_bytes(a) } -> std::same_as<Bytes32>;
    { F::from_bytes(bytes) } -> std::same_as<typename F::Fe>;
};

}  // namespace upverify::ed25519::field

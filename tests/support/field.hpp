// SPDX-License-Identifier: ISC
// Field elements of any backend (src/verify/ed25519/field/) seen through the
// big-integer reference: their value modulo p, elements made from values or
// limbs, and whether limbs keep to a bound the backend states.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "support/bigint.hpp"
#include "support/ed25519.hpp"
#include "verify/ed25519/field/backend.hpp"

namespace upverify::test {

template <typename F>
using Limb = std::remove_cvref_t<decltype(std::declval<typename F::Fe>().v[0])>;

// The nominal width of limb i: up to the next limb's position, the last up to 255.
template <typename F>
constexpr unsigned limb_width(std::size_t i) {
    return (i + 1 < F::kLimbs ? F::kPosition[i + 1] : 255) - F::kPosition[i];
}

// sum v[i] 2^kPosition[i] modulo p; limbs may be negative.
// A limb's size and sign.
template <typename F>
std::uint64_t magnitude(Limb<F> limb) {
    if constexpr (std::is_signed_v<Limb<F>>) {
        return limb < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(limb))
                        : static_cast<std::uint64_t>(limb);
    } else {
        return limb;
    }
}

template <typename F>
bool is_negative_limb(Limb<F> limb) {
    if constexpr (std::is_signed_v<Limb<F>>) {
        return limb < 0;
    } else {
        return false;
    }
}

template <typename F>
BigInt residue(const typename F::Fe& a) {
    BigInt positive, negative;
    for (std::size_t i = 0; i < F::kLimbs; ++i) {
        BigInt& side = is_negative_limb<F>(a.v[i]) ? negative : positive;
        side = side + (BigInt(magnitude<F>(a.v[i])) << F::kPosition[i]);
    }
    return sub_mod(positive, negative, field_prime());
}

// The element whose limbs are the nominal bit groups of x, the last limb
// taking all bits above its position. Throws if that limb cannot hold them.
template <typename F>
typename F::Fe element_of(const BigInt& x) {
    typename F::Fe a{};
    for (std::size_t i = 0; i < F::kLimbs; ++i) {
        const BigInt group = i + 1 < F::kLimbs ? (x >> F::kPosition[i]) % BigInt::power_of_two(limb_width<F>(i))
                                               : x >> F::kPosition[i];
        if (group.bit_length() > 8 * sizeof(Limb<F>) - (std::is_signed_v<Limb<F>> ? 1 : 0)) {
            throw std::out_of_range("element_of: value too large for the top limb");
        }
        a.v[i] = static_cast<Limb<F>>(group.low_u64());
    }
    return a;
}

// Whether every limb is within `bound` in magnitude.
template <typename F>
bool within(const typename F::Fe& a, const std::array<std::uint64_t, F::kLimbs>& bound) {
    for (std::size_t i = 0; i < F::kLimbs; ++i) {
        if (magnitude<F>(a.v[i]) > bound[i]) return false;
    }
    return true;
}

template <typename F>
std::string show(const typename F::Fe& a) {
    std::ostringstream out;
    out << std::hex << "{";
    for (std::size_t i = 0; i < F::kLimbs; ++i) {
        out << (is_negative_limb<F>(a.v[i]) ? "-" : "") << magnitude<F>(a.v[i]) << (i + 1 < F::kLimbs ? ", " : "}");
    }
    return out.str();
}

}  // namespace upverify::test

// SPDX-License-Identifier: ISC
// The field backends the verifier is compiled with, in the order they are
// preferred. The build says which (UPVERIFY_FIELD, a compile definition per
// backend, cmake/field.cmake): on x86-64 radix64 and radix51, the one for
// processors without BMI2 and ADX; radix51 on other targets with unsigned
// __int128; radix25 elsewhere; or the one backend asked for. This is the only
// file that reads those definitions; key_check.hpp builds its per-key state
// for every backend listed here, and KeyCheck::for_key (key_check.cpp) is
// where one of them is chosen, once per process (first_available).
#pragma once

#include <cstddef>

#include "verify/ed25519/field/backend.hpp"

#if defined(UPVERIFY_FIELD_RADIX64)
#include "verify/ed25519/field/radix64.hpp"
#endif
#if defined(UPVERIFY_FIELD_RADIX51)
#include "verify/ed25519/field/radix51.hpp"
#endif
#if defined(UPVERIFY_FIELD_RADIX25)
#include "verify/ed25519/field/radix25.hpp"
#endif

namespace upverify::ed25519::field {

template <FieldBackend... F>
struct FieldList {};

// CMake sets the definitions from UPVERIFY_FIELD, in one of these combinations.
#if defined(UPVERIFY_FIELD_RADIX64) && defined(UPVERIFY_FIELD_RADIX51) && !defined(UPVERIFY_FIELD_RADIX25)
using CompiledFields = FieldList<Radix64, Radix51>;
#elif defined(UPVERIFY_FIELD_RADIX64) && !defined(UPVERIFY_FIELD_RADIX51) && !defined(UPVERIFY_FIELD_RADIX25)
using CompiledFields = FieldList<Radix64>;
#elif !defined(UPVERIFY_FIELD_RADIX64) && defined(UPVERIFY_FIELD_RADIX51) && !defined(UPVERIFY_FIELD_RADIX25)
using CompiledFields = FieldList<Radix51>;
#elif !defined(UPVERIFY_FIELD_RADIX64) && !defined(UPVERIFY_FIELD_RADIX51) && defined(UPVERIFY_FIELD_RADIX25)
using CompiledFields = FieldList<Radix25>;
#else
#error "UPVERIFY_FIELD_RADIX64 and UPVERIFY_FIELD_RADIX51 together, or one of them or UPVERIFY_FIELD_RADIX25 alone"
#endif

// The position in the list of the backend to run: the first the processor
// runs (F::available()). A build with one backend runs it and asks nothing,
// so a build with radix64 alone stops at its first mulx where BMI2 or ADX is
// missing; in a build with several, the last is the fallback and always
// runs. The point code above the interface is the same for all of them.
template <FieldBackend... F>
std::size_t first_available(FieldList<F...>) noexcept {
    if constexpr (sizeof...(F) == 1) {
        return 0;
    } else {
        std::size_t index = 0;  // the backends before the first available one
        const bool found = (... || (F::available() || (++index, false)));
        return found ? index : sizeof...(F) - 1;
    }
}

// The last backend of a list, which every processor of the target runs (in
// a build of radix64 alone, radix64): for code that needs field arithmetic
// but is not the verifier, such as the tests' crafted points.
template <typename List>
struct LastField;
template <FieldBackend F>
struct LastField<FieldList<F>> {
    using type = F;
};
template <FieldBackend F, FieldBackend G, FieldBackend... Rest>
struct LastField<FieldList<F, G, Rest...>> : LastField<FieldList<G, Rest...>> {};
using FallbackField = LastField<CompiledFields>::type;

}  // namespace upverify::ed25519::field

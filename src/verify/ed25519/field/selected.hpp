// SPDX-License-Identifier: ISC
// The field backends the verifier is compiled with, and which one it runs.
// The build says which (UPVERIFY_FIELD, one compile definition): radix51
// where the compiler has unsigned __int128, radix25 elsewhere or when asked.
// This is the only file that reads that definition; key_check.hpp builds its
// per-key state for every backend listed here, and KeyCheck::for_key
// (check.cpp) is where one of them is chosen.
#pragma once

#include "verify/ed25519/field/backend.hpp"

#if defined(UPVERIFY_FIELD_RADIX51) + defined(UPVERIFY_FIELD_RADIX25) != 1
// CMake sets one of them from UPVERIFY_FIELD.
#error "exactly one of UPVERIFY_FIELD_RADIX51 and UPVERIFY_FIELD_RADIX25 must be defined"
#endif

#if defined(UPVERIFY_FIELD_RADIX51)
#include "verify/ed25519/field/radix51.hpp"
#else
#include "verify/ed25519/field/radix25.hpp"
#endif

namespace upverify::ed25519::field {

template <FieldBackend... F>
struct FieldList {};

#if defined(UPVERIFY_FIELD_RADIX51)
using CompiledFields = FieldList<Radix51>;
#else
using CompiledFields = FieldList<Radix25>;
#endif

// The backend of a build with one: what the verifier runs and what the point
// and rule tests exercise.
template <typename List>
struct FirstField;
template <FieldBackend F, FieldBackend... Rest>
struct FirstField<FieldList<F, Rest...>> {
    using type = F;
};
using SelectedField = FirstField<CompiledFields>::type;

}  // namespace upverify::ed25519::field

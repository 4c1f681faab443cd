# SPDX-License-Identifier: ISC
# UPVERIFY_FIELD: the field arithmetic the Ed25519 verifier is built with
# (src/verify/ed25519/field/). What differs per target is decided here and
# reaches the code as one compile definition, UPVERIFY_FIELD_<BACKEND>,
# which src/verify/ed25519/field/selected.hpp reads:
#   auto     radix51 where the compiler has unsigned __int128, else radix25
#   radix51  five 51-bit limbs, 128-bit products (64-bit targets)
#   radix25  ten 25.5-bit limbs, 64-bit products (any target)
# (A radix64 backend for x86-64, chosen at run time, would be one more value.)
set(UPVERIFY_FIELD auto CACHE STRING "Field arithmetic of the Ed25519 verifier: auto, radix51 or radix25")
set(upverify_fields auto radix51 radix25)
set_property(CACHE UPVERIFY_FIELD PROPERTY STRINGS ${upverify_fields})

include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#if !defined(__SIZEOF_INT128__)
#error no unsigned __int128
#endif
int main() { unsigned __int128 x = 1; return static_cast<int>(x * x) - 1; }" UPVERIFY_HAVE_INT128)

if(NOT UPVERIFY_FIELD IN_LIST upverify_fields)
  string(REPLACE ";" ", " upverify_fields_text "${upverify_fields}")
  message(FATAL_ERROR "UPVERIFY_FIELD is '${UPVERIFY_FIELD}', which is none of: ${upverify_fields_text}")
endif()
if(UPVERIFY_FIELD STREQUAL "auto")
  if(UPVERIFY_HAVE_INT128)
    set(upverify_field radix51)
  else()
    set(upverify_field radix25)
  endif()
else()
  set(upverify_field ${UPVERIFY_FIELD})
endif()
if(upverify_field STREQUAL "radix51" AND NOT UPVERIFY_HAVE_INT128)
  message(FATAL_ERROR "UPVERIFY_FIELD=radix51 needs unsigned __int128, which ${CMAKE_CXX_COMPILER} "
    "(${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}) does not have for this target; "
    "use UPVERIFY_FIELD=radix25 or auto")
endif()
message(STATUS "Ed25519 field arithmetic: ${upverify_field} (UPVERIFY_FIELD=${UPVERIFY_FIELD})")

string(TOUPPER ${upverify_field} upverify_field_upper)
add_library(upverify_field INTERFACE)
target_compile_definitions(upverify_field INTERFACE UPVERIFY_FIELD_${upverify_field_upper})

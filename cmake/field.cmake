# SPDX-License-Identifier: ISC
# UPVERIFY_FIELD: the field arithmetic the Ed25519 verifier is built with
# (src/verify/ed25519/field/). What differs per target is decided here and
# reaches the code as compile definitions, UPVERIFY_FIELD_<BACKEND> for each
# backend compiled in, which src/verify/ed25519/field/selected.hpp reads:
#   auto     on x86-64, radix64 with radix51 for processors without BMI2 and
#            ADX, chosen at run time; elsewhere radix51 where the compiler
#            has unsigned __int128, else radix25; radix25 on WebAssembly,
#            whose compiler has unsigned __int128 but no instruction for it
#            (each 128-bit product is a library call, and radix51 takes
#            about 2.7 times as long there)
#   radix64  four 64-bit limbs, mulx/adcx/adox (x86-64 with BMI2 and ADX
#            only: no fallback, a processor without them stops at SIGILL)
#   radix51  five 51-bit limbs, 128-bit products (64-bit targets)
#   radix25  ten 25.5-bit limbs, 64-bit products (any target)
set(UPVERIFY_FIELD auto CACHE STRING "Field arithmetic of the Ed25519 verifier: auto, radix64, radix51 or radix25")
set(upverify_fields auto radix64 radix51 radix25)
set_property(CACHE UPVERIFY_FIELD PROPERTY STRINGS ${upverify_fields})

include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#if !defined(__SIZEOF_INT128__)
#error no unsigned __int128
#endif
int main() { unsigned __int128 x = 1; return static_cast<int>(x * x) - 1; }" UPVERIFY_HAVE_INT128)
# radix64: an x86-64 target whose assembler takes the BMI2 and ADX
# instructions (they are only assembled here, not run).
check_cxx_source_compiles("
#if !defined(__x86_64__) || !defined(__SIZEOF_INT128__)
#error not x86-64
#endif
int main() {
  unsigned long long a = 1, b = 2, c = 0;
  asm(\"mulxq %1, %0, %2\" : \"+r\"(a), \"+r\"(b), \"+r\"(c) : : \"rdx\");
  asm(\"adcxq %1, %0\" : \"+r\"(a) : \"r\"(b) : \"cc\");
  asm(\"adoxq %1, %0\" : \"+r\"(c) : \"r\"(b) : \"cc\");
  return static_cast<int>(a + b + c) * 0;
}" UPVERIFY_HAVE_RADIX64)

if(NOT UPVERIFY_FIELD IN_LIST upverify_fields)
  string(REPLACE ";" ", " upverify_fields_text "${upverify_fields}")
  message(FATAL_ERROR "UPVERIFY_FIELD is '${UPVERIFY_FIELD}', which is none of: ${upverify_fields_text}")
endif()
if(UPVERIFY_FIELD STREQUAL "auto")
  if(EMSCRIPTEN)
    set(upverify_field radix25)
  elseif(UPVERIFY_HAVE_RADIX64)
    set(upverify_field radix64 radix51)
  elseif(UPVERIFY_HAVE_INT128)
    set(upverify_field radix51)
  else()
    set(upverify_field radix25)
  endif()
else()
  set(upverify_field ${UPVERIFY_FIELD})
endif()
if(UPVERIFY_FIELD STREQUAL "radix51" AND NOT UPVERIFY_HAVE_INT128)
  message(FATAL_ERROR "UPVERIFY_FIELD=radix51 needs unsigned __int128, which ${CMAKE_CXX_COMPILER} "
    "(${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}) does not have for this target; "
    "use UPVERIFY_FIELD=radix25 or auto")
endif()
if(UPVERIFY_FIELD STREQUAL "radix64" AND NOT UPVERIFY_HAVE_RADIX64)
  message(FATAL_ERROR "UPVERIFY_FIELD=radix64 needs an x86-64 target and an assembler for mulx, adcx and adox, "
    "which ${CMAKE_CXX_COMPILER} (${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}) is not; "
    "use UPVERIFY_FIELD=auto")
endif()
if(upverify_field STREQUAL "radix64;radix51")
  message(STATUS "Ed25519 field arithmetic: radix64, or radix51 on a processor without BMI2 and ADX "
    "(UPVERIFY_FIELD=${UPVERIFY_FIELD})")
else()
  message(STATUS "Ed25519 field arithmetic: ${upverify_field} (UPVERIFY_FIELD=${UPVERIFY_FIELD})")
endif()

add_library(upverify_field INTERFACE)
foreach(backend IN LISTS upverify_field)
  string(TOUPPER ${backend} backend_upper)
  target_compile_definitions(upverify_field INTERFACE UPVERIFY_FIELD_${backend_upper})
endforeach()

# SPDX-License-Identifier: ISC
# This machine's compilers, but every program of the build run under
# qemu-x86_64 as an older x86-64 processor (Nehalem: no AVX, AVX2, BMI2 or
# ADX; qemu stops an adcx with SIGILL), so that what the library and
# libsodium choose at run time for such a processor is what the tests run.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64 -cpu Nehalem)

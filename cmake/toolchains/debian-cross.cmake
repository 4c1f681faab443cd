# SPDX-License-Identifier: ISC
# What every cross build with Debian's cross compilers shares; each
# toolchain file of this folder sets the triple, the Debian architecture,
# the processor and the qemu-user emulator, then includes this file.
#
#   UPVERIFY_CROSS_TRIPLE       e.g. aarch64-linux-gnu: the compilers'
#                               prefix, and /usr/TRIPLE holds the target's
#                               C library
#   UPVERIFY_CROSS_DEBIAN_ARCH  e.g. arm64: whose libsodium packages the
#                               build unpacks into a sysroot of its own
#                               (cmake/cross.cmake)
#   UPVERIFY_CROSS_QEMU         e.g. qemu-aarch64
#   UPVERIFY_CROSS_MULTIARCH    Debian's multiarch folder name for the
#                               target's libraries, when it is not the
#                               triple (i386-linux-gnu for i686-linux-gnu)
set(CMAKE_SYSTEM_NAME Linux)
if(NOT UPVERIFY_CROSS_MULTIARCH)
  set(UPVERIFY_CROSS_MULTIARCH ${UPVERIFY_CROSS_TRIPLE})
endif()
set(CMAKE_C_COMPILER ${UPVERIFY_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${UPVERIFY_CROSS_TRIPLE}-g++)

# The tests run the programs built here under qemu-user, the target's
# loader and C library found under /usr/TRIPLE. No binfmt_misc handler is
# needed (or registered): every program is started through the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR ${UPVERIFY_CROSS_QEMU} -L /usr/${UPVERIFY_CROSS_TRIPLE})

# Libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${UPVERIFY_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SPDX-License-Identifier: ISC
# Cross build for 32-bit x86 (Debian i386),
# with Debian's g++-i686-linux-gnu, run under qemu-i386.
set(UPVERIFY_CROSS_TRIPLE i686-linux-gnu)
set(UPVERIFY_CROSS_DEBIAN_ARCH i386)
set(UPVERIFY_CROSS_MULTIARCH i386-linux-gnu)  # Debian's library folder, not the compilers' triple
set(UPVERIFY_CROSS_QEMU qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
# qemu-i386 7.2 (Debian 12) hangs a dynamically linked i386 program at its
# first thread or fork (a statically linked one runs): the test program,
# which starts both, is linked statically here.
set(UPVERIFY_CROSS_STATIC_TESTS ON)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

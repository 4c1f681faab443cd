# SPDX-License-Identifier: ISC
# Cross build for 32-bit x86 (Debian i386),
# with Debian's g++-i686-linux-gnu, run under qemu-i386.
set(UPVERIFY_CROSS_TRIPLE i686-linux-gnu)
set(UPVERIFY_CROSS_DEBIAN_ARCH i386)
set(UPVERIFY_CROSS_QEMU qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

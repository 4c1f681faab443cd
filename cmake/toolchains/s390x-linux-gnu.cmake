# SPDX-License-Identifier: ISC
# Cross build for big-endian 64-bit IBM Z (Debian s390x),
# with Debian's g++-s390x-linux-gnu, run under qemu-s390x.
set(UPVERIFY_CROSS_TRIPLE s390x-linux-gnu)
set(UPVERIFY_CROSS_DEBIAN_ARCH s390x)
set(UPVERIFY_CROSS_QEMU qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

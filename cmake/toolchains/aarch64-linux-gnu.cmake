# SPDX-License-Identifier: ISC
# Cross build for 64-bit ARM (Debian arm64),
# with Debian's g++-aarch64-linux-gnu, run under qemu-aarch64.
set(UPVERIFY_CROSS_TRIPLE aarch64-linux-gnu)
set(UPVERIFY_CROSS_DEBIAN_ARCH arm64)
set(UPVERIFY_CROSS_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

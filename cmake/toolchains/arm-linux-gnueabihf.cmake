# SPDX-License-Identifier: ISC
# Cross build for 32-bit ARM with hardware floating point (Debian armhf),
# with Debian's g++-arm-linux-gnueabihf, run under qemu-arm.
set(UPVERIFY_CROSS_TRIPLE arm-linux-gnueabihf)
set(UPVERIFY_CROSS_DEBIAN_ARCH armhf)
set(UPVERIFY_CROSS_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

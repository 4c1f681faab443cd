# SPDX-License-Identifier: ISC
# A cross build (a toolchain file of cmake/toolchains/): libsodium for the
# target, unpacked from Debian's packages into the build folder's sysroot/
# by cmake/toolchains/sysroot.sh, and found there by pkg-config.
set(UPVERIFY_SYSROOT ${PROJECT_BINARY_DIR}/sysroot)
execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/toolchains/sysroot.sh ${UPVERIFY_CROSS_DEBIAN_ARCH} ${UPVERIFY_SYSROOT}
  RESULT_VARIABLE sysroot_status)
if(NOT sysroot_status EQUAL 0)
  message(FATAL_ERROR "cmake/toolchains/sysroot.sh could not make the ${UPVERIFY_CROSS_DEBIAN_ARCH} sysroot in ${UPVERIFY_SYSROOT}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${UPVERIFY_SYSROOT}/usr/lib/${UPVERIFY_CROSS_MULTIARCH}/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${UPVERIFY_SYSROOT})
# Libraries are looked for in the sysroot too (pkg-config's imported target
# finds libsodium's files there).
list(APPEND CMAKE_FIND_ROOT_PATH ${UPVERIFY_SYSROOT})

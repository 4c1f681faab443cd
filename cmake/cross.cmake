# SPDX-License-Identifier: ISC
# A cross build (a toolchain file of cmake/toolchains/): libsodium for the
# target, found by pkg-config in the build folder. For a Linux target it is
# unpacked from Debian's packages into sysroot/ by
# cmake/toolchains/sysroot.sh; for a target Debian ships no build for
# (UPVERIFY_CROSS_SODIUM_HOST, Windows) it is built from Debian's source
# into libsodium/prefix by cmake/toolchains/libsodium-build.sh.
if(UPVERIFY_CROSS_SODIUM_HOST)
  set(UPVERIFY_SYSROOT ${PROJECT_BINARY_DIR}/libsodium/prefix)
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/toolchains/libsodium-build.sh ${PROJECT_BINARY_DIR}/libsodium
      ${UPVERIFY_CROSS_SODIUM_HOST} CC=${CMAKE_C_COMPILER}
    RESULT_VARIABLE sodium_status)
  if(NOT sodium_status EQUAL 0)
    message(FATAL_ERROR "cmake/toolchains/libsodium-build.sh could not build libsodium for "
      "${UPVERIFY_CROSS_SODIUM_HOST} in ${PROJECT_BINARY_DIR}/libsodium")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} ${UPVERIFY_SYSROOT}/lib/pkgconfig)
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
  list(APPEND CMAKE_FIND_ROOT_PATH ${UPVERIFY_SYSROOT})
  # Wine's home and prefix for the build's programs, made once here rather
  # than by whichever of the tests run at once starts first.
  if(UPVERIFY_CROSS_WINE_HOME)
    file(MAKE_DIRECTORY ${UPVERIFY_CROSS_WINE_HOME})
  endif()
  if(UPVERIFY_CROSS_WINE_PREFIX AND NOT EXISTS ${UPVERIFY_CROSS_WINE_PREFIX}/system.reg)
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
      OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE wine_status)
    if(NOT wine_status EQUAL 0)
      message(FATAL_ERROR "Wine could not make its prefix in ${UPVERIFY_CROSS_WINE_PREFIX}")
    endif()
  endif()
  return()
endif()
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

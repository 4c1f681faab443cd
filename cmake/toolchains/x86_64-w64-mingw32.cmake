# SPDX-License-Identifier: ISC
# Cross build for 64-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-x86-64-posix, GCC 12 with POSIX threads), the programs run
# under Wine. libsodium has no Debian build for Windows: cmake/cross.cmake
# builds it from Debian's source into the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(UPVERIFY_CROSS_TRIPLE x86_64-w64-mingw32)
set(UPVERIFY_CROSS_SODIUM_HOST ${UPVERIFY_CROSS_TRIPLE})
set(CMAKE_C_COMPILER ${UPVERIFY_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UPVERIFY_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${UPVERIFY_CROSS_TRIPLE}-windres)

# Wine runs the build's programs: quietly (no debugging channels, and so no
# word of the 32-bit Wine this machine need not have), in a prefix of the
# build folder's own (cmake/cross.cmake makes it), without offering to
# install Mono or Gecko, which nothing here needs, and without menu entries.
# Its home is the build folder's too: Wine links the prefix's user folders
# to the home and writes its menus there, and a caller may have no home it
# can write (release/make-dist gives none).
set(UPVERIFY_CROSS_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(UPVERIFY_CROSS_WINE_HOME ${CMAKE_BINARY_DIR}/wine-home)
set(CMAKE_CROSSCOMPILING_EMULATOR env HOME=${UPVERIFY_CROSS_WINE_HOME} WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe= WINEPREFIX=${UPVERIFY_CROSS_WINE_PREFIX} wine)

# Every program is linked statically (the C++ runtime, libgcc, the threads
# library): Wine finds no DLL of the compiler's, and neither would a user.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${UPVERIFY_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

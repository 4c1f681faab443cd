# SPDX-License-Identifier: ISC
# The WebAssembly build (cmake/toolchains/wasm32-emscripten.cmake): libsodium
# for wasm32, built with emcc from Debian's own source into the build
# folder's libsodium/ (cmake/toolchains/libsodium-build.sh) and found there by
# pkg-config. Only its hashes are used; minimal and without assembly, stack
# protector or threads, none of which wasm32 has. Its assertions name its
# source files relative to the folder it was built in (libsodium-build.sh
# maps it), so the module does not depend on where it was built.
# LDFLAGS=-O0 reaches only the programs configure links to test the
# compiler: emcc optimises each link it is asked to at -O3 (CFLAGS comes
# first on those command lines), which cost nearly half of the build's
# time. Nothing of the installed library is linked (it is an archive),
# and it is the same, byte for byte, with or without it.
set(UPVERIFY_WASM_SODIUM ${PROJECT_BINARY_DIR}/libsodium)
message(STATUS "libsodium for wasm32 from Debian's source, in ${UPVERIFY_WASM_SODIUM} (the first time takes a few minutes)")
execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/toolchains/libsodium-build.sh ${UPVERIFY_WASM_SODIUM} wasm32-unknown-emscripten
    --enable-minimal --disable-asm --disable-ssp --disable-pie --without-pthreads
    CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O3 LDFLAGS=-O0
  RESULT_VARIABLE sodium_status)
if(NOT sodium_status EQUAL 0)
  message(FATAL_ERROR "cmake/toolchains/libsodium-build.sh could not build libsodium for wasm32 in ${UPVERIFY_WASM_SODIUM}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${UPVERIFY_WASM_SODIUM}/prefix/lib/pkgconfig)
list(APPEND CMAKE_FIND_ROOT_PATH ${UPVERIFY_WASM_SODIUM}/prefix)

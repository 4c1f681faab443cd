# SPDX-License-Identifier: ISC
# WebAssembly (wasm32) with Debian's emscripten: the library compiled by
# em++, linked into one module for the JavaScript package in js/ (preset
# wasm). libsodium for the target is built from Debian's source into the
# build folder (cmake/wasm.cmake). Debian's emscripten runs its JavaScript
# tools with the machine's Node, which finds their packages (acorn) only
# through NODE_PATH=/usr/share/nodejs: set here for configuring (the
# compiler checks, libsodium's build) and for every link of the build, and
# by the preset for each of its steps, so that nothing of it is asked of the
# caller's environment.
find_program(UPVERIFY_EMCC emcc REQUIRED)
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE UPVERIFY_EMSCRIPTEN_ROOT
  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_config_status)
if(NOT em_config_status EQUAL 0 OR NOT EXISTS ${UPVERIFY_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "em-config could not say where emscripten is (apt-get install emscripten)")
endif()
include(${UPVERIFY_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# pkg-config and the programs of the host; libraries and headers of the
# target only (the build folder's libsodium).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(UPVERIFY_EMSCRIPTEN_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${UPVERIFY_EMSCRIPTEN_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${UPVERIFY_EMSCRIPTEN_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${UPVERIFY_EMSCRIPTEN_NODE_PATH})
# Beyond the first version of wasm, bulk memory (memory copied and filled
# by one instruction, which the point code's copies of its values take in
# place of calls to memcpy): every browser that runs the package's top-level
# await has it (Chrome and Firefox 89, Safari 15), and Node 18.
set(CMAKE_C_FLAGS_INIT -mbulk-memory)
set(CMAKE_CXX_FLAGS_INIT -mbulk-memory)

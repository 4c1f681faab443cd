# SPDX-License-Identifier: ISC
# GoogleTest: Debian's libgtest-dev, whose libraries are this machine's; for
# a build for another processor or system, the sources the same package
# ships in /usr/src/googletest, built with the build's compiler. A build for
# this processor and system whose programs run under an emulator
# (emulated-nehalem) links the machine's libraries, which need no
# instruction that the emulated processor lacks.
if(TARGET GTest::gtest)
  return()
endif()
if(CMAKE_CROSSCOMPILING AND NOT (CMAKE_SYSTEM_NAME STREQUAL CMAKE_HOST_SYSTEM_NAME
                                  AND CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR))
  set(UPVERIFY_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "The GoogleTest sources for a cross build")
  if(NOT EXISTS ${UPVERIFY_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest sources in ${UPVERIFY_GOOGLETEST_SOURCE} (apt-get install libgtest-dev)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${UPVERIFY_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own code is no part of what is tested (its templates are
  # compiled into each test file as they are): -O1 builds it in three fifths
  # of the time of the build type's -O3.
  target_compile_options(gtest PRIVATE -O1)
  if(NOT TARGET GTest::gtest)  # the sources' own CMake names them so from 1.11 on
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# SPDX-License-Identifier: ISC
# upverify_add_test_suites(TARGET): one CTest test per GoogleTest suite of
# the test program TARGET, each a run of the program on that suite alone
# (--gtest_filter=SUITE.*).
#
# A test per suite rather than per test: the program starts some 50 times
# instead of 340. Each start reads the vector files its parameterized tests
# are made from, and under qemu-user or Wine starts the emulator too: one
# start per test made a third of the emulated builds' test time. A failing
# test is named in its suite's output and fails its suite; a suite whose
# every test was skipped is reported as skipped.
#
# The suites are listed when CTest runs (--gtest_list_tests, through the
# emulator of a cross build), as gtest_discover_tests lists tests, so that a
# suite added to the program needs no new configuration.
function(upverify_add_test_suites target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  # The script CTest includes: this call's values filled in (@...@), then the
  # program's path where the generator knows it ($<TARGET_FILE:...>).
  string(CONFIGURE [=[
set(program [[$<TARGET_FILE:@target@>]])
set(emulator [[@CMAKE_CROSSCOMPILING_EMULATOR@]])
set(directory [[@CMAKE_CURRENT_BINARY_DIR@]])
if(NOT EXISTS "${program}")
  add_test(@target@_NOT_BUILT "${program}")
  return()
endif()
execute_process(COMMAND ${emulator} "${program}" --gtest_list_tests
  WORKING_DIRECTORY "${directory}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors
  RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot, then perhaps "  # TypeParam = ...";
  # its tests' lines are indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" ${emulator} "${program}" "--gtest_filter=${suite}.*")
    # Skipped only when the output ends with GoogleTest's summary of a run
    # in which nothing passed and every test was skipped: CTest takes a
    # match as skipped whatever the exit status, so the summary of a suite
    # whose tests all failed (nothing passed, then the failed ones) must not
    # match. Windows' output ends its lines with CR LF.
    set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${directory}"
      SKIP_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests\\.\r?\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:(\r?\n\\[  SKIPPED \\] [^\r\n]*)*[\r\n]*$")
  endif()
endforeach()
]=] content @ONLY)
  file(GENERATE OUTPUT ${script} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Included by CTest (see gtest_suites.cmake).
# write_gtest_suite_tests(EXECUTABLE EMULATOR WORKING_DIR TESTS_FILE): writes to
# TESTS_FILE one add_test per suite that EXECUTABLE lists when run by EMULATOR (if
# not empty), each running that suite's cases in WORKING_DIR.

function(write_gtest_suite_tests executable emulator working_dir tests_file)
  execute_process(
    COMMAND ${emulator} "${executable}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${executable} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # Under Wine the lines end in CR LF.
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # A suite's line is its name and a dot, then perhaps "  # TypeParam = ...";
    # its cases' lines are indented.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test(${suite} ${emulator} [==[${executable}]==] --gtest_filter=${suite}.* "
        "--gtest_brief=1)\n"
        "set_tests_properties(${suite} PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==])\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()

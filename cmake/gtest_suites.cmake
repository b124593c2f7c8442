# add_gtest_suites(TARGET): each suite of the GoogleTest executable TARGET is one
# CTest test, named as the suite, that runs all its cases in one process; a failure
# names its case in the test's output. For tables and other cheap suites, whose
# cases cost less than a process start each.
#
# The suites are listed when CTest runs, through the target's emulator if it has
# one (so that a cross build needs no emulator to build), and listed again only
# after the executable changed.

set(CUSTOMIZER_GTEST_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtest_suite_tests.cmake)

function(add_gtest_suites target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_tests.cmake")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\")
    include(\"${CUSTOMIZER_GTEST_SUITE_TESTS_SCRIPT}\")
    write_gtest_suite_tests(\"$<TARGET_FILE:${target}>\" \"${emulator}\"
      \"${CMAKE_CURRENT_BINARY_DIR}\" \"${tests_file}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

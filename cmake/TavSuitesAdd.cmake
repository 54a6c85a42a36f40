# Run by CTest when it reads the tests of a folder: one test per GoogleTest suite of a test program.
# A process per suite instead of per test: the sanitizer builds spend about a second starting each process, while
# the suites still run side by side. The program's suite list is cached beside it and read again when the program
# is newer. Inputs (set by the file tav_tests generates): _tav_name, _tav_binary, _tav_list, _tav_timeout,
# _tav_env, _tav_serial, _tav_workdir, _tav_costs (the configuration's recorded suite times, or empty).

if(NOT EXISTS "${_tav_binary}")
  add_test("${_tav_name}_NOT_BUILT" "${_tav_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${_tav_list}" OR "${_tav_binary}" IS_NEWER_THAN "${_tav_list}")
  execute_process(COMMAND "${_tav_binary}" --gtest_list_tests
    WORKING_DIRECTORY "${_tav_workdir}"
    OUTPUT_VARIABLE _tav_output
    RESULT_VARIABLE _tav_result
    TIMEOUT 120)
  if(NOT _tav_result EQUAL 0)
    # The listing's own failure becomes the test that reports it.
    file(REMOVE "${_tav_list}")
    add_test("${_tav_name}_LIST_FAILED" "${_tav_binary}" --gtest_list_tests)
    return()
  endif()
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ..."); tests are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" _tav_lines "${_tav_output}")
  set(_tav_suites "")
  foreach(_tav_line IN LISTS _tav_lines)
    string(STRIP "${_tav_line}" _tav_line)
    if(_tav_line MATCHES "^([^ #]+)\\.( |$)")
      string(APPEND _tav_suites "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE "${_tav_list}" "${_tav_suites}")
endif()

# A suite with a recorded time may take eight times as long (a slower machine, a busier one), and at least
# three minutes; one without keeps the program's limit.
set(_tav_recorded "")
if(_tav_costs AND EXISTS "${_tav_costs}")
  file(READ "${_tav_costs}" _tav_recorded)
  string(PREPEND _tav_recorded "\n")
endif()

file(STRINGS "${_tav_list}" _tav_suites)
foreach(_tav_suite IN LISTS _tav_suites)
  # A suite name that another program of this folder already used is qualified by the program's name.
  set(_tav_test "${_tav_suite}")
  list(FIND _tav_seen_suites "${_tav_suite}" _tav_index)
  if(NOT _tav_index EQUAL -1)
    set(_tav_test "${_tav_name}.${_tav_suite}")
  endif()
  list(APPEND _tav_seen_suites "${_tav_suite}")
  set(_tav_suite_timeout ${_tav_timeout})
  string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" _tav_pattern "${_tav_test}")
  if(_tav_recorded MATCHES "\n${_tav_pattern} [0-9]+ ([0-9]+)")
    math(EXPR _tav_suite_timeout "${CMAKE_MATCH_1} * 8")
    if(_tav_suite_timeout LESS 180)
      set(_tav_suite_timeout 180)
    endif()
  endif()
  add_test("${_tav_test}" "${_tav_binary}" "--gtest_filter=${_tav_suite}.*")
  set_tests_properties("${_tav_test}" PROPERTIES
    TIMEOUT ${_tav_suite_timeout}
    ENVIRONMENT "${_tav_env}"
    RUN_SERIAL ${_tav_serial}
    LABELS "${_tav_name}"
    WORKING_DIRECTORY "${_tav_workdir}")
endforeach()

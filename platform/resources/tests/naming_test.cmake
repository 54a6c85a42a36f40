# The file-name rules of tav_resources():
#   cmake -DTAV_RESOURCES_MODULE=<cmake/TavResources.cmake> -DWORK=<scratch folder> -P naming_test.cmake
# Each case runs in a cmake process of its own, since a bad name ends the run with an error.
cmake_minimum_required(VERSION 3.25)

if(DEFINED CASE_DIR)
  include("${TAV_RESOURCES_MODULE}")
  _tav_resource_sources(case "${CASE_DIR}" asm cpp depends)
  # One line per entry: type, name and size.
  string(REGEX MATCHALL "\n    {[^\n]*}," rows "${cpp}")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n    |, tav_res_[^}]*" "" row "${row}")
    message("${row}")
  endforeach()
  return()
endif()

if(NOT WORK OR NOT EXISTS "${TAV_RESOURCES_MODULE}")
  message(FATAL_ERROR "naming_test.cmake needs -DTAV_RESOURCES_MODULE=<file> and -DWORK=<scratch folder>")
endif()
set(failures 0)

# run_case(<expected output fragment> <file> ...): the files make one resource folder.
function(run_case expected)
  set(dir "${WORK}/case")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(name IN LISTS ARGN)
    file(WRITE "${dir}/${name}" "x")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DCASE_DIR=${dir}"
                          "-DTAV_RESOURCES_MODULE=${TAV_RESOURCES_MODULE}" -P "${CMAKE_CURRENT_LIST_FILE}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  string(FIND "${flat}" "${expected}" at)
  if(at LESS 0)
    message(SEND_ERROR "files ${ARGN}: expected \"${expected}\", got \"${flat}\"")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Accepted names and the entries they make.
run_case("{10, 101, 0}" rcdata-101.bin)
run_case("{10, 101, 0}" RCDATA-101.bin)
run_case("{23, 101, 0}" html-0101.htm)
run_case("{240, 7, 0}" 240-7.bin)
run_case("{14, 8958, 0}" group_icon-8958.ico)
run_case("{3, 8958, 16}, {3, 8958, 32}," icon-8958-32.png icon-8958-16.png)
run_case("{u\"ZIP\", 9090, 0}" ZIP-9090.zip)
run_case("{u\"XSLT\", u\"main.page\", 0}" XSLT-main.page.xsl)
run_case("{10, u\"pics/a.png\", 0}" rcdata/pics/a.png)
run_case("{u\"ZIP\", 9090, 0}" ZIP/9090)
run_case("{10, 1, 0}" .keep rcdata-1.bin rcdata/.svn/entries)

# Refused names.
run_case("rcdata.bin is not named <type>-<name>[-<size>].<ext>" rcdata.bin)
run_case("rcdata-1-2-3.bin is not named" rcdata-1-2-3.bin)
run_case("the size of rcdata-101-big.bin is not a number" rcdata-101-big.bin)
run_case("the number in rcdata-0.bin lies outside 1 to 65535" rcdata-0.bin)
run_case("the number in rcdata-65536.bin lies outside 1 to 65535" rcdata-65536.bin)
run_case("-5.bin has an empty type or name" -5.bin)
run_case("repeats the type, name and size of another file" zip-9090.zip ZIP-9090.bin)
run_case("holds a quote, backslash or line break" "a\"b-1.bin")

file(REMOVE_RECURSE "${WORK}/case")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} naming cases failed")
endif()

# Build conventions shared by every library: warnings, sanitizers, ccache, visibility, naming and tests.

find_program(TAV_CCACHE ccache)
if(TAV_CCACHE)
  # The precompiled headers come in by -include; ccache caches such compiles only with this sloppiness.
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${TAV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${TAV_CCACHE})
endif()

if(TAV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # A test program of fewer than four files gains nothing from a batch; in the others, the files of
  # TAV_TEST_UNITY_SKIP compile on their own.
  function(_tav_test_unity target sources)
    list(LENGTH sources count)
    if(count LESS 4)
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
      return()
    endif()
    # A fixture in an anonymous namespace is a test's base in its own file; in a batch the file is an included one,
    # where g++ warns about such bases.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      if(relative IN_LIST TAV_TEST_UNITY_SKIP)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endfunction()
  # Dialog templates (res/*.cpp, *Template.cpp) each name their items and dialog class alike (kItems, D): they
  # compile one by one. Run once every folder has declared its targets.
  function(_tav_unity_exclusions dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(unity ${target} UNITY_BUILD)
      get_target_property(type ${target} TYPE)
      # A program takes from a static library only the objects it needs, and some of those objects call
      # functions that only the programs using them provide: a batch would bring them all in.
      # A static library whose objects need nothing of the programs that link it (TAV_WHOLE_STATIC) batches
      # like a shared one.
      get_target_property(whole ${target} TAV_WHOLE_STATIC)
      if(type STREQUAL "STATIC_LIBRARY" AND NOT whole)
        set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        continue()
      endif()
      if(NOT unity)
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(test_program ${target} TAV_TEST_PROGRAM)
      if(test_program)
        _tav_test_unity(${target} "${sources}")
        continue()
      endif()
      list(FILTER sources INCLUDE REGEX "(^|/)res/[^/]*\\.cpp$|Template\\.cpp$")
      # Relative names are the target's folder's; set_source_files_properties would read them as this one's.
      get_target_property(source_dir ${target} SOURCE_DIR)
      list(TRANSFORM sources REPLACE "^([^/].*)$" "${source_dir}/\\1")
      if(sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
      _tav_unity_exclusions(${sub})
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tav_unity_exclusions ${PROJECT_SOURCE_DIR})
endif()

# The optimisation level of the test programs' own sources (-O0, -O1; empty: the configuration's). The product's
# objects keep the configuration's flags, so the tests still run the code users run; a cold CI build spends
# most of its time optimising test bodies that run once.
set(TAV_TEST_OPTIMIZE "" CACHE STRING "Optimisation flag of the test sources (empty: the configuration's)")
# What the test sources compile with after the configuration's flags. In the sanitizer build they keep
# AddressSanitizer but not UndefinedBehaviorSanitizer: its checks make a GoogleTest body about 1.6 times as dear
# to compile, and the product's objects, which the tests drive, keep both.
set(TAV_TEST_COMPILE_OPTIONS ${TAV_TEST_OPTIMIZE})
if(TAV_SANITIZE)
  list(APPEND TAV_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
endif()
# Without line tables (an eighth of a test body's compile): a report still names the test's functions, and
# GoogleTest names the file and line of every failed check; the product's objects keep theirs.
if(TAV_SANITIZE OR TAV_TSAN)
  list(APPEND TAV_TEST_COMPILE_OPTIONS -g0)
endif()

add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-missing-field-initializers>)
# A function that overrides says so: a changed base signature then fails the build instead of adding a function.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winconsistent-missing-override>)
endif()

# g++ 12 reports overflows inside std::basic_string copies that cannot happen once -O2/-O3 inlines them (its
# bounds and stringop checks misjudge the length ranges); the sanitizer build checks real overruns at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow> $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overread>
                      $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds> $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

# lld links the large sanitizer test programs about three times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TAV_HAVE_LLD)
if(TAV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A shared object binds the vtables and type infos it defines to its own copy instead of asking the dynamic
# loader, which would search every library loaded before it: most of a library's symbol look-ups at load time
# are these. Two copies of one type's vtable or type info are alike, and type infos compare by name. Every
# other symbol stays open to the loader, so an inline variable or a template's static member stays one
# object across libraries.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/preemptible.list")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/preemptible.list")

if(TAV_SANITIZE AND TAV_TSAN)
  message(FATAL_ERROR "TAV_SANITIZE and TAV_TSAN exclude each other")
endif()
if(TAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TAV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # ThreadSanitizer's instrumentation misleads g++ 12's bounds checks the same way optimisation does.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-restrict)
  endif()
endif()

# Libraries see the repository root, so includes read "platform/com/ComPtr.h", "streams/streams.h".
include_directories(${PROJECT_SOURCE_DIR})

# A checkout elsewhere (a worktree) names the folder with -DTAV_TESTDATA=...
if(NOT DEFINED TAV_TESTDATA)
  set(TAV_TESTDATA "${PROJECT_SOURCE_DIR}/../shared/testdata")
endif()
get_filename_component(TAV_TESTDATA "${TAV_TESTDATA}" ABSOLUTE)

# Shared-object conventions of the project's own libraries: hidden symbols (what is marked TAV_EXPORT, and a
# type's typeinfo as on Windows, stays visible), position-independent code.
function(_tav_library_flags target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
  # Types keep default visibility so typeinfo and vtables of interfaces agree across modules.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-ms-compat>)
endfunction()

# One precompiled header for the whole project, built once for libraries (hidden visibility, -fPIC) and once
# for test programs (GoogleTest, -fPIE); every target reuses one of the two instead of compiling its own. Only
# headers whose meaning no per-target macro changes belong here.
# Every target sees log4cxx's definitions (_REENTRANT, ...) through libplatform: the compiler uses a
# precompiled header only where the definitions match.
set(TAV_PCH_HEADERS <string> <string_view> <vector> <map> <memory> <mutex> <functional> <algorithm>)

if(TAV_PCH)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TAV_PCH_LOG4CXX REQUIRED IMPORTED_TARGET liblog4cxx)
  file(WRITE ${PROJECT_BINARY_DIR}/tav_pch.cpp "// Host of the shared precompiled header.\n")
  add_library(tav_pch_library OBJECT ${PROJECT_BINARY_DIR}/tav_pch.cpp)
  _tav_library_flags(tav_pch_library)
  target_link_libraries(tav_pch_library PRIVATE PkgConfig::TAV_PCH_LOG4CXX)
  target_precompile_headers(tav_pch_library PRIVATE ${TAV_PCH_HEADERS})
  if(TAV_TESTS)
    # Test programs are executables: position-independent as executables are (-fPIE), default visibility.
    find_package(GTest REQUIRED)
    add_library(tav_pch_tests OBJECT ${PROJECT_BINARY_DIR}/tav_pch.cpp)
    set_target_properties(tav_pch_tests PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(tav_pch_tests PRIVATE -fPIE ${TAV_TEST_COMPILE_OPTIONS})
    target_link_libraries(tav_pch_tests PRIVATE PkgConfig::TAV_PCH_LOG4CXX GTest::gmock GTest::gtest)
    target_precompile_headers(tav_pch_tests PRIVATE ${TAV_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

# Reuses the shared precompiled header of the target's kind (library or tests).
function(tav_use_pch target kind)
  if(TAV_PCH AND TARGET tav_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM tav_pch_${kind})
  endif()
endfunction()

# tav_use_ui_pch(<target> library|tests): a target on the GUI layer sees wx's definitions (_FILE_OFFSET_BITS,
# __WXGTK__), which the shared header was not made with; these targets share a header of their own, with wx's
# main headers, made once for libraries and once for test programs on the first request.
function(tav_use_ui_pch target kind)
  if(NOT TAV_PCH)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    return()
  endif()
  set(host tav_pch_ui_${kind})
  if(NOT TARGET ${host})
    add_library(${host} OBJECT ${PROJECT_BINARY_DIR}/tav_pch.cpp)
    if(kind STREQUAL "library")
      _tav_library_flags(${host})
      target_link_libraries(${host} PRIVATE platform_ui)
      target_precompile_headers(${host} PRIVATE ${TAV_PCH_HEADERS} <wx/wx.h>)
    else()
      set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${host} PRIVATE -fPIE ${TAV_TEST_COMPILE_OPTIONS})
      target_link_libraries(${host} PRIVATE platform_ui GTest::gmock GTest::gtest)
      target_precompile_headers(${host} PRIVATE ${TAV_PCH_HEADERS} <wx/wx.h> <gtest/gtest.h> <gmock/gmock.h>)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS OFF PRECOMPILE_HEADERS_REUSE_FROM ${host})
  add_dependencies(${target} ${host})
endfunction()

# _tav_check_string_ids(<objects target> <source>...): the module's string tables, in its sources and in the
# resource scripts of the target (tav_resource_scripts), give each id once; the check runs before the sources
# compile and fails the build on a second text for an id.
find_program(TAV_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TAV_PYTHON3 python3 REQUIRED)
function(_tav_check_string_ids objects)
  set(sources)
  foreach(source ${ARGN})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    if(EXISTS ${source})
      file(READ ${source} text)
      string(FIND "${text}" "RES_STRINGTABLE(" found)
      if(found GREATER -1)
        list(APPEND sources ${source})
        get_filename_component(stem ${source} NAME_WLE)
        get_filename_component(folder ${source} DIRECTORY)
        if(EXISTS ${folder}/${stem}.h)
          list(APPEND sources ${folder}/${stem}.h)
        endif()
      endif()
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${objects}-string-ids.stamp)
  set(scripts "$<TARGET_PROPERTY:${objects},TAV_RESOURCE_SCRIPTS>")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${TAV_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check-string-ids ${stamp} ${sources} ${scripts}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/check-string-ids ${PROJECT_SOURCE_DIR}/tools/rc/tavrc.py ${sources}
      ${scripts}
    COMMENT "Checking the string ids of ${objects}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${objects}_string_ids DEPENDS ${stamp})
  add_dependencies(${objects} ${objects}_string_ids)
endfunction()

# tav_library(<name> [LOADED] [PLUGIN] [OUTPUT_NAME n] [RESOURCES dir [BUILT_RESOURCES file...]] SOURCES ...
#             [LINKS ...] [PRIVATE_LINKS ...])
#   A shared object with hidden symbols; only what is marked TAV_EXPORT (or a type's typeinfo, as on
#   Windows) is visible. LOADED libraries are opened by name and carry the "U" suffix
#   (TavQuivetU.so); PLUGIN files end in .gfl; others keep their deliverable name (general.so).
#   The sources compile once, into the object library <name>_objects: the shared object is made of it, and a
#   test program that needs the library's unexported classes links <name>_objects instead of <name>.
#   Settings that concern the compilation go to <name>_objects.
function(tav_library name)
  cmake_parse_arguments(L "LOADED;PLUGIN" "OUTPUT_NAME;RESOURCES" "SOURCES;LINKS;PRIVATE_LINKS;BUILT_RESOURCES"
                        ${ARGN})
  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${L_SOURCES})
  _tav_library_flags(${objects})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${objects} PRIVATE TAV_BUILDING_${upper})
  target_link_libraries(${objects} PUBLIC platform ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
  if(L_RESOURCES)
    tav_resources(${objects} ${L_RESOURCES} ${L_BUILT_RESOURCES})
  endif()
  tav_use_pch(${objects} library)
  _tav_check_string_ids(${objects} ${L_SOURCES})

  add_library(${name} SHARED)
  _tav_library_flags(${name})
  target_link_libraries(${name} PUBLIC platform ${L_LINKS} PRIVATE ${objects} ${L_PRIVATE_LINKS})
  set(out ${name})
  if(L_OUTPUT_NAME)
    set(out ${L_OUTPUT_NAME})
  endif()
  if(L_LOADED)
    set(out "${out}U")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${out}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(L_PLUGIN)
    set_target_properties(${name} PROPERTIES SUFFIX ".gfl")
  endif()
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  # The version block belongs to the shared object itself, not to the test programs that link its objects.
  set(suffix ".so")
  if(L_PLUGIN)
    set(suffix ".gfl")
  endif()
  tav_version_resource(${name} "${out}${suffix}")
endfunction()

# tav_program(<name> SOURCES sources... LINKS libs... [DEPENDS targets...])
#   A program in bin/, beside the libraries its context loads by name (the DEPENDS targets are built with it);
#   in the sanitizer builds it carries the suppressions of what the toolkit and system libraries keep until the
#   process ends.
function(tav_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LINKS;DEPENDS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(P_DEPENDS)
    add_dependencies(${name} ${P_DEPENDS})
  endif()
  if(TAV_SANITIZE OR TAV_TSAN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/testing/sanitizer_options.cpp)
  else()
    # libstdc++ looks up thousands of its own symbols at start, each from the front of the loader's search
    # list: first in that list, each search ends at once. The sanitizers' runtime must come first instead.
    target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed,-lstdc++,--pop-state")
  endif()
endfunction()

# Test files that share a file-scope name (a fixture, a helper, a constant) with another file of their program:
# they compile on their own in a unity build.
set(TAV_TEST_UNITY_SKIP
  Pixelon/tests/filter_manager_test.cpp
  Pixelon/tests/formatfilters_test.cpp
  Pixelon/tests/graphicsimport_test.cpp
  Pixelon/tests/magick_test.cpp
  Pixelon/tests/metafiles_test.cpp
  Pixelon/tests/olepictures_test.cpp
  TavControls/tests/menu_button_test.cpp
  TavControls/tests/picture_ctrl_test.cpp
  TavControls/tests/zoom_ctrl_test.cpp
  TavCore/charts/relationshipgraph/tests/graph_picture_test.cpp
  TavCore/charts/tests/chart_frame_test.cpp
  TavCore/charts/tests/chart_objects_test.cpp
  TavCore/postscript/tests/ps_surface_test.cpp
  TavCore/postscript/tests/ps_text_test.cpp
  TavCore/tests/events_test.cpp
  TavCore/tests/exporters_test.cpp
  TavCore/tests/family_files_test.cpp
  TavCore/tests/file_link_test.cpp
  TavCore/tests/gedcom_reader_test.cpp
  TavCore/tests/index_objects_test.cpp
  TavCore/tests/text_import_test.cpp
  TavCore/tests/tree_merge_test.cpp
  TavCore/tests/zip_package_test.cpp
  TavDlgX/tests/bevel_static_test.cpp
  TavDlgX/tests/drag_data_test.cpp
  TavDlgX/tests/event_dialogs_test.cpp
  TavDlgX/tests/event_page_test.cpp
  TavDlgX/tests/event_table_test.cpp
  TavDlgX/tests/find_person_test.cpp
  TavDlgX/tests/info_kennedy_test.cpp
  TavDlgX/tests/misc_page_test.cpp
  TavDlgX/tests/name_page_test.cpp
  TavDlgX/tests/parents_dialog_test.cpp
  TavDlgX/tests/person_dialog_test.cpp
  TavDlgX/tests/person_pages_test.cpp
  TavDlgX/tests/person_sets_test.cpp
  TavDlgX/tests/persons_page_test.cpp
  TavDlgX/tests/source_editor_test.cpp
  TavDlgX/tests/source_panes_test.cpp
  TavDlgX/tests/table_dialog_test.cpp
  TavDlgX/tests/window_helpers_test.cpp
  TavOpt/tests/export_wizards_test.cpp
  TavOpt/tests/first_run_wizard_test.cpp
  plugins/tests/tarvolin_files_test.cpp
  plugins/tests/tarvolin_import_test.cpp
)

# The suites' recorded run times of this configuration (CTest's cost data, kept in .ci/costs): a suite's time
# limit is sized from its own time, so that a hang costs minutes, not the whole CI run.
if(TAV_SANITIZE)
  set(TAV_SUITE_COSTS ${PROJECT_SOURCE_DIR}/.ci/costs/asan.txt)
elseif(NOT TAV_TSAN)
  set(TAV_SUITE_COSTS ${PROJECT_SOURCE_DIR}/.ci/costs/release.txt)
else()
  set(TAV_SUITE_COSTS "")
endif()

# tav_tests(<name> SOURCES ... [LINKS ...] [GUI] [SERIAL] [TIMEOUT s] [FILTERS gtest-filter...])
#   One GoogleTest binary registered with CTest, linked with the test-support library (platform/testing).
#   Plain programs get one CTest entry per GoogleTest suite, so suites run in parallel; GUI programs run whole under
#   their own Xvfb server.
function(tav_tests name)
  if(NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;SERIAL" "TIMEOUT" "SOURCES;LINKS;FILTERS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS} tav_testing GTest::gmock GTest::gtest)
  # After the configuration's flags, so that the last -O wins; the shared header is built with the same level.
  target_compile_options(${name} PRIVATE ${TAV_TEST_COMPILE_OPTIONS})
  # A test program of several files compiles in batches of 8 in a unity build (decided once its sources are all
  # known, in _tav_unity_exclusions); each file instantiates the same GoogleTest and library templates, which a
  # batch compiles once.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TAV_UNITY} UNITY_BUILD_BATCH_SIZE 8 TAV_TEST_PROGRAM ON)
  if(NOT T_GUI)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TAV_TESTDATA="${TAV_TESTDATA}"
    TAV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # GUI suites see wxWidgets' definitions (_FILE_OFFSET_BITS, ...), which the shared header was not made with.
  if(T_GUI)
    tav_use_ui_pch(${name} tests)
  else()
    tav_use_pch(${name} tests)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # One variable only: the discovered tests' properties lose every list element after the first.
  set(env "TAV_LOG_LEVEL=ERROR")
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  if(T_GUI)
    # Each suite starts looking for a free display at a number of its own: xvfb-run -a alone makes suites
    # that start together race for the same display.
    string(MD5 hash ${name})
    string(SUBSTRING ${hash} 0 3 hash)
    math(EXPR display "100 + 0x${hash} % 3000")
    # FILTERS splits a long GUI program into entries of its own (one GoogleTest filter each), which run side by
    # side; without it the program is one entry.
    if(NOT T_FILTERS)
      set(T_FILTERS "*")
    endif()
    list(LENGTH T_FILTERS parts)
    set(part 0)
    foreach(filter IN LISTS T_FILTERS)
      set(test ${name})
      if(parts GREATER 1)
        string(REGEX REPLACE "[^A-Za-z0-9]+" "_" suffix "${filter}")
        string(REGEX REPLACE "^_|_$" "" suffix "${suffix}")
        set(test ${name}/${suffix})
      endif()
      math(EXPR part_display "${display} + ${part} * 3001")
      add_test(NAME ${test}
        COMMAND xvfb-run -a -n ${part_display} -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp"
                $<TARGET_FILE:${name}> --gtest_filter=${filter})
      set_tests_properties(${test} PROPERTIES
        LABELS "gui;${name}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" RUN_SERIAL ${serial})
      math(EXPR part "${part} + 1")
    endforeach()
  else()
    # One CTest entry per suite (cmake/TavSuitesAdd.cmake), listed when CTest starts.
    math(EXPR suite_timeout "${T_TIMEOUT} * 2")
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(_tav_name [==[${name}]==])
set(_tav_binary [==[$<TARGET_FILE:${name}>]==])
set(_tav_list [==[$<TARGET_FILE:${name}>.suites]==])
set(_tav_timeout ${suite_timeout})
set(_tav_costs [==[${TAV_SUITE_COSTS}]==])
set(_tav_env [==[${env}]==])
set(_tav_serial ${serial})
set(_tav_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TavSuitesAdd.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
endfunction()

# Exports of a library: extern "C" factories and exported classes carry TAV_EXPORT.

# tav_fuzz_target(<name> <source>... [LINKS <library>...]): a libFuzzer program of the fuzz build folder (its
#   fuzz/ folder), over its own sources and the fuzz build's source groups it links (fuzz/CMakeLists.txt).
function(tav_fuzz_target name)
  cmake_parse_arguments(F "" "" "LINKS" ${ARGN})
  add_executable(${name} ${F_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LINKS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()

# tav_fuzz_test(<name> [LABELS labels...] COMMAND <command...>)
#   A few seconds of libFuzzer (scripts/fuzz), in the sanitizer configuration only and where clang exists. Every
#   fuzz target is built with clang by one set-up entry (fuzz_build) in a build folder of its own; the fuzz runs
#   then go side by side, each on targets already built.
find_program(TAV_FUZZ_CLANGXX NAMES clang++-14 clang++)
function(tav_fuzz_test name)
  if(NOT (TAV_TESTS AND TAV_SANITIZE AND TAV_FUZZ_CLANGXX))
    return()
  endif()
  cmake_parse_arguments(F "" "" "LABELS;COMMAND" ${ARGN})
  set(fuzz_dir ${PROJECT_BINARY_DIR}/fuzz-build)
  get_property(build_added GLOBAL PROPERTY TAV_FUZZ_BUILD_ADDED)
  if(NOT build_added)
    add_test(NAME fuzz_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz ${fuzz_dir} 0 fuzz_all)
    set_tests_properties(fuzz_build PROPERTIES FIXTURES_SETUP fuzz_targets TIMEOUT 1500 COST 2000
      FAIL_REGULAR_EXPRESSION "did not build")
    set_property(GLOBAL PROPERTY TAV_FUZZ_BUILD_ADDED TRUE)
  endif()
  add_test(NAME ${name} COMMAND ${F_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 COST 1000 FIXTURES_REQUIRED fuzz_targets
    ENVIRONMENT "TAV_FUZZ_PREBUILT=1" FAIL_REGULAR_EXPRESSION "ERROR: libFuzzer|==ERROR|SUMMARY: |did not build")
  if(F_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${F_LABELS}")
  endif()
endfunction()

# The programs and shared objects of the build folder search no empty RUNPATH entry: the loader reads one as
# the current folder.
if(TAV_TESTS)
  add_test(NAME build_runpaths COMMAND ${TAV_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check-runpaths
           ${PROJECT_BINARY_DIR}/bin ${PROJECT_BINARY_DIR}/tests ${PROJECT_BINARY_DIR}/bench)
  set_tests_properties(build_runpaths PROPERTIES TIMEOUT 300)
endif()

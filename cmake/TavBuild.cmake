# Build conventions shared by every library: warnings, sanitizers, ccache, visibility, naming and tests.

find_program(TAV_CCACHE ccache)
if(TAV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TAV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAV_CCACHE})
endif()

if(TAV_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-missing-field-initializers>)

# g++ 12 reports overflows inside std::basic_string copies that cannot happen once -O2/-O3 inlines them (its
# bounds and stringop checks misjudge the length ranges); the sanitizer build checks real overruns at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow> $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overread>
                      $<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds> $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

if(TAV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Libraries see the repository root, so includes read "platform/com/ComPtr.h", "streams/streams.h".
include_directories(${PROJECT_SOURCE_DIR})

set(TAV_TESTDATA "${PROJECT_SOURCE_DIR}/../shared/testdata")
get_filename_component(TAV_TESTDATA "${TAV_TESTDATA}" ABSOLUTE)

# Heavy standard headers shared through one precompiled header per target.
set(TAV_PCH_HEADERS <string> <string_view> <vector> <map> <memory> <mutex> <functional> <algorithm>)

function(_tav_pch target)
  if(TAV_PCH)
    target_precompile_headers(${target} PRIVATE ${TAV_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# tav_library(<name> [LOADED] [PLUGIN] [OUTPUT_NAME n] [RESOURCES dir] SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
#   A shared object with hidden symbols; only what is marked TAV_EXPORT (or a type's typeinfo, as on the
#   original platform) is visible. LOADED libraries are opened by name and carry the "U" suffix
#   (TavQuivetU.so); PLUGIN files end in .gfl; others keep their deliverable name (general.so).
function(tav_library name)
  cmake_parse_arguments(L "LOADED;PLUGIN" "OUTPUT_NAME;RESOURCES" "SOURCES;LINKS;PRIVATE_LINKS;PCH" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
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
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(L_PLUGIN)
    set_target_properties(${name} PROPERTIES SUFFIX ".gfl")
  endif()
  # Types keep default visibility so typeinfo and vtables of interfaces agree across modules.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-ms-compat>)
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE TAV_BUILDING_${upper})
  target_link_libraries(${name} PUBLIC platform ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  if(L_RESOURCES)
    tav_resources(${name} ${L_RESOURCES})
  endif()
  set(suffix ".so")
  if(L_PLUGIN)
    set(suffix ".gfl")
  endif()
  tav_version_resource(${name} "${out}${suffix}")
  _tav_pch(${name} ${L_PCH})
endfunction()

# tav_tests(<name> SOURCES ... [LINKS ...] [GUI] [SERIAL])
#   One GoogleTest binary registered with CTest. Plain suites are split into one CTest entry per test so
#   they run in parallel; GUI suites run whole under their own Xvfb server.
function(tav_tests name)
  if(NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;SERIAL" "TIMEOUT" "SOURCES;LINKS;PCH" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gmock GTest::gtest)
  if(NOT T_GUI)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TAV_TESTDATA="${TAV_TESTDATA}"
    TAV_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TAV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  _tav_pch(${name} <gtest/gtest.h> ${T_PCH})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env "TAV_LOG_LEVEL=ERROR" "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  if(T_GUI)
    add_test(NAME ${name}
      COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96 -nolisten tcp" $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
      LABELS gui TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" RUN_SERIAL ${serial})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}" RUN_SERIAL ${serial})
  endif()
endfunction()

# Exports of a library: extern "C" factories and exported classes carry TAV_EXPORT.

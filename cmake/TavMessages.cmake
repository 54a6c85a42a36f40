# The messages module: the translated texts of the programs as message tables, one per language.
#
# tav_message_module(<name> <dir>) builds the resource-only library <name>U.so (in bin/, like the other
# libraries loaded by name) from the files <dir>/<language>.txt, <language> one of de, en, fr, da, sv. Each
# file is UTF-8 text, one message a line: the decimal message number, a tab, the text in the message syntax
# (%1 inserts, %n line end); empty lines and lines starting with '#' are skipped. Each becomes the
# RT_MESSAGETABLE resource named by its language id, which res::FormatMessage picks by language. A line of
# another shape, or a number given twice in one file, stops the configuration with an error.

set(_TAV_MESSAGE_LANGUAGES de 1031 en 1033 fr 1036 da 1030 sv 1053)

function(_tav_check_message_file path)
  file(STRINGS "${path}" lines ENCODING UTF-8)
  set(numbers "")
  set(row 0)
  foreach(line IN LISTS lines)
    math(EXPR row "${row} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+)\t")
      message(FATAL_ERROR "${path}:${row}: not <number> TAB <text>")
    endif()
    set(number "${CMAKE_MATCH_1}")
    if(number IN_LIST numbers)
      message(FATAL_ERROR "${path}:${row}: message ${number} is given twice")
    endif()
    list(APPEND numbers "${number}")
  endforeach()
endfunction()

function(tav_message_module name dir)
  get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}_tables")
  file(MAKE_DIRECTORY "${out}")
  set(languages ${_TAV_MESSAGE_LANGUAGES})
  set(found 0)
  set(made "")
  while(languages)
    list(POP_FRONT languages language id)
    if(EXISTS "${dir}/${language}.txt")
      _tav_check_message_file("${dir}/${language}.txt")
      # Copied at configure time: a changed text file re-runs the configuration, which checks it again.
      configure_file("${dir}/${language}.txt" "${out}/messagetable-${id}.txt" COPYONLY)
      list(APPEND made "messagetable-${id}.txt")
      math(EXPR found "${found} + 1")
    endif()
  endwhile()
  if(found EQUAL 0)
    message(FATAL_ERROR "tav_message_module(${name}): no <language>.txt in ${dir}")
  endif()
  # A language whose file is gone leaves the module too; unchanged tables keep their time stamps.
  file(GLOB old RELATIVE "${out}" "${out}/*")
  foreach(file IN LISTS old)
    if(NOT file IN_LIST made)
      file(REMOVE "${out}/${file}")
    endif()
  endforeach()
  tav_library(${name} LOADED RESOURCES "${out}" SOURCES)
endfunction()

# The messages module: the translated texts of the programs as message tables, one per language.
#
# tav_message_module(<name> <dir>) builds the resource-only library <name>U.so (in bin/, like the other
# libraries loaded by name) from the translation catalogues <dir>/po: messages.pot holds every German text by
# message number (msgctxt), en.po, fr.po, da.po and sv.po their translations. At build time
# scripts/message-tables makes of them one RT_MESSAGETABLE resource per language, named by its language id,
# which res::FormatMessage picks by language; a table <dir>/<language>.txt that still stands (number TAB
# text) adds its texts on top. scripts/message-catalogues brings such tables into the catalogues.

function(tav_message_module name dir)
  get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(catalogues "${dir}/po")
  if(NOT EXISTS "${catalogues}/messages.pot")
    message(FATAL_ERROR "tav_message_module(${name}): no catalogue ${catalogues}/messages.pot")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}_tables")
  # The module has no resource files of its own: an empty folder, the tables come from the command below.
  set(no_resources "${CMAKE_CURRENT_BINARY_DIR}/${name}_no_resources")
  file(MAKE_DIRECTORY "${out}" "${no_resources}")
  file(GLOB inputs CONFIGURE_DEPENDS "${catalogues}/*.po" "${dir}/*.txt")
  set(tables "")
  foreach(id IN ITEMS 1031 1033 1036 1030 1053)
    list(APPEND tables "${out}/messagetable-${id}.txt")
  endforeach()
  add_custom_command(OUTPUT ${tables}
    COMMAND ${TAV_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/message-tables "${catalogues}" "${out}" "${dir}"
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/message-tables ${PROJECT_SOURCE_DIR}/scripts/message-catalogues
      "${catalogues}/messages.pot" ${inputs}
    COMMENT "Message tables of ${name}"
    VERBATIM)
  tav_library(${name} LOADED RESOURCES "${no_resources}" BUILT_RESOURCES ${tables} SOURCES)
endfunction()

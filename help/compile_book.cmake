# Compiles one language's help book: copies its sources into a folder of the build, runs the help compiler
# there and fails on anything it warns about. Then the book goes out under both names the program opens.
#   cmake -DCHMCMD=... -DSOURCE=<help/de> -DSTAGE=<build folder> -DOUTPUTS="<folder>;<folder>" -P compile_book.cmake
file(REMOVE_RECURSE "${STAGE}")
file(COPY "${SOURCE}/" DESTINATION "${STAGE}")
execute_process(COMMAND "${CHMCMD}" Vozizidid.hhp WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# chmcmd answers 0 even for a project it calls corrupt; its notes ("Note:") are the only lines allowed.
string(REGEX MATCH "([Ww]arning|[Ee]rror|corrupt|not found|[Mm]issing)[^\n]*" complaint "${out}${err}")
if(NOT status EQUAL 0 OR complaint OR NOT EXISTS "${STAGE}/Vozizidid.chm")
  message(FATAL_ERROR "The help book ${SOURCE} did not compile cleanly:\n${out}${err}")
endif()
foreach(folder IN LISTS OUTPUTS)
  file(MAKE_DIRECTORY "${folder}")
  foreach(name Vozizidid.chm Ostrelle.chm)
    file(COPY_FILE "${STAGE}/Vozizidid.chm" "${folder}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()

# Compiles one language's help book: copies its sources into a folder of the build, puts in the pictures
# made from the program's windows, runs the help compiler there and fails on anything it warns about. Then
# the book goes out under both names the program opens.
#   cmake -DCHMCMD=... -DSOURCE=<help/de> -DSTAGE=<build folder> -DOUTPUTS="<folder>;<folder>"
#     -DPICTURE_NAMES="main;person" [-DPICTURES=<folder with images/NAME.png>] -DPLACEHOLDER=<png>
#     -P compile_book.cmake
# Without PICTURES (the draft the picture maker's help bar shows) each picture is the placeholder.
file(REMOVE_RECURSE "${STAGE}")
file(COPY "${SOURCE}/" DESTINATION "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/images")
foreach(name IN LISTS PICTURE_NAMES)
  set(picture "${PLACEHOLDER}")
  if(PICTURES)
    set(picture "${PICTURES}/images/${name}.png")
  endif()
  if(NOT EXISTS "${picture}")
    message(FATAL_ERROR "The help book ${SOURCE} has no picture ${picture}")
  endif()
  file(COPY_FILE "${picture}" "${STAGE}/images/${name}.png")
endforeach()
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

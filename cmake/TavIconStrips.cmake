# Toolbar image strips cut at build time from an icon theme.
#
# tav_icon_strip(<list> <out> <size> [convert options...]) makes the PNG <out> of the theme's <size>-pixel
# icons that the list file names, one image per button in button order: lines "command icon-name" (lines
# that do not start with a digit are comments). The options go to ImageMagick after the icons are joined.

find_program(TAV_CONVERT NAMES convert-im6.q16 convert REQUIRED)
set(TAV_ICON_THEME /usr/share/icons/Adwaita CACHE PATH "Icon theme the toolbar strips are cut from")

function(tav_icon_strip list out size)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} rows REGEX "^[0-9]")
  set(icons "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^[0-9]+[ \t]+" "" name "${row}")
    list(APPEND icons ${TAV_ICON_THEME}/${size}x${size}/legacy/${name}.png)
  endforeach()
  get_filename_component(folder ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${TAV_CONVERT} -background none ${icons} +append ${ARGN} -strip
      -define png:exclude-chunks=date,time PNG32:${out}
    DEPENDS ${list} ${icons}
    VERBATIM)
endfunction()

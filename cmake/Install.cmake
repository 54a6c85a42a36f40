# Installing the program (cmake --install, and CPack's Debian package made by scripts/package).
#
#   <prefix>/bin/Quivet, Sippin, Sievlook      links to the programs in the private folder
#   <prefix>/lib/ostrelle/                      the programs, libraries, plug-ins (.gfl) and resource modules
#   <prefix>/share/ostrelle/                    data: tips, the symbols font, the help books
#   <prefix>/share/applications, mime, icons, thumbnailers, doc
#
# The programs live beside their libraries, so that "the folder of the module that asks" (the application
# context's library search) and the program's folder stay one folder, as in a build folder; every module finds
# the others through its RUNPATH ($ORIGIN). The data folder seen from there is win::kInstalledDataFolder
# (platform/win/datafolder.h). Nothing is written into these folders at run time.
include(GNUInstallDirs)

set(TAV_INSTALL_PRIVATE_DIR lib/ostrelle)
set(TAV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/ostrelle)
file(RELATIVE_PATH _tav_data_seen /p/${TAV_INSTALL_PRIVATE_DIR} /p/${TAV_INSTALL_DATA_DIR})
if(NOT _tav_data_seen STREQUAL "../../share/ostrelle")
  message(FATAL_ERROR "The installed program looks for its data in ../../share/ostrelle beside its private "
                      "folder (platform/win/datafolder.h); CMAKE_INSTALL_DATADIR gives ${_tav_data_seen}")
endif()

# Every target of the folder and the folders below it.
function(_tav_install_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tav_install_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A module of the product: a program or shared object built into bin/ whose sources are not test fixtures.
function(_tav_is_product target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  else()
    return()
  endif()
  if(NOT folder STREQUAL "${PROJECT_BINARY_DIR}/bin")
    return()
  endif()
  set(sources "")
  foreach(holder ${target} ${target}_objects)
    if(TARGET ${holder})
      get_target_property(own ${holder} SOURCES)
      if(own)
        list(APPEND sources ${own})
      endif()
    endif()
  endforeach()
  foreach(source IN LISTS sources)
    if(source MATCHES "(^|/)tests/")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

_tav_install_targets(${PROJECT_SOURCE_DIR} _tav_all_targets)
set(TAV_INSTALLED_PROGRAMS "")
set(TAV_INSTALLED_TARGETS "")
foreach(target IN LISTS _tav_all_targets)
  _tav_is_product(${target} product)
  if(NOT product)
    continue()
  endif()
  list(APPEND TAV_INSTALLED_TARGETS ${target})
  # Built with the installed RUNPATH: the build folder's bin/ is its own folder too. A build RUNPATH would be
  # padded with empty entries to make room for the installed one, and an empty entry is the current folder.
  # The base library links no library of the project and has none: what it opens by a bare name after its
  # own search (win::load_Library) then comes from the system's library path alone.
  if(target STREQUAL "platform")
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  else()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
  endif()
  install(TARGETS ${target}
    RUNTIME DESTINATION ${TAV_INSTALL_PRIVATE_DIR}
    LIBRARY DESTINATION ${TAV_INSTALL_PRIVATE_DIR} NAMELINK_SKIP)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    list(APPEND TAV_INSTALLED_PROGRAMS ${target})
  endif()
endforeach()

# Data files go to share. The Java bridge looks for its class beside the stream library: the private folder
# links to it.
install(FILES ${PROJECT_BINARY_DIR}/bin/tips.txt ${PROJECT_BINARY_DIR}/bin/TarvolinSymbols.ttf
  ${PROJECT_BINARY_DIR}/bin/JniOutputStream.jar DESTINATION ${TAV_INSTALL_DATA_DIR})
foreach(language en fr da sv)
  install(FILES ${PROJECT_BINARY_DIR}/bin/${language}/tips.txt DESTINATION ${TAV_INSTALL_DATA_DIR}/${language})
endforeach()
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAV_INSTALL_PRIVATE_DIR}/JniOutputStream.jar\")
  file(REMOVE \"\${link}\")
  file(CREATE_LINK \"${_tav_data_seen}/JniOutputStream.jar\" \"\${link}\" SYMBOLIC)")

# The help books (German beside the modules, other languages in folders named by the language) lie in share;
# the private folder, where the help commands look for them, links to them.
if(TAV_HELP_DIR)
  install(DIRECTORY ${TAV_HELP_DIR}/ DESTINATION ${TAV_INSTALL_DATA_DIR}/help)
  file(RELATIVE_PATH _tav_help_seen /p/${TAV_INSTALL_PRIVATE_DIR} /p/${TAV_INSTALL_DATA_DIR}/help)
  install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(GLOB books RELATIVE \"\${root}/${TAV_INSTALL_DATA_DIR}/help\" \"\${root}/${TAV_INSTALL_DATA_DIR}/help/*\")
    foreach(book IN LISTS books)
      file(REMOVE \"\${root}/${TAV_INSTALL_PRIVATE_DIR}/\${book}\")
      file(CREATE_LINK \"${_tav_help_seen}/\${book}\" \"\${root}/${TAV_INSTALL_PRIVATE_DIR}/\${book}\" SYMBOLIC)
    endforeach()")
endif()

# The commands on the search path: relative links, so a staged tree (DESTDIR) stays right once moved.
foreach(program IN LISTS TAV_INSTALLED_PROGRAMS)
  file(RELATIVE_PATH link_target /p/${CMAKE_INSTALL_BINDIR} /p/${TAV_INSTALL_PRIVATE_DIR}/${program})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${link_target}\")")
endforeach()

# The desktop's forms: the menu entry, the file types, the icons and the thumbnailer. The build folder keeps
# them in bin/desktop, laid out as share/ is, for the program's start-up to copy into the user's folder.
set(TAV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(TAV_DESKTOP_FORMS ${PROJECT_BINARY_DIR}/bin/desktop)
foreach(form ostrelle.desktop:applications/ostrelle.desktop ostrelle-mime.xml:mime/packages/ostrelle.xml
             ostrelle.thumbnailer:thumbnailers/ostrelle.thumbnailer
             ostrelle-sievlook.desktop:applications/ostrelle-sievlook.desktop)
  string(REPLACE ":" ";" form ${form})
  list(GET form 0 source)
  list(GET form 1 target)
  configure_file(${TAV_DESKTOP_DIR}/${source} ${TAV_DESKTOP_FORMS}/${target} COPYONLY)
  get_filename_component(folder ${target} DIRECTORY)
  get_filename_component(name ${target} NAME)
  install(FILES ${TAV_DESKTOP_DIR}/${source} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder} RENAME ${name})
endforeach()

# The icons at the theme's sizes, drawn from the scalable ones at build time.
set(TAV_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(TAV_RSVG_CONVERT rsvg-convert REQUIRED)
set(_tav_icons "")
foreach(icon ostrelle:apps ostrelle-document:mimetypes)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 name)
  list(GET icon 1 context)
  set(svg ${TAV_DESKTOP_DIR}/icons/${name}.svg)
  configure_file(${svg} ${TAV_DESKTOP_FORMS}/icons/hicolor/scalable/${context}/${name}.svg COPYONLY)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context})
  foreach(size IN LISTS TAV_ICON_SIZES)
    set(folder icons/hicolor/${size}x${size}/${context})
    set(png ${TAV_DESKTOP_FORMS}/${folder}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TAV_DESKTOP_FORMS}/${folder}
      COMMAND ${TAV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND _tav_icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
  endforeach()
endforeach()

# What Debian asks of every package's documentation folder: the copyright and a compressed change log.
set(TAV_CHANGELOG ${PROJECT_BINARY_DIR}/desktop/changelog.gz)
add_custom_command(OUTPUT ${TAV_CHANGELOG}
  COMMAND gzip -9 -n -c ${TAV_DESKTOP_DIR}/changelog > ${TAV_CHANGELOG}
  DEPENDS ${TAV_DESKTOP_DIR}/changelog)
add_custom_target(desktop_files ALL DEPENDS ${_tav_icons} ${TAV_CHANGELOG})
install(FILES ${TAV_DESKTOP_DIR}/copyright ${TAV_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ostrelle)

# The Debian package: dependencies from the libraries' own packages (dpkg-shlibdeps), the desktop's caches
# brought up to date by the triggers of shared-mime-info, desktop-file-utils and the icon theme.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmor Morav")
set(CPACK_PACKAGE_CONTACT "Ostrelle maintainers <maintainers@ostrelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "genealogy program for family files in GEDCOM")
set(CPACK_PACKAGE_DESCRIPTION "Ostrelle keeps family files in GEDCOM, edits persons, families and events in
dialogs, draws family-tree and box charts, prints them and exports them as web
pages, RTF, PostScript, PDF, SVG, metafiles and pictures. The picture server
Sippin renders a family file's chart for file managers and other programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/${TAV_INSTALL_PRIVATE_DIR})
# The drawing surfaces measure and draw text in these fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
# Outside programs that features drive when they are there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ghostscript, graphviz, imagemagick, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "default-jre-headless, fp-utils, xsltproc")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)

# What an install copies, without the tests: cmake --build DIR --target installable.
add_custom_target(installable DEPENDS ${TAV_INSTALLED_TARGETS} desktop_files)
if(TARGET help_book)
  add_dependencies(installable help_book)
endif()

# The program's start-up copies the forms of its build folder.
if(TARGET Quivet)
  add_dependencies(Quivet desktop_files)
endif()

if(TAV_TESTS)
  # The desktop's judges on the forms; the build installed into a staging folder and its programs used there.
  # Status 77: a judge is missing outside CI.
  add_test(NAME desktop_forms COMMAND ${PROJECT_SOURCE_DIR}/desktop/tests/check-forms ${TAV_DESKTOP_DIR})
  add_test(NAME install_staged
    COMMAND ${PROJECT_SOURCE_DIR}/desktop/tests/check-install ${PROJECT_BINARY_DIR} ${TAV_TESTDATA})
  # The first-run wizard of the staged install, gone through to its end under Xvfb.
  add_test(NAME install_first_run_wizard
    COMMAND ${PROJECT_SOURCE_DIR}/desktop/tests/check-wizard ${PROJECT_BINARY_DIR} ${TAV_TESTDATA})
  set_tests_properties(desktop_forms install_staged install_first_run_wizard PROPERTIES SKIP_RETURN_CODE 77
    LABELS desktop)
  set_tests_properties(desktop_forms PROPERTIES TIMEOUT 300)
  set_tests_properties(install_first_run_wizard PROPERTIES TIMEOUT 400 RESOURCE_LOCK ostrelle_system
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # The staged Quivet and the package's look for the desktop's forms in the system folders.
  set_tests_properties(install_staged PROPERTIES TIMEOUT 400 RESOURCE_LOCK ostrelle_system
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # The Debian package from the release build: lintian, then dpkg -i, a run from /usr/bin and dpkg -r where the
  # test runs as root. The sanitizer builds' programs are not packed.
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT TAV_TSAN)
    add_test(NAME debian_package
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/package --from ${PROJECT_BINARY_DIR}
        --out ${PROJECT_BINARY_DIR}/package --install-check)
    set_tests_properties(debian_package PROPERTIES TIMEOUT 600 LABELS desktop RESOURCE_LOCK ostrelle_system)
  endif()
endif()

# The box designer's dialogs: the picture object, grid layout, background, object chooser, container, layout
# and text format dialogs and the configuration window; their templates, menus and toolbars are in
# res/dialogs.rc.
list(APPEND TAVNODE_SOURCES
  dialogs/CDlgBase.cpp dialogs/DialogHelpers.cpp dialogs/CColourPicker.cpp dialogs/CColourList.cpp
  dialogs/CPicturePage.cpp dialogs/DialogToolbar.cpp dialogs/MenuButton.cpp dialogs/DialogHooks.cpp dialogs/ObjectDialogHooks.cpp
  dialogs/CPictureObjectDlg.cpp dialogs/CGridLayoutDlg.cpp dialogs/CBitmapBackgroundDlg.cpp
  dialogs/CGradientDlg.cpp dialogs/CChooseObjectDlg.cpp dialogs/CStdPaneDlg.cpp dialogs/LayoutDialogs.cpp
  dialogs/CTextFieldDlg.cpp dialogs/CConfigDlg.cpp)

list(APPEND TAVNODE_GUI_TEST_SOURCES
  tests/dialogs_values_test.cpp tests/dialogs_layout_test.cpp tests/dialogs_chooser_test.cpp
  tests/dialogs_config_test.cpp tests/dialogs_pane_test.cpp)

# The dialogs' templates host the dialog-hosting control, which the GUI tests register by linking it; the
# test target exists only once the library's CMakeLists has run.
cmake_language(DEFER CALL _tavnode_link_panelnub)
function(_tavnode_link_panelnub)
  if(TARGET TavNode_gui_tests)
    target_link_libraries(TavNode_gui_tests PRIVATE Panelnub_objects)
  endif()
endfunction()

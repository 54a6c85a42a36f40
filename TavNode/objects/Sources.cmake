# The design objects: the transparent, solid, picture and gradient backgrounds, the text field and the
# picture object, with the hooks through which they open their dialogs.
list(APPEND TAVNODE_SOURCES
  objects/ObjectSupport.cpp objects/ObjectDialogs.cpp objects/GradientKinds.cpp
  objects/CTransparentBackground.cpp objects/CSolidBackground.cpp objects/CBitmapBackground.cpp
  objects/CGradientBackground.cpp objects/CTextField.cpp
  objects/CPictureFile.cpp objects/CBitmapObj.cpp)
list(APPEND TAVNODE_TEST_SOURCES
  objects/tests/ObjectFixtures.cpp objects/tests/objects_gradient_test.cpp objects/tests/objects_backgrounds_test.cpp
  objects/tests/objects_textfield_test.cpp objects/tests/objects_picture_test.cpp
  objects/tests/objects_registration_test.cpp)

# The drawing tests draw on the core library's devices, which they load as the programs load the library.
function(_tavnode_objects_test_dependencies)
  if(TARGET TavNode_tests)
    add_dependencies(TavNode_tests TavCore)
  endif()
endfunction()
cmake_language(DEFER CALL _tavnode_objects_test_dependencies)

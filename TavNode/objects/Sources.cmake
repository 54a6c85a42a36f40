# The design objects: the transparent, solid, picture and gradient backgrounds, the text field and the
# picture object, with the hooks through which they open their dialogs.
list(APPEND TAVNODE_SOURCES
  objects/ObjectSupport.cpp objects/ObjectDialogs.cpp objects/GradientKinds.cpp
  objects/CTransparentBackground.cpp objects/CSolidBackground.cpp objects/CBitmapBackground.cpp
  objects/CGradientBackground.cpp objects/CTextField.cpp
  objects/CPictureFile.cpp objects/CBitmapObj.cpp)
list(APPEND TAVNODE_TEST_SOURCES
  objects/tests/objects_gradient_test.cpp)

// Ids of the main program's own resources, and the calls that keep their tables linked into the program.
#pragma once

namespace quivet {

inline constexpr int kFrameMenu = 8942;     // menu and accelerators while no document is open
inline constexpr int kDocumentMenu = 8943;  // menu of an open document
inline constexpr int kToolbarListMenu = 9071;
inline constexpr int kRedoMenu = 9101;
inline constexpr int kHostTemplate = 8877;  // one Panelnub control, id 8538
inline constexpr int kHostControl = 8538;

void link_MainMenus();
void link_FrameTemplates();
void link_ViewTemplates();

}  // namespace quivet

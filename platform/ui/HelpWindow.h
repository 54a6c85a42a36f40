// The window of the program's compiled help (.chm): its pages in a browser over the "its:" scheme, with
// back, forward and the start page. One window for the process; showing another topic reuses it.
#pragma once

#include <string_view>

namespace ui {

// Shows the topic (a page inside the help file; its start page when empty). False when the file is missing
// or there is no browser.
bool show_HelpWindow(std::u16string_view helpFile, std::u16string_view topic);

}  // namespace ui

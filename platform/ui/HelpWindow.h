// The window of the program's compiled help (.chm): its pages in a browser over the "its:" scheme, with
// back, forward, the start page and a full-text search whose hits it lists beside the page. One window for
// the process; showing another topic reuses it.
#pragma once

#include <string_view>

namespace ui {

// Shows the topic (a page inside the help file; its start page when empty). False when the file is missing
// or there is no browser.
bool show_HelpWindow(std::u16string_view helpFile, std::u16string_view topic);
// Runs the full-text search of the query's words (separated by ';' or blanks) in the help file: the window's
// search field holds them, its list the pages found, best first, and the best page is shown. False when the
// file is missing or there is no browser.
bool search_HelpWindow(std::u16string_view helpFile, std::u16string_view query);

}  // namespace ui

// The help viewer over wxHtmlHelpController, on the UI thread. Books are what the toolkit reads (.zip, .hhp,
// .htb); Debian's toolkit reads no .chm, so such a book counts as missing.
#pragma once

#include <string_view>

namespace ui {

// Opens the book at the topic (a file inside the book), or at its start page when the topic is empty.
bool show_HelpBook(std::u16string_view book, std::u16string_view topic);
// Opens the book's search with the words of the query (separated by ';') and runs it.
bool search_HelpBook(std::u16string_view book, std::u16string_view query);

}  // namespace ui

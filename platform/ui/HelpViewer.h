// The help viewer on the UI thread: books the toolkit reads (.zip, .hhp, .htb) in wxHtmlHelpController,
// compiled help files (.chm) in the help window over the browser.
#pragma once

#include <string_view>

namespace ui {

// Opens the book at the topic (a file inside the book), or at its start page when the topic is empty.
bool show_HelpBook(std::u16string_view book, std::u16string_view topic);
// Whether the book is a compiled help file (.chm).
bool is_CompiledHelp(std::u16string_view book);
// Opens the book's search with the words of the query (separated by ';') and runs it.
bool search_HelpBook(std::u16string_view book, std::u16string_view query);

}  // namespace ui

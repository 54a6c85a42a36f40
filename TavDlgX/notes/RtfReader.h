// Rich text (RTF) read into the rich-text control: the text with its character effects (bold, italic,
// underline), colours, fonts and sizes, and the paragraphs with their alignment. Pictures, objects, fields'
// instructions, headers and the document's tables of styles and lists are left out.
#pragma once

#include <string_view>

class CRichTextCtrl;

// Replaces the control's content with the document; false when the bytes are no RTF document.
bool read_Rtf(CRichTextCtrl& control, std::string_view rtf);
// Puts the document in place of the selection (or at the caret), as a paste does.
bool insert_Rtf(CRichTextCtrl& control, std::string_view rtf);

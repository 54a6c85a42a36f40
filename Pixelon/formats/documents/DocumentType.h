// The kind of a document file, told by its first bytes (an empty file by its name's ending).
#pragma once

namespace pixelon {

enum DocumentType : int {
    DOCUMENT_MISSING = -1,  // the file does not open
    DOCUMENT_OLD_WORD = 0,
    DOCUMENT_WORD_SUMMARY = 1,
    DOCUMENT_WORD = 2,
    DOCUMENT_WRITE = 3,
    DOCUMENT_RTF = 4,
    DOCUMENT_TEXT = 5,
    DOCUMENT_PROGRAM = 8,
};

DocumentType document_Type(const char16_t* path);

// Whether the compound file holds the summary information stream ("\x05SummaryInformation").
bool has_SummaryInformation(const char16_t* path);

}  // namespace pixelon

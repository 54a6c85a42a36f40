// The plain-text person import: one record of fixed lines per person, read through the text loader.
#pragma once

#include <memory>
#include <string>

class CFamilyTree;
class CPerson;
class CTextBuffer;

class CTextImport {
public:
    CTextImport();
    ~CTextImport();
    // Loads the file when the flag is set; false without text.
    bool open(const char16_t* path, bool load);
    const char16_t* get_SourceName() const;
    // The next line that is not a comment; null at the end of the text.
    const char16_t* read_Field();

private:
    // null before open
    std::unique_ptr<CTextBuffer> loader_;
    std::u16string sourceName_;
};

// Reads one person record into a new person of the tree; false, with a null person, at the end of the
// records.
bool read_TextPerson(CTextImport& import, CFamilyTree* tree, CPerson** person);

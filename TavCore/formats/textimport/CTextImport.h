// The plain-text person import: one record of fixed lines per person, read through the text loader.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/win/types.h"

namespace core {
class CFamilyTree;
class CPerson;
}  // namespace core
class CTextBuffer;

// The numbers of a read person's parents, kept until the persons are linked.
struct TextParents {
    LONG father = 0;
    LONG mother = 0;
};

class CTextImport {
public:
    CTextImport();
    ~CTextImport();
    CTextImport(const CTextImport&) = delete;
    CTextImport& operator=(const CTextImport&) = delete;

    // Drops any loaded text; with the flag set loads the file. False without text.
    bool open(const char16_t* path, bool load);
    // The file name of the opened path: the text after its last slash or backslash.
    const char16_t* get_SourceName() const;
    // The next line that is not a comment; null at the end of the text.
    const char16_t* read_Field();
    // Characters consumed and in all; 0 before open.
    std::size_t get_Position() const;
    std::size_t get_Length() const;

    void set_Parents(const core::CPerson* person, TextParents parents);
    // Zero numbers for a person read without them.
    TextParents get_Parents(const core::CPerson* person) const;
    void forget(const core::CPerson* person) { parents_.erase(person); }

private:
    // null before open
    std::unique_ptr<CTextBuffer> loader_;
    std::u16string sourceName_;
    std::unordered_map<const core::CPerson*, TextParents> parents_;
};

// Reads one person record into a new person of the tree (not yet in its list); false, with a null person, at
// the end of the records.
bool read_TextPerson(CTextImport& import, core::CFamilyTree* tree, core::CPerson** person);

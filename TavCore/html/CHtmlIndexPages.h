// The pages of one index: a frameset with a bar of initial letters, one page of entries per letter and a bar
// of links to the other indices. A letter page is named by the letter's whole code, so that letters beyond
// one byte never share (and overwrite) another letter's page.
#pragma once

#include <memory>
#include <string>

#include "platform/win/types.h"

namespace core {

class CHtmlProject;
class CHtmlWriter;
class CIndex;
class CPerson;
template <class Text>
class CPersonLineCache;

// The person references of index pages (a link with number and name, and a line break), each written once and
// then copied: every letter page lies in the same folder, so a reference reads the same on each.
using CIndexReferences = CPersonLineCache<std::string>;

// "index/idx%02d.html".
std::u16string index_FramesetPath(LONG kind);
// The letter page of the index that lists an entry of this sort key.
std::u16string index_EntryPagePath(LONG kind, const char16_t* sortKey);

class CHtmlIndexPages {
public:
    // The references may be shared by the indices of one export; without them the pages keep their own.
    CHtmlIndexPages(const CIndex& index, LONG kind, CHtmlProject& project,
                    CIndexReferences* references = nullptr);
    ~CHtmlIndexPages();

    bool WriteIndexPages();
    // The letter page of a letter code; the empty page for 0.
    std::u16string LetterPagePath(char16_t letter) const;

private:
    void write_EmptyPage();
    void write_Reference(CHtmlWriter& page, CPerson* person);

    const CIndex& index_;
    LONG kind_;
    CHtmlProject& project_;
    std::u16string base_;
    std::u16string name_;
    std::unique_ptr<CIndexReferences> ownReferences_;
    CIndexReferences* references_;
};

}  // namespace core

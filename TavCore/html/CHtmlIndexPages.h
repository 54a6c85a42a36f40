// The pages of one index: a frameset with a bar of initial letters, one page of entries per letter and a bar
// of links to the other indices. A letter page is named by the letter's whole code, so that letters beyond
// one byte never share (and overwrite) another letter's page.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace core {

class CHtmlProject;
class CIndex;

// "index/idx%02d.html".
std::u16string index_FramesetPath(LONG kind);

class CHtmlIndexPages {
public:
    CHtmlIndexPages(const CIndex& index, LONG kind, CHtmlProject& project);

    bool WriteIndexPages();
    // The letter page of a letter code; the empty page for 0.
    std::u16string LetterPagePath(char16_t letter) const;

private:
    void write_EmptyPage();

    const CIndex& index_;
    LONG kind_;
    CHtmlProject& project_;
    std::u16string base_;
    std::u16string name_;
};

}  // namespace core

/*
 * Walks a name text word by word: start first, then next while has_More holds. Between calls the
 * position rests on a word's first character or on the end. The text is read in place, so it must
 * outlive the walk and the words taken from it.
 */
#include "TavCore/search/index/CNameWords.h"

namespace core {

bool CNameWords::is_Separator(char16_t c) {
    return c == u' ' || c == u';' || c == u',' || c == u'\t' || marker_Of(c) != 0;
}

int CNameWords::marker_Of(char16_t c) {
    switch (c) {
        case u'*':
            return 1;
        case u'+':
            return 2;
        case u'?':
            return 3;
        case u'!':
            return 4;
        default:
            return 0;
    }
}

void CNameWords::skip_Separators() {
    while (text_[position_] != u'\0' && is_Separator(text_[position_]))
        ++position_;
}

void CNameWords::start(const char16_t* text) {
    text_ = text ? text : u"";
    wordStart_ = wordEnd_ = position_ = 0;
    marker_ = 0;
    skip_Separators();
}

void CNameWords::next() {
    if (!has_More()) return;
    // In "A+B" the second word starts at 2, so index 1 gives marker 2.
    marker_ = position_ > 0 ? marker_Of(text_[position_ - 1]) : 0;
    wordStart_ = position_;
    while (text_[position_] != u'\0' && !is_Separator(text_[position_]))
        ++position_;
    wordEnd_ = position_;
    skip_Separators();
}

}  // namespace core

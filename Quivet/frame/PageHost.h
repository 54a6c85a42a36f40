// What a document page needs of the frame that holds it: the notebook its page goes into and the caption
// that names the active document.
#pragma once

#include <wx/string.h>

class wxBookCtrlBase;

namespace quivet {

class PageHost {
public:
    virtual wxBookCtrlBase* page_Book() const = 0;
    // The caption: the active document's title before the program's name (the name alone for none).
    virtual void show_DocumentTitle(const wxString& title) = 0;

protected:
    ~PageHost() = default;
};

}  // namespace quivet

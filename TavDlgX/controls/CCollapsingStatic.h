// A placeholder label of the dialogs: the first time it is resized or the focus moves to or from it, it
// drops its text and takes no room any more.
#pragma once

#include <wx/stattext.h>

class CCollapsingStatic : public wxStaticText {
public:
    CCollapsingStatic(wxWindow* parent, int id, const wxString& text);

    bool is_Collapsed() const { return collapsed_; }

private:
    void collapse();

    bool collapsed_ = false;
};

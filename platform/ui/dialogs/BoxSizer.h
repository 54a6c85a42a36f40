// A wxStaticBoxSizer that frames a group box belonging to the dialog: the box is a template control, so
// replacing the layout must not delete it (wxStaticBoxSizer deletes its box otherwise).
#pragma once

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace ui {

class BoxSizer : public wxStaticBoxSizer {
public:
    BoxSizer(wxStaticBox* box, int orient) : wxStaticBoxSizer(box, orient) {}
    ~BoxSizer() override {
        if (m_staticBox) m_staticBox->SetContainingSizer(nullptr);
        m_staticBox = nullptr;
    }
};

}  // namespace ui

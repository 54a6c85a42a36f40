// The library's splitter window: the toolkit's splitter with a flat one-colour border and no active pane.
#pragma once

#include "TavControls/ControlWindow.h"
#include "platform/win/export.h"

class wxSplitterWindow;

class TAV_EXPORT CTavSplitterWnd : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavSplitterWnd)
public:
    CTavSplitterWnd();
    ~CTavSplitterWnd() override;

    bool Create(wxWindow* parent, int id, const RECT& rect);
    // Divides the window between two of its children, side by side (or one over the other); false unless
    // both panes are children of the splitter.
    bool Split(wxWindow* first, wxWindow* second, bool sideBySide, int position);
    // Never a pane; the row and column are left as they are.
    wxWindow* GetActivePane(int* row = nullptr, int* column = nullptr) const;
    wxSplitterWindow* control() const;
};

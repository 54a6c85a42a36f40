/*
 * Wraps a wxSplitterWindow. Create makes the window and hands it to the base class through take;
 * Split and control() then work on that window, so Create has to succeed before a split can.
 */
#include "TavControls/SplitterWnd.h"

#include <wx/splitter.h>

#include "platform/resources/dialogs.h"
#include "platform/ui/WxIds.h"

TAV_IMPLEMENT_DYNAMIC(CTavSplitterWnd, CTavWnd)

CTavSplitterWnd::CTavSplitterWnd() = default;
CTavSplitterWnd::~CTavSplitterWnd() = default;

bool CTavSplitterWnd::Create(wxWindow* parent, int id, const RECT& rect) {
    auto* splitter = new wxSplitterWindow();
    // A plain frame of one colour instead of a sunken edge.
    const bool made = splitter->Create(parent, ui::WxIds::to_Wx(id), wxPoint(rect.left, rect.top),
                                       wxSize(rect.right - rect.left, rect.bottom - rect.top),
                                       wxSP_LIVE_UPDATE | wxSP_NOBORDER | wxBORDER_SIMPLE);
    ui::WindowInfo info;
    info.id = id;
    info.className = u"CTavSplitterWnd";
    info.style = WS_CHILD | WS_VISIBLE;
    if (!take(splitter, made, info)) return false;
    // Keeps each pane at least 20 pixels wide or high; with a minimum above zero, dragging the
    // sash to the edge does not unsplit the window either.
    splitter->SetMinimumPaneSize(20);
    return true;
}

bool CTavSplitterWnd::Split(wxWindow* first, wxWindow* second, bool sideBySide, int position) {
    wxSplitterWindow* splitter = control();
    // A null splitter means Create has not succeeded.
    if (!splitter || !first || !second || first->GetParent() != splitter || second->GetParent() != splitter) {
        return false;
    }
    // wx reads a positive position as the first pane's size, a negative one as the second's, and 0
    // as the middle.
    return sideBySide ? splitter->SplitVertically(first, second, position)
                      : splitter->SplitHorizontally(first, second, position);
}

wxWindow* CTavSplitterWnd::GetActivePane(int*, int*) const {
    return nullptr;
}

wxSplitterWindow* CTavSplitterWnd::control() const {
    return static_cast<wxSplitterWindow*>(wx());
}

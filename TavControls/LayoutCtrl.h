// The base window of composite controls: its children are laid out by panes (border 5) whenever it is
// resized, it reports its minimum and maximum size, passes notifications to its owner and answers
// "Panelnub:ControlQI" with the component identity of the object it presents, so that the dialog library
// talks to it as to a hosted dialog.
#pragma once

#include <optional>

#include "TavControls/ControlWindow.h"
#include "platform/com/unknown.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/messages.h"
#include "platform/win/export.h"

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

namespace controls {

// The border the root pane keeps free, each way.
inline constexpr int kLayoutBorder = 5;

// Fills the tracking sizes from the root pane's minimum and maximum (-1: no limit, the incoming values
// stay), the window's non-client extra size and the border.
TAV_EXPORT void apply_MinMax(MINMAXINFO& info, SIZE rootMin, SIZE rootMax, SIZE nonClient, SIZE border);

}  // namespace controls

class TAV_EXPORT CLayoutCtrl : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CLayoutCtrl)
public:
    CLayoutCtrl();
    ~CLayoutCtrl() override;

    // The control's own window (a panel), without a layout yet.
    bool CreateControl(wxWindow* parent, int id, const RECT& rect, DWORD style);

    // What the control's root pane needs, with its border and the window's frame; left alone without a root
    // pane or an empty client area.
    void GetMinMaxInfo(MINMAXINFO& info) const;
    // The "Panelnub:ControlQI" answer: the identity's interface, or E_FAIL in the request for none.
    LRESULT OnControlQI(WPARAM w, LPARAM l);
    // Notifies the owner (the parent when none is set) as WM_NOTIFY from this control; 0 without a window.
    LRESULT SendMessageToParent(int code, NMHDR& header) const;
    void SetOwner(HWND owner) { owner_ = owner; }

    // How often the children were laid out (tests).
    int get_LayoutCount() const { return layouts_; }
    bool has_Layout() const { return root_.has_value(); }

protected:
    // The identity of the presented object; none here.
    virtual IUnknown* GetTavUnknown() { return nullptr; }
    // Builds the children's layout from the root pane; false when a child is missing.
    bool set_Layout(const ui::Pane& root);
    void OnDestroy() override;

private:
    void on_Size(int width, int height);

    std::optional<ui::Pane> root_;
    HWND owner_ = nullptr;
    int layouts_ = 0;
};

// A layout control that deletes itself once its window is gone; made with new, deleted by nobody else.
class TAV_EXPORT CHeapLayoutCtrl : public CLayoutCtrl {
    TAV_DECLARE_DYNAMIC(CHeapLayoutCtrl)
protected:
    void OnDestroy() override;
};

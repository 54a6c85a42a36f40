// A dialog bar of the main frame: a docking pane that hosts, in one Panelnub control (id 8538) over its
// whole area, the dialog library's dialog of the bar's kind. The bar carries the edit-dialog part, with the
// control as its sub-dialog, so the hosted dialog's state and events travel as in every edit dialog. The
// frame reaches the hosted dialog through the control; a kind without a dialog leaves the control empty.
// The frame docks the bar's scrolling pane: the bar keeps the size its dialog wants, and a dock with less
// room scrolls it.
#pragma once

#include <wx/colour.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include "Quivet/views/CDialogHost.h"
#include "model/IPanelnubBackground.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComPtr.h"

namespace quivet {

class CPanelnubBar : public com::AddFaces<CDialogHost, IPanelnubBackground> {
public:
    // `kind`: the dialog library's kind (negative: the control stays empty for others to fill); `titleId`:
    // the text the bar is titled with when the hosted dialog names no id of its own.
    CPanelnubBar(int kind, int titleId, IUnknown* services);
    ~CPanelnubBar() override;

    // Makes the scrolling pane inside the parent, the bar in it and the dialog of the kind in its control;
    // false when the bar or the control cannot be made.
    bool create_Bar(HWND parent);
    // The window the frame docks: it scrolls the bar when it is smaller than the bar wants.
    wxScrolledWindow* pane() const { return pane_.get(); }

    int kind() const { return kind_; }
    int title_Id() const { return titleId_; }
    // The hosted dialog as the control hands it out (null for a kind without a dialog).
    IUnknown* hosted() const { return hosted_.Get(); }
    HWND control() const { return GetDlgItem(8538); }
    // The title: set once, from the hosted dialog's id or the kind.
    const wxString& title() const { return title_; }
    bool is_Titled() const { return titled_; }
    // The size the hosted dialog wants (asked anew), which the bar and its control keep as their least;
    // for an empty control, which keeps no least, the bar's border alone.
    wxSize fit_Dialog();
    // The shown hosted dialog wants another size than when it was last fitted (its contents changed).
    bool wants_Fitting() const;
    // The colour children that ask for their background get.
    void set_Face(const wxColour& face);

    // The edit-dialog part: every bar shows help 8845 and hands on no menu. The bar also answers the
    // background its control asks for.
    const char16_t* get_ClassKeyText() const override { return u"DialogBar"; }
    HRESULT get_DialogId(int* out) override;

    // Fills the region with the face colour while the bar's window exists.
    HRESULT erase(HDC dc, HWND window, HRGN region) override;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void on_Size(wxSizeEvent& event);
    void set_Title();
    // The hosted dialog's window inside the control; null for an empty control.
    wxWindow* hosted_Window() const;

    int kind_;
    int titleId_;
    ComPtr<IUnknown> services_;
    ComPtr<IUnknown> hosted_;
    wxWeakRef<wxScrolledWindow> pane_;  // owned by its parent window
    wxString title_;
    wxColour face_;
    wxSize measured_;  // the hosted dialog's best size when last fitted
    bool titled_ = false;
};

}  // namespace quivet

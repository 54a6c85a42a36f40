/*
 * Shows one document at a time through a CDocumentViewer that the panel owns. open_File makes a
 * viewer and set_Viewer swaps it in; the paint handler draws whatever viewer_ holds at that
 * moment, and OnDestroy drops it before the base class cleans up.
 */
#include "TavDlgX/notes/CViewerDlg.h"

#include <wx/window.h>

#include "platform/ui/paint/PaintDC.h"

namespace {

constexpr char16_t kStartFile[] = u"/temp/index.html";

}  // namespace

CViewerDlg::CViewerDlg(IUnknown* context) : CEditDlg(kViewerTemplate, context, nullptr) {}

CViewerDlg::~CViewerDlg() = default;

HRESULT CViewerDlg::clear_Viewer() {
    viewer_.reset();
    return S_OK;
}

HRESULT CViewerDlg::set_Viewer(const char16_t* path, std::unique_ptr<CDocumentViewer> viewer) {
    // Tested before the clear, so a null viewer leaves the present one in place.
    if (!viewer) return E_FAIL;
    clear_Viewer();
    viewer_ = std::move(viewer);
    const HRESULT hr = viewer_->open(path);
    if (FAILED(hr)) clear_Viewer();
    if (IsWindow()) wx()->Refresh();
    return hr;
}

HRESULT CViewerDlg::open_File(const char16_t* path) {
    clear_Viewer();
    return set_Viewer(path, std::make_unique<CDocumentViewer>());
}

bool CViewerDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    wx()->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        ui::PaintDC dc(wx());
        if (!viewer_ || !dc.IsOk()) return;
        const wxSize size = wx()->GetClientSize();
        viewer_->draw(dc, RECT{0, 0, size.x, size.y});
    });
    // With a document shown the background is the viewer's; without one the panel's own.
    wx()->Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent& event) {
        // Skip passes the event on to default erasing, which would otherwise wipe the area under a
        // shown document.
        if (!viewer_) event.Skip();
    });
    OnInit({});
    open_File(kStartFile);
    return true;
}

void CViewerDlg::OnDestroy() {
    clear_Viewer();
    CEditDlg::OnDestroy();
}

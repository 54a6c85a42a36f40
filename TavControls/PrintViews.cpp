/*
 * Ties a poster view to a printer and to a tiled picture: a printer change or a new picture copies
 * the paper into the picture's layout, and a press on a tile goes to the parent window as a
 * notification. A second view keeps the page interface of the picture it shows. Both let the base
 * class show a picture first and then query it for the interface they need. The printer's advise
 * starts in Create and is cleared when the window is destroyed and again in the destructor.
 */
#include "TavControls/PrintViews.h"

#include "TavControls/ControlsLog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxIds.h"

TAV_IMPLEMENT_DYNCREATE(CTavPrintTileCtrl, CTavPictureCtrl)
TAV_IMPLEMENT_DYNCREATE(CTavPrintPageCtrl, CTavPictureCtrl)

namespace controls {

void log_HandlerFailure(const char* handler, HRESULT hr, const char* file, int line) {
    tavlog::log_Failure(controls_Logger(), CLogContext(handler, file, line), hr);
}

// An HRESULT thrown by Clear ends here as a log entry, because a destructor calls this and an
// exception leaving a destructor ends the program.
void clear_Connections(COutConnections& connections, const char* handler) {
    try {
        connections.Clear();
    } catch (HRESULT hr) {
        log_HandlerFailure(handler, hr);
    }
}

}  // namespace controls

CTavPrintTileCtrl::CTavPrintTileCtrl()
    : printerSink_([this] {
          if (HRESULT hr = SyncLayout(); FAILED(hr))
              controls::log_HandlerFailure("CTavPrintTileCtrl::OnChanged", hr);
      }) {}

CTavPrintTileCtrl::~CTavPrintTileCtrl() {
    // The advise goes before the sink it names.
    controls::clear_Connections(connections_, "CTavPrintTileCtrl::~CTavPrintTileCtrl");
}

bool CTavPrintTileCtrl::Create(IPrintDevice* printer, wxWindow* parent, const RECT& rect, int id,
                               DWORD style) {
    printer_ = printer;
    // Advised before the window exists; if making the window then fails, the destructor still
    // removes the advise.
    if (printer_) connections_.Advise(printer_.Get(), printerSink_.unknown(), IID_IPropertyNotifySink);
    if (!CTavPictureCtrl::Create(parent, rect, id, style)) return false;
    // Runs before the picture control's own press handling, which follows in every case.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        on_Click(event.GetPosition());
        event.Skip();
    });
    on_message(controls::kGetTiledPicture, [this](WPARAM, LPARAM l) -> LRESULT {
        if (auto** out = reinterpret_cast<ITiledPicture**>(l)) {
            *out = tiled_.Get();
            // The caller receives its own reference and must release it, or gets null when no
            // tiled picture is held.
            if (*out) (*out)->AddRef();
        }
        return 0;
    });
    return true;
}

HRESULT CTavPrintTileCtrl::SetPicture(IPicture* picture, DWORD flags, bool redraw) {
    HRESULT hr = CTavPictureCtrl::SetPicture(picture, flags, redraw);
    if (FAILED(hr)) return hr;
    // Dropped before the query, so that after a failed query clicks and layout syncs do nothing
    // instead of reaching the previous picture.
    tiled_.Reset();
    if (!picture) return S_OK;
    if (FAILED(hr = picture->QueryInterface(IID_PPV_ARGS(&tiled_)))) return hr;
    return SyncLayout();
}

HRESULT CTavPrintTileCtrl::SyncLayout() {
    if (!tiled_ || !printer_) return S_OK;
    PrintableArea area{};
    HRESULT hr = printer_->get_PrintableArea(&area);
    if (FAILED(hr)) return hr;
    TileLayout layout;
    // set_Layout takes the whole structure, so the current one is read first and the fields not
    // replaced below go back unchanged.
    if (FAILED(hr = tiled_->get_Layout(&layout))) return hr;
    layout.paperWidth = area.paperWidth;
    layout.paperHeight = area.paperHeight;
    layout.printableLeft = area.left;
    layout.printableTop = area.top;
    layout.printableWidth = area.width;
    layout.printableHeight = area.height;
    return tiled_->set_Layout(&layout);
}

int CTavPrintTileCtrl::GetDragMode(bool, const wxPoint&, int) {
    return 3;
}

void CTavPrintTileCtrl::on_Click(const wxPoint& point) {
    if (!tiled_ || !has_Picture()) return;
    const POINT at = to_Picture(point);
    LONG column = -1, row = -1;
    if (FAILED(tiled_->hit_Test(&column, &row, at.x, at.y))) return;
    ComPtr<IPictureTransform> page;
    if (FAILED(tiled_->get_Tile(&page, column, row)) || !page) return;
    controls::PageClicked clicked{};
    clicked.hdr.hwndFrom = hwnd();
    clicked.hdr.idFrom = static_cast<UINT_PTR>(ui::WxIds::to_Control(wx()->GetId()));
    clicked.hdr.code = controls::kPageClicked;
    clicked.page = page.Get();
    clicked.column = column;
    clicked.row = row;
    // Must be sent, not posted: the notification lends the pointer held by the local `page`, which
    // is released on return.
    ui::SendMessage(ui::GetParent(hwnd()), WM_NOTIFY, clicked.hdr.idFrom, reinterpret_cast<LPARAM>(&clicked));
}

void CTavPrintTileCtrl::OnDestroy() {
    controls::clear_Connections(connections_, "CTavPrintTileCtrl::OnDestroy");
    CTavPictureCtrl::OnDestroy();
}

CTavPrintPageCtrl::CTavPrintPageCtrl() = default;
CTavPrintPageCtrl::~CTavPrintPageCtrl() = default;

HRESULT CTavPrintPageCtrl::SetPicture(IPicture* picture, DWORD flags, bool redraw) {
    HRESULT hr = CTavPictureCtrl::SetPicture(picture, flags, redraw);
    if (FAILED(hr)) return hr;
    page_.Reset();
    if (!picture) return S_OK;
    return picture->QueryInterface(IID_PPV_ARGS(&page_));
}

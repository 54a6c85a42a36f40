// The two picture views of the print setup: the poster view shows the whole tiled picture, keeps its paper
// and printable area those of the printer and reports a click on a page to its parent; the page view shows
// the one selected page inside a zoom control.
#pragma once

#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/printing/IPrintDevice.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavControls/ChangeSink.h"
#include "TavControls/PictureCtrl.h"

namespace controls {

inline constexpr UINT kPageClicked = 0x402;
inline constexpr UINT kGetTiledPicture = 0x0400 + 6;  // WM_USER + 6

// The poster view's page notification; the page is valid during the notification only.
struct PageClicked {
    NMHDR hdr;
    IPictureTransform* page;
    LONG column;
    LONG row;
};

// A failure of a window message or change handler, logged as the handler's, never passed to the toolkit.
void log_HandlerFailure(const char* handler, HRESULT hr, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE());
// Removes every advise; a failure is logged as the handler's.
void clear_Connections(COutConnections& connections, const char* handler);

}  // namespace controls

class CTavPrintTileCtrl : public CTavPictureCtrl {
    TAV_DECLARE_DYNCREATE(CTavPrintTileCtrl)
public:
    CTavPrintTileCtrl();
    ~CTavPrintTileCtrl() override;

    // Keeps the printer and hears its changes; false when the window cannot be made.
    bool Create(IPrintDevice* printer, wxWindow* parent, const RECT& rect, int id, DWORD style);

    // Shows the picture, then takes its tiled face and gives it the printer's paper; a picture without the
    // tiled face fails with that code and stays shown.
    HRESULT SetPicture(IPicture* picture, DWORD flags, bool redraw) override;
    // Neither pans nor selects.
    int GetDragMode(bool control, const wxPoint& point, int button) override;

    // The printer's paper and printable area into the tiled picture's layout (its margins stay).
    HRESULT SyncLayout();
    ITiledPicture* get_TiledPicture() const { return tiled_.Get(); }

protected:
    void OnDestroy() override;

private:
    void on_Click(const wxPoint& point);

    ComPtr<IPrintDevice> printer_;
    COutConnections connections_;
    ComPtr<ITiledPicture> tiled_;
    controls::CChangeSink printerSink_;
};

class CTavPrintPageCtrl : public CTavPictureCtrl {
    TAV_DECLARE_DYNCREATE(CTavPrintPageCtrl)
public:
    CTavPrintPageCtrl();
    ~CTavPrintPageCtrl() override;

    // Shows the picture and keeps its page face; a picture without it fails with that code.
    HRESULT SetPicture(IPicture* picture, DWORD flags, bool redraw) override;
    IPictureTransform* get_Page() const { return page_.Get(); }

private:
    ComPtr<IPictureTransform> page_;
};

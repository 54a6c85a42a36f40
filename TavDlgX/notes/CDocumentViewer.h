// A document file shown as an embedded object, scaled to fit with its proportions kept, on a hatched
// background. Which documents show their content depends on the servers the platform has.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/olepackage.h"
#include "platform/win/types.h"

// The place of an item of the extent in the rectangle: the full height, or the full width when the full
// height would be too wide, centred. The whole rectangle for an empty extent.
RECT fit_Item(const RECT& target, SIZE extent);

class CDocumentViewer {
public:
    CDocumentViewer();
    virtual ~CDocumentViewer();
    CDocumentViewer(const CDocumentViewer&) = delete;
    CDocumentViewer& operator=(const CDocumentViewer&) = delete;

    // Replaces the item by one made from the file; the creation's result.
    virtual HRESULT open(const char16_t* path);
    // Off screen: the item fitted into the rectangle, the margins hatched, the item framed. E_FAIL without an
    // item or when it could not draw itself.
    virtual HRESULT draw(HDC dc, const RECT& rect);

    bool has_Item() const { return item_ != nullptr; }
    SIZE extent() const { return extent_; }

private:
    ComPtr<IOleObject> item_;
    SIZE extent_{};
    DWORD aspect_ = DVASPECT_CONTENT;
    // The icon registered for the item's type; none is registered on this platform.
    HICON icon_ = nullptr;
    HBRUSH background_ = nullptr;
};

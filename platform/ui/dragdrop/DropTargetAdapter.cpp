#include "platform/ui/dragdrop/DropTargetAdapter.h"

#include <wx/dataobj.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/win/registered_names.h"

namespace ui {

namespace {

constexpr DWORD kMkLeft = 0x0001, kMkRight = 0x0002, kMkShift = 0x0004, kMkControl = 0x0008,
                kMkMiddle = 0x0010;
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064L);

// A drag of the toolkit as data: it offers the formats that the drag matched.
class CToolkitData final : public com::ComObject<IDataObject> {
public:
    explicit CToolkitData(std::vector<CLIPFORMAT> offered) : offered_(std::move(offered)) {}
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        for (CLIPFORMAT offered : offered_)
            if (offered == format->cfFormat) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IUnknown**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IUnknown**) override { return E_NOTIMPL; }

private:
    std::vector<CLIPFORMAT> offered_;
};

}  // namespace

wxDataFormat toolkit_Format(CLIPFORMAT format) {
    char16_t name[256] = {};
    if (GetClipboardFormatNameW(format, name, 256) <= 0) return wxDataFormat();
    return wxDataFormat(wxString::FromUTF8(text::to_Utf8(name)));
}

DWORD drag_Keys() {
    const wxMouseState state = wxGetMouseState();
    DWORD keys = 0;
    if (state.LeftIsDown()) keys |= kMkLeft;
    if (state.RightIsDown()) keys |= kMkRight;
    if (state.MiddleIsDown()) keys |= kMkMiddle;
    if (state.ShiftDown()) keys |= kMkShift;
    if (state.ControlDown()) keys |= kMkControl;
    return keys;
}

wxDragResult drag_Result(DWORD effect) {
    if (effect & DROPEFFECT_MOVE) return wxDragMove;
    if (effect & DROPEFFECT_COPY) return wxDragCopy;
    if (effect & DROPEFFECT_LINK) return wxDragLink;
    return wxDragNone;
}

DropTargetAdapter::DropTargetAdapter(HWND window, const std::vector<CLIPFORMAT>& formats)
    : window_(window), formats_(formats) {
    auto* all = new wxDataObjectComposite;
    for (CLIPFORMAT format : formats_) {
        const wxDataFormat named = toolkit_Format(format);
        if (named.GetType() != wxDF_INVALID) all->Add(new wxCustomDataObject(named));
    }
    SetDataObject(all);
}

ComPtr<IDropTarget> DropTargetAdapter::target() const {
    ComPtr<IDropTarget> target;
    if (GetDropTarget(window_, &target) != S_OK) return nullptr;
    return target;
}

POINTL DropTargetAdapter::screen_Point(wxCoord x, wxCoord y) const {
    wxWindow* window = window_Of(window_);
    const wxPoint at = window ? window->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
    return POINTL{at.x, at.y};
}

ComPtr<IDataObject> DropTargetAdapter::offered_Data() {
    std::vector<CLIPFORMAT> offered;
    const wxDataFormat matched = GetMatchingPair();
    for (CLIPFORMAT format : formats_)
        if (matched.GetType() != wxDF_INVALID && toolkit_Format(format) == matched) offered.push_back(format);
    return com::make_object<CToolkitData>(std::move(offered));
}

DWORD DropTargetAdapter::enter(IDataObject* data, DWORD keys, POINTL point) {
    effect_ = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    ComPtr<IDropTarget> drop = target();
    if (!drop || FAILED(drop->DragEnter(data, keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
    return effect_;
}

DWORD DropTargetAdapter::over(DWORD keys, POINTL point) {
    ComPtr<IDropTarget> drop = target();
    if (!drop || FAILED(drop->DragOver(keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
    return effect_;
}

void DropTargetAdapter::leave() {
    if (ComPtr<IDropTarget> drop = target()) drop->DragLeave();
    effect_ = DROPEFFECT_NONE;
}

DWORD DropTargetAdapter::drop(IDataObject* data, DWORD keys, POINTL point, HRESULT* result) {
    DWORD effect = effect_;
    ComPtr<IDropTarget> drop = target();
    HRESULT hr = drop ? drop->Drop(data, keys, point, &effect) : DRAGDROP_E_NOTREGISTERED;
    if (FAILED(hr)) effect = DROPEFFECT_NONE;
    if (result) *result = hr;
    effect_ = DROPEFFECT_NONE;
    return effect;
}

wxDragResult DropTargetAdapter::OnEnter(wxCoord x, wxCoord y, wxDragResult) {
    return drag_Result(enter(offered_Data().Get(), drag_Keys(), screen_Point(x, y)));
}

wxDragResult DropTargetAdapter::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    return drag_Result(over(drag_Keys(), screen_Point(x, y)));
}

void DropTargetAdapter::OnLeave() {
    leave();
}

bool DropTargetAdapter::OnDrop(wxCoord, wxCoord) {
    return effect_ != DROPEFFECT_NONE;
}

wxDragResult DropTargetAdapter::OnData(wxCoord x, wxCoord y, wxDragResult) {
    if (!GetData()) return wxDragNone;
    return drag_Result(drop(offered_Data().Get(), drag_Keys(), screen_Point(x, y)));
}

bool accept_Drops(HWND window, const std::vector<CLIPFORMAT>& formats) {
    wxWindow* target = window_Of(window);
    if (!target) return false;
    target->SetDropTarget(new DropTargetAdapter(window, formats));
    return true;
}

}  // namespace ui

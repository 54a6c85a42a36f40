/*
 * Gives filters their picture index for a tree, with every bitmap brought to 16 × 16 before it
 * enters the list. The constructor must fill index 0 first, because add_Object returns 0 for an
 * object without an icon id.
 */
#include "plugins/TavPlugins/dialogs/FilterImageList.h"

#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"

namespace plugins {

namespace {

constexpr int kSize = 16;

wxBitmap fitted(const wxBitmap& bitmap) {
    if (bitmap.GetWidth() == kSize && bitmap.GetHeight() == kSize) return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(kSize, kSize, wxIMAGE_QUALITY_HIGH));
}

}  // namespace

CFilterImageList::CFilterImageList() : images_(std::make_unique<wxImageList>(kSize, kSize, true)) {
    const wxBitmapBundle icon = ui::LoadIcon(win::this_Module(), kDefaultIcon, kSize);
    wxBitmap bitmap = icon.IsOk() ? icon.GetBitmap(wxSize(kSize, kSize)) : wxBitmap();
    // A blank picture stands in when the icon can't be loaded, so that index 0 is still taken and
    // no filter's icon lands there.
    if (!bitmap.IsOk()) bitmap = wxBitmap(kSize, kSize, 32);
    images_->Add(fitted(bitmap));
}

CFilterImageList::~CFilterImageList() = default;

int CFilterImageList::add_Object(IUnknown* object) {
    ComPtr<IIconSource> source;
    LONG id = 0;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&source))) || !source ||
        FAILED(source->get_IconId(&id)))
        return 0;
    if (auto known = indices_.find(id); known != indices_.end()) return known->second;
    HICON icon = nullptr;
    int index = -1;
    if (SUCCEEDED(source->get_Icon(&icon)) && icon)
        if (const wxBitmap bitmap = ui::to_Bitmap(icon); bitmap.IsOk()) index = images_->Add(fitted(bitmap));
    // A failed icon is kept as -1 too: a second object with the same id gets -1 from the map, and
    // its source is not asked for an icon.
    indices_[id] = index;
    return index;
}

}  // namespace plugins

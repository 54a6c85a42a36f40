#include "TavDlgX/lists/CTavImageList.h"

#include <wx/settings.h>

#include "model/IIconSource.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/paint/Convert.h"

CTavImageList::CTavImageList(int size) : images_(std::make_unique<wxImageList>(size, size, true)) {}

CTavImageList CTavImageList::create_Small(wxWindow* window) {
    const int size = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X, window);
    return CTavImageList(size > 0 ? size : 16);
}

CTavImageList CTavImageList::create_Large(wxWindow* window) {
    const int size = wxSystemSettings::GetMetric(wxSYS_ICON_X, window);
    return CTavImageList(size > 0 ? size : 32);
}

int CTavImageList::add_Icon(IUnknown* source) {
    ComPtr<IIconSource> icons;
    LONG id = 0;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&icons))) || !icons ||
        FAILED(icons->get_IconId(&id)))
        return -1;
    if (auto found = indices_.find(id); found != indices_.end()) return found->second;
    HICON icon = nullptr;
    int index = -1;
    if (SUCCEEDED(icons->get_Icon(&icon)) && icon) {
        const wxBitmap bitmap = ui::to_Bitmap(icon);
        if (bitmap.IsOk()) {
            const wxSize size = images_->GetSize();
            index = images_->Add(wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y)));
        }
    }
    indices_[id] = index;
    return index;
}

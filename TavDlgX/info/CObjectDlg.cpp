/*
 * Fills a flat tree with the objects of a source and shows how many there are. set_Objects finds
 * the source and calls fill, which collects the objects, rebuilds the tree and then replaces
 * objects_. The tree items carry bare pointers while objects_ holds the references, so items have
 * to go before the references they point at. The same order is kept when the window is destroyed.
 */
#include "TavDlgX/info/CObjectDlg.h"

#include <wx/treectrl.h>
#include <wx/wupdlock.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "model/IIconSource.h"
#include "model/IObjectList.h"
#include "platform/com/IObjectInfo.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr UINT kCountText = 4354;

// The tree item's object; the pane's list holds the reference.
class CObjectItem final : public wxTreeItemData {
public:
    // No reference is added here: an item must not outlive the entry of objects_ for its object.
    explicit CObjectItem(IUnknown* object) : object(object) {}
    IUnknown* object;
};

}  // namespace

CObjectDlg::CObjectDlg(IUnknown* context)
    : CEditDlg(kObjectListTemplate, context, nullptr), icons_(CTavImageList::create_Small()) {}

CObjectDlg::~CObjectDlg() = default;

wxTreeCtrl* CObjectDlg::tree() const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

// If the base class refuses the objects, the earlier source and list stay. An object without a
// source is no failure: fill then empties the tree and sets the number to 0. A failure of fill
// replaces the base result, and the controls are enabled or disabled in either case.
HRESULT CObjectDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        source_ = nullptr;
        source_.Attach(static_cast<IObjectSetSource*>(
            query_ObjectOrOther(com::iid_of<IObjectSetSource>, object, other)));
        const HRESULT filled = fill();
        if (FAILED(filled)) hr = filled;
    }
    update_Enabling();
    return hr;
}

// Works without a window too: the objects are still collected and kept, and only the tree and the
// count are left out. The result is that of get_Objects, so an item that cannot be fetched does
// not make it fail.
HRESULT CObjectDlg::fill() {
    wxTreeCtrl* view = tree();
    std::vector<ComPtr<IUnknown>> collected;
    HRESULT hr = S_OK;
    ComPtr<IObjectList> list;
    if (source_ && SUCCEEDED(hr = source_->get_Objects(&list)) && list) {
        LONG count = 0;
        list->get_Count(&count);
        // The list counts from 1. Items that fail or come back null are skipped, so for a list of
        // 5 with one such item the tree and the count show 4.
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            if (SUCCEEDED(list->get_Item(index, &item)) && item) collected.push_back(std::move(item));
        }
    }
    if (view) {
        // Holds back repainting until the block ends, so the tree does not flicker while it is
        // emptied and refilled.
        wxWindowUpdateLocker locked(view);
        view->DeleteAllItems();
        const wxTreeItemId root = view->AddRoot(wxString());
        for (const ComPtr<IUnknown>& object : collected) {
            const int image = item_Image(object.Get());
            // The same index serves the normal and the selected state, and -1 means no picture.
            // The tree takes ownership of the CObjectItem and deletes it with the item.
            view->AppendItem(root, ui::to_Wx(item_Text(object.Get())), image, image,
                             new CObjectItem(object.Get()));
        }
    }
    // The earlier objects go only now: the tree no longer points at them.
    objects_ = std::move(collected);
    if (IsWindow())
        if (auto* count = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kCount)))) {
            count->set_Text(
                ui::to_Wx(text::view(format_String(kCountText, static_cast<int>(objects_.size())))));
            // The new number may need more or less room, so the cached size is dropped before the
            // layout is computed again.
            count->InvalidateBestSize();
            wx()->Layout();
        }
    return hr;
}

std::u16string CObjectDlg::item_Text(IUnknown* object) const {
    ComPtr<IObjectInfo> info;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) && info)
        info->get_Caption(nullptr, &text);
    // The text is copied, so the result does not depend on info, which is released on return.
    return std::u16string(text::view(text));
}

int CObjectDlg::item_Image(IUnknown* object) {
    ComPtr<IIconSource> icon;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&icon))) || !icon) return -1;
    return icons_.add_Icon(icon.Get());
}

void CObjectDlg::update_Enabling() {
    enable_Controls(source_ != nullptr, {kTree, kCount, kMenuButton, kNote});
}

void CObjectDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
    // The count runs upwards in the narrow column under the menu button.
    builder.custom(kCount, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        auto* count = new CTavStatic(parent, id, ui::to_Wx(item.text), kBevelCenter);
        count->set_Vertical(true);
        return count;
    });
}

bool CObjectDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxTreeCtrl* view = tree()) {
        // One item per object at the top: the root stays hidden.
        view->SetWindowStyle(view->GetWindowStyle() | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
        // The tree only borrows the image list, which stays a member of the pane; OnDestroy has to
        // detach it.
        view->SetImageList(icons_.images());
    }
    ui::apply_Panes(wx(),
                    ui::vpane(5) << (ui::hpane(5) << ui::item(kTree, ui::grow)
                                                  << (ui::vpane(5) << ui::item(kMenuButton)
                                                                   << ui::item(kCount, ui::grow_v)))
                                 << ui::item(kNote, ui::grow_h),
                    5);
    OnInit({});
    update_Enabling();
    return true;
}

void CObjectDlg::OnDestroy() {
    // Items go first, while the tree still exists and their objects are still held; objects_ is
    // cleared after that, and the base class ends the window last.
    if (wxTreeCtrl* view = tree()) {
        view->DeleteAllItems();
        view->SetImageList(nullptr);
    }
    objects_.clear();
    CEditDlg::OnDestroy();
}

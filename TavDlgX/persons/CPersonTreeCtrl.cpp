#include "TavDlgX/persons/CPersonTreeCtrl.h"

#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IFamily.h"
#include "model/IIconSource.h"
#include "model/IPerson.h"
#include "model/ISortOrder.h"
#include "platform/gdi/icon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace tavdlgx {

namespace {

constexpr int kImageStrip = 8217;
constexpr int kImageWidth = 16;

LONG sex_Of(IPerson* person) {
    LONG sex = 0;
    if (!person || FAILED(person->get_Sex(&sex))) return 0;
    return sex;
}

// The family's event with the tag holds data.
bool has_Event(IFamily* family, const char16_t* tag) {
    ComPtr<IUnknown> found;
    if (FAILED(family->get_Event(tag, &found)) || !found) return false;
    if (ComPtr<IEvent2> death; SUCCEEDED(found.As(&death))) return death->is_Empty() != S_OK;
    // An event's is_Unknown is its emptiness test (the fixed events of a family exist empty too).
    ComPtr<IEvent> event;
    return SUCCEEDED(found.As(&event)) && event->is_Unknown() != S_OK;
}

wxString text_Of(IUnknown* object) {
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&named))) || FAILED(named->get_String(&text)) ||
        !text)
        return wxString();
    return ui::to_Wx(text);
}

}  // namespace

int person_Image(IPerson* person) {
    switch (sex_Of(person)) {
        case 1:
            return 2;
        case 2:
            return 0;
        default:
            return 13;
    }
}

int family_Image(IFamily* family, IPerson* partner) {
    // Rows: divorced, married, engaged, none; columns: partner male, female, other.
    static constexpr int kImages[4][3] = {{32, 30, 15}, {6, 4, 13}, {24, 22, 15}, {28, 26, 15}};
    int kind = 3;
    if (family) {
        if (has_Event(family, u"DIV"))
            kind = 0;
        else if (has_Event(family, u"MARR"))
            kind = 1;
        else if (has_Event(family, u"ENGA"))
            kind = 2;
    }
    const LONG sex = sex_Of(partner);
    return kImages[kind][sex == 1 ? 0 : sex == 2 ? 1 : 2];
}

CPersonTreeCtrl::CPersonTreeCtrl(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT |
                     wxTR_SINGLE | wxBORDER_THEME) {
    const std::vector<wxBitmap> images =
        ui::load_ImageStrip(win::this_Module(), kImageStrip, kImageWidth, RGB(255, 0, 255));
    auto* normal = new wxImageList(kImageWidth, kImageWidth, true, static_cast<int>(images.size()));
    for (const wxBitmap& image : images)
        normal->Add(image);
    AssignImageList(normal);
    states_ = new wxImageList(kImageWidth, kImageWidth, true);
    AssignStateImageList(states_);
    AddRoot(wxString());
}

CPersonTreeCtrl::Item* CPersonTreeCtrl::item_Data(const wxTreeItemId& item) const {
    return item.IsOk() ? dynamic_cast<Item*>(GetItemData(item)) : nullptr;
}

IUnknown* CPersonTreeCtrl::object_Of(const wxTreeItemId& item) const {
    Item* data = item_Data(item);
    return data ? data->object.Get() : nullptr;
}

// The generic tree measures an item again with a new device context on every change of its text, images or
// font: a new item gets its text and images in one step, and a kept one only the parts that changed.
wxTreeItemId CPersonTreeCtrl::append_Object(const wxTreeItemId& parent, IUnknown* object, bool person,
                                            bool bold) {
    const Look look = look_Of(object, person, parent);
    const wxTreeItemId item =
        object ? AppendItem(parent, look.text, look.image, look.image + 1, new Item(object, person))
               : AppendItem(parent, wxString(), -1, -1, new Item(object, person));
    if (bold) SetItemBold(item);
    if (!object) return item;
    if (look.children) SetItemHasChildren(item, true);
    if (showIcons_) SetItemState(item, look.state);
    return item;
}

void CPersonTreeCtrl::replace_Object(const wxTreeItemId& item, IUnknown* object) {
    if (Item* data = item_Data(item)) {
        data->object = object;
        data->person = true;
        data->expandedOnce = false;
    } else {
        SetItemData(item, new Item(object, true));
    }
    apply_Look(item);
}

IPerson* CPersonTreeCtrl::person_At(const wxTreeItemId& item) const {
    ComPtr<IPerson> person;
    IUnknown* object = item.IsOk() ? object_Of(item) : nullptr;
    // Persons belong to their tree; the pointer outlives this call.
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) ? person.Get() : nullptr;
}

CPersonTreeCtrl::Look CPersonTreeCtrl::look_Of(IUnknown* object, bool person, const wxTreeItemId& parent) {
    Look look;
    IUnknown* shown = object;
    ComPtr<IPerson> partner;
    if (person) {
        ComPtr<IPerson> self;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&self)))) {
            look.image = person_Image(self.Get());
            look.children = self->has_Families() == S_OK;
        }
    } else {
        ComPtr<IFamily> family;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family)))) {
            if (SUCCEEDED(family->get_Partner(person_At(parent), &partner)) && partner) shown = partner.Get();
            look.image = family_Image(family.Get(), partner.Get());
            look.children = family->has_Children() == S_OK;
        }
    }
    look.text = text_Of(shown);
    if (showIcons_) look.state = icon_Index(shown);
    return look;
}

void CPersonTreeCtrl::apply_Look(const wxTreeItemId& item) {
    Item* data = item_Data(item);
    if (!data || !data->object) return;
    const Look look = look_Of(data->object.Get(), data->person, GetItemParent(item));
    if (GetItemText(item) != look.text) SetItemText(item, look.text);
    if (GetItemImage(item, wxTreeItemIcon_Normal) != look.image)
        SetItemImage(item, look.image, wxTreeItemIcon_Normal);
    if (GetItemImage(item, wxTreeItemIcon_Selected) != look.image + 1)
        SetItemImage(item, look.image + 1, wxTreeItemIcon_Selected);
    if (ItemHasChildren(item) != look.children) SetItemHasChildren(item, look.children);
    if (showIcons_ && GetItemState(item) != look.state) SetItemState(item, look.state);
}

int CPersonTreeCtrl::icon_Index(IUnknown* object) {
    ComPtr<IIconSource> source;
    LONG id = 0;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&source))) || FAILED(source->get_IconId(&id)))
        return wxTREE_ITEMSTATE_NONE;
    if (const auto known = icons_.find(id); known != icons_.end()) return known->second;
    HICON icon = nullptr;
    int index = wxTREE_ITEMSTATE_NONE;
    if (SUCCEEDED(source->get_Icon(&icon)) && icon) {
        wxBitmap bitmap = ui::to_Bitmap(icon);
        DestroyIcon(icon);
        if (bitmap.IsOk()) {
            if (bitmap.GetWidth() != kImageWidth || bitmap.GetHeight() != kImageWidth)
                bitmap =
                    wxBitmap(bitmap.ConvertToImage().Scale(kImageWidth, kImageWidth, wxIMAGE_QUALITY_HIGH));
            index = states_->Add(bitmap);
        }
    }
    icons_[id] = index;
    return index;
}

bool CPersonTreeCtrl::contains(const wxTreeItemId& item) const {
    if (!item.IsOk()) return false;
    std::vector<wxTreeItemId> pending{root()};
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            if (child == item) return true;
            pending.push_back(child);
        }
    }
    return false;
}

void CPersonTreeCtrl::refresh_Looks() {
    std::vector<wxTreeItemId> pending{root()};
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            apply_Look(child);
            pending.push_back(child);
        }
    }
    Refresh();
}

void CPersonTreeCtrl::sort_Children(const wxTreeItemId& parent, ISortOrder* order) {
    if (!order || !parent.IsOk()) return;
    order_ = order;
    SortChildren(parent);
    order_ = nullptr;
}

int CPersonTreeCtrl::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) {
    Item* a = item_Data(first);
    Item* b = item_Data(second);
    if (!order_ || !a || !b) return wxTreeCtrl::OnCompareItems(first, second);
    LONG result = 0;
    if (a->person && b->person) {
        ComPtr<IPerson> left, right;
        if (SUCCEEDED(a->object.As(&left)) && SUCCEEDED(b->object.As(&right)))
            order_->order_Persons(left.Get(), right.Get(), &result);
    } else if (!a->person && !b->person) {
        ComPtr<IFamily> left, right;
        if (SUCCEEDED(a->object.As(&left)) && SUCCEEDED(b->object.As(&right)))
            order_->order_Families(left.Get(), right.Get(), &result);
    }
    return static_cast<int>(result);
}

CPersonTreeCtrl* person_Tree(HWND window) {
    return dynamic_cast<CPersonTreeCtrl*>(ui::window_Of(window));
}

}  // namespace tavdlgx

#include "TavDlgX/persons/CPersonTreeCtrl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IFamily.h"
#include "model/IIconSource.h"
#include "model/IPerson.h"
#include "model/ISortOrder.h"
#include "platform/gdi/icon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Scrollbars.h"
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

CPersonTreeCtrl::Item::Item(IUnknown* object, bool person) : ObjectData(object), person(person) {
    if (!object) return;
    if (person) {
        ComPtr<IPerson> face;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face)))) sorted = face.Get();
    } else {
        ComPtr<IFamily> face;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face)))) sorted = face.Get();
    }
}

namespace {

// The generic tree draws its lines with a dotted pen, which the drawing library cuts into dots along the
// whole line, also out of sight: the line beside the rows of the first level is as long as all of them
// together, and cutting it took longer than the rest of a long list's draw. The lines are drawn whole, in
// the shade the dots give on the tree's face.
wxPen line_Pen(const wxColour& dots, const wxColour& face) {
    auto half = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>((a + b) / 2); };
    return wxPen(wxColour(half(dots.Red(), face.Red()), half(dots.Green(), face.Green()),
                          half(dots.Blue(), face.Blue())));
}

}  // namespace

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
    m_dottedPen = line_Pen(m_dottedPen.GetColour(), GetBackgroundColour());
    // Each redraw visits every row of the tree: no fading bars that redraw it for a second after a jump.
    ui::use_ClassicScrollbars(this);
    // Rows get their texts just before they are drawn first. Each new text asks to draw its row again, which
    // would draw the whole tree once more after this draw: the rows this draw covers are left out.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        painting_ = true;
        give_ShownRows();
        painting_ = false;
        event.Skip();
    });
}

void CPersonTreeCtrl::Refresh(bool eraseBackground, const wxRect* rect) {
    if (painting_ && rect) {
        wxRect shown = *rect;
        shown.Intersect(wxRect(GetClientSize()));
        if (shown.IsEmpty() || GetUpdateRegion().Contains(shown) == wxInRegion) return;
    }
    wxTreeCtrl::Refresh(eraseBackground, rect);
}

CPersonTreeCtrl::Item* CPersonTreeCtrl::item_Data(const wxTreeItemId& item) const {
    return item.IsOk() ? dynamic_cast<Item*>(GetItemData(item)) : nullptr;
}

void CPersonTreeCtrl::reveal(const wxTreeItemId& item) {
    if (!item.IsOk()) return;
    // The row's own text first: a row gets it when it is first painted. A text set does not widen the tree
    // across; its layout is made anew (the same indent marks it for that) before it scrolls.
    give_Row(item);
    SetIndent(GetIndent());
    // Scrolling down keeps the tree's position across, which can leave a deep row cut off at the right.
    EnsureVisible(item);
    reveal_Across(item);
    // Rows just expanded can bring the vertical scroll bar, which narrows the list once the toolkit has
    // laid it out: the row is brought across again then, while it is still the chosen one.
    CallAfter([this, item] {
        if (contains(item) && GetFocusedItem() == item) reveal_Across(item);
    });
}

void CPersonTreeCtrl::reveal_Across(const wxTreeItemId& item) {
    wxRect row;
    int unit = 0, unused = 0;
    GetScrollPixelsPerUnit(&unit, &unused);
    if (unit <= 0 || !GetBoundingRect(item, row, true)) return;
    const int width = GetClientSize().GetWidth();
    int across = 0, down = 0;
    GetViewStart(&across, &down);
    int shift = 0;
    if (row.GetRight() >= width) shift = row.GetRight() + 1 - width + unit;
    // The start of the text stays in sight before its end.
    shift = std::min(shift, row.GetLeft() - unit);
    if (row.GetLeft() < 0) shift = row.GetLeft() - unit;
    if (shift == 0) return;
    Scroll(std::max(0, across + (shift + (shift > 0 ? unit - 1 : 0)) / unit), -1);
}

IUnknown* CPersonTreeCtrl::object_Of(const wxTreeItemId& item) const {
    Item* data = item_Data(item);
    return data ? data->object.Get() : nullptr;
}

CPersonTreeCtrl::PersonLook CPersonTreeCtrl::person_Look(IUnknown* object) {
    PersonLook look;
    ComPtr<IPerson> self;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&self)))) {
        look.image = person_Image(self.Get());
        look.children = self->has_Families() == S_OK;
    }
    return look;
}

CPersonTreeCtrl::PersonRow CPersonTreeCtrl::person_Row(IUnknown* object) {
    return PersonRow{std::make_unique<Item>(object, true), person_Look(object)};
}

// The generic tree measures a row with a new device context on every change of its text, images, state or
// font: a new row gets its images in one step and no text yet, and a kept one only the parts that changed.
wxTreeItemId CPersonTreeCtrl::append_Object(const wxTreeItemId& parent, IUnknown* object, bool person,
                                            bool bold) {
    if (!object) return AppendItem(parent, wxString(), -1, -1, new Item(object, person));
    if (person) return append_Person(parent, person_Row(object), bold);
    const Look look = look_Of(object, person, parent, false);
    return append_Row(parent, new Item(object, person), look.image, look.children, bold);
}

wxTreeItemId CPersonTreeCtrl::append_Person(const wxTreeItemId& parent, PersonRow row, bool bold) {
    if (!row.data) row.data = std::make_unique<Item>(nullptr, true);
    if (!row.data->object) return AppendItem(parent, wxString(), -1, -1, row.data.release());
    return append_Row(parent, row.data.release(), row.look.image, row.look.children, bold);
}

wxTreeItemId CPersonTreeCtrl::append_Row(const wxTreeItemId& parent, Item* data, int image, bool children,
                                         bool bold) {
    const wxTreeItemId item = AppendItem(parent, wxString(), image, image + 1, data);
    if (bold != boldRows_) SetItemFont(item, row_Font(bold));
    if (children) SetItemHasChildren(item, true);
    return item;
}

void CPersonTreeCtrl::replace_Object(const wxTreeItemId& item, IUnknown* object) {
    if (Item* data = item_Data(item)) {
        // A row that was shown gets the new person's text at once (below); the others when shown.
        const Item made(object, true);
        data->object = made.object;
        data->sorted = made.sorted;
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

ComPtr<IUnknown> CPersonTreeCtrl::shown_Object(IUnknown* object, bool person,
                                               const wxTreeItemId& parent) const {
    ComPtr<IFamily> family;
    ComPtr<IPerson> partner;
    if (!person && object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family))) &&
        SUCCEEDED(family->get_Partner(person_At(parent), &partner)) && partner)
        return ComPtr<IUnknown>(partner.Get());
    return ComPtr<IUnknown>(object);
}

CPersonTreeCtrl::Look CPersonTreeCtrl::look_Of(IUnknown* object, bool person, const wxTreeItemId& parent,
                                               bool shown) {
    Look look;
    if (person) {
        const PersonLook seen = person_Look(object);
        look.image = seen.image;
        look.children = seen.children;
    } else {
        ComPtr<IFamily> family;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family)))) {
            ComPtr<IPerson> partner;
            if (FAILED(family->get_Partner(person_At(parent), &partner))) partner.Reset();
            look.image = family_Image(family.Get(), partner.Get());
            look.children = family->has_Children() == S_OK;
        }
    }
    if (shown) {
        const ComPtr<IUnknown> source = shown_Object(object, person, parent);
        look.text = text_Of(source.Get());
        if (showIcons_) look.state = icon_Index(source.Get());
    }
    return look;
}

void CPersonTreeCtrl::apply_Look(const wxTreeItemId& item) {
    Item* data = item_Data(item);
    if (!data || !data->object) return;
    const Look look = look_Of(data->object.Get(), data->person, GetItemParent(item), data->shown);
    if (data->shown) {
        if (wxTreeCtrl::GetItemText(item) != look.text) SetItemText(item, look.text);
        if (showIcons_ && wxTreeCtrl::DoGetItemState(item) != look.state) SetItemState(item, look.state);
    }
    if (GetItemImage(item, wxTreeItemIcon_Normal) != look.image)
        SetItemImage(item, look.image, wxTreeItemIcon_Normal);
    if (GetItemImage(item, wxTreeItemIcon_Selected) != look.image + 1)
        SetItemImage(item, look.image + 1, wxTreeItemIcon_Selected);
    if (ItemHasChildren(item) != look.children) SetItemHasChildren(item, look.children);
}

void CPersonTreeCtrl::give_Row(const wxTreeItemId& item) const {
    Item* data = item_Data(item);
    if (!data || !data->object || data->shown) return;
    data->shown = true;
    auto* self = const_cast<CPersonTreeCtrl*>(this);
    const ComPtr<IUnknown> source = shown_Object(data->object.Get(), data->person, GetItemParent(item));
    self->SetItemText(item, text_Of(source.Get()));
    if (!showIcons_) return;
    if (const int state = self->icon_Index(source.Get()); state != wxTreeCtrl::DoGetItemState(item))
        self->SetItemState(item, state);
}

wxString CPersonTreeCtrl::GetItemText(const wxTreeItemId& item) const {
    const Item* data = item_Data(item);
    if (!data || !data->object || data->shown) return wxTreeCtrl::GetItemText(item);
    return text_Of(shown_Object(data->object.Get(), data->person, GetItemParent(item)).Get());
}

bool CPersonTreeCtrl::GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly) const {
    give_Row(item);
    return wxTreeCtrl::GetBoundingRect(item, rect, textOnly);
}

int CPersonTreeCtrl::DoGetItemState(const wxTreeItemId& item) const {
    give_Row(item);
    return wxTreeCtrl::DoGetItemState(item);
}

wxTreeItemId CPersonTreeCtrl::child_At(const wxTreeItemId& parent, size_t index) const {
    // The generic tree's child cookie is the place of the next child among its siblings: a child is
    // reached in one step, where a walk or a hit test visits every row before it.
    auto cookie = reinterpret_cast<wxTreeItemIdValue>(index);
    return GetNextChild(parent, cookie);
}

wxTreeItemId CPersonTreeCtrl::first_ShownRow() const {
    // Rows stand in their order from the top, each open row's descendants below it: of each level, the last
    // row that starts above the window's top edge (found by halving) is the first row shown, or an open row
    // whose descendants hold it.
    wxTreeItemId parent = root();
    wxTreeItemId found;
    while (parent.IsOk()) {
        size_t low = 0, high = GetChildrenCount(parent, false);
        if (high == 0) break;
        while (high - low > 1) {
            const size_t middle = low + (high - low) / 2;
            wxRect place;
            if (!wxTreeCtrl::GetBoundingRect(child_At(parent, middle), place)) return wxTreeItemId();
            (place.y <= 0 ? low : high) = middle;
        }
        const wxTreeItemId row = child_At(parent, low);
        wxRect place;
        if (!wxTreeCtrl::GetBoundingRect(row, place)) return wxTreeItemId();
        // A row partly above the window is shown; one wholly above it shows through its descendants.
        found = row;
        if (place.GetBottom() >= 0 || !IsExpanded(row) || !ItemHasChildren(row)) break;
        parent = row;
    }
    return found;
}

void CPersonTreeCtrl::give_ShownRows() {
    const wxSize client = GetClientSize();
    if (client.y <= 0 || !root().IsOk() || IsFrozen()) return;
    // Where rows stand is known only once the tree has laid them out.
    if (m_dirty) DoDirtyProcessing();
    wxTreeItemId row = first_ShownRow();
    while (row.IsOk()) {
        wxRect place;
        if (!wxTreeCtrl::GetBoundingRect(row, place) || place.y >= client.y) break;
        give_Row(row);
        // The next row down: the first child of an open row, else the next sibling of it or of a parent.
        wxTreeItemIdValue cookie;
        wxTreeItemId next = IsExpanded(row) ? GetFirstChild(row, cookie) : wxTreeItemId();
        for (wxTreeItemId up = row; !next.IsOk() && up.IsOk() && up != root(); up = GetItemParent(up))
            next = GetNextSibling(up);
        row = next;
    }
}

wxFont CPersonTreeCtrl::row_Font(bool bold) const {
    wxFont font = GetFont();
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return font;
}

bool CPersonTreeCtrl::is_BoldRow(const wxTreeItemId& item) const {
    const wxFont own = item.IsOk() ? GetItemFont(item) : wxNullFont;
    return own.IsOk() ? own.GetWeight() >= wxFONTWEIGHT_BOLD : boldRows_;
}

void CPersonTreeCtrl::set_BoldRows(bool bold) {
    if (bold == boldRows_) return;
    // Rows below the root without a font of their own keep the weight they show now.
    const wxFont kept = row_Font(boldRows_);
    std::vector<wxTreeItemId> pending;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId row = GetFirstChild(root(), cookie); row.IsOk(); row = GetNextChild(root(), cookie))
        if (GetChildrenCount(row, false) != 0) pending.push_back(row);
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue inner;
        for (wxTreeItemId child = GetFirstChild(parent, inner); child.IsOk();
             child = GetNextChild(parent, inner)) {
            if (!GetItemFont(child).IsOk()) SetItemFont(child, kept);
            pending.push_back(child);
        }
    }
    boldRows_ = bold;
    SetFont(row_Font(bold));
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
    ranked_ = rank_Persons(parent, order);
    SortChildren(parent);
    ranked_ = false;
    order_ = nullptr;
}

bool CPersonTreeCtrl::rank_Persons(const wxTreeItemId& parent, ISortOrder* order) {
    ComPtr<ISortOrder2> whole;
    if (FAILED(order->QueryInterface(IID_PPV_ARGS(&whole)))) return false;
    std::vector<Item*> rows;
    std::vector<IPerson*> faces;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        Item* data = item_Data(child);
        if (!data || !data->person || !data->sorted) continue;
        rows.push_back(data);
        faces.push_back(static_cast<IPerson*>(data->sorted.Get()));
    }
    std::vector<LONG> sorted(faces.size());
    if (FAILED(whole->sort_Persons(static_cast<LONG>(faces.size()), faces.data(), sorted.data())))
        return false;
    for (size_t place = 0; place < sorted.size(); ++place)
        rows[static_cast<size_t>(sorted[place])]->rank = static_cast<LONG>(place);
    return true;
}

// A sort compares each row many times: the faces were asked for when the row was made, every row's data is
// an Item, and persons ranked at once compare by their ranks.
int CPersonTreeCtrl::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) {
    auto* a = static_cast<Item*>(GetItemData(first));
    auto* b = static_cast<Item*>(GetItemData(second));
    if (!order_ || !a || !b || !a->sorted || !b->sorted) return wxTreeCtrl::OnCompareItems(first, second);
    LONG result = 0;
    if (a->person && b->person && ranked_)
        result = a->rank < b->rank ? -1 : a->rank > b->rank ? 1 : 0;
    else if (a->person && b->person)
        order_->order_Persons(static_cast<IPerson*>(a->sorted.Get()), static_cast<IPerson*>(b->sorted.Get()),
                              &result);
    else if (!a->person && !b->person)
        order_->order_Families(static_cast<IFamily*>(a->sorted.Get()), static_cast<IFamily*>(b->sorted.Get()),
                               &result);
    return static_cast<int>(result);
}

CPersonTreeCtrl* person_Tree(HWND window) {
    return dynamic_cast<CPersonTreeCtrl*>(ui::window_Of(window));
}

}  // namespace tavdlgx

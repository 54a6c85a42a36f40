/*
 * Shows a list of objects without storing rows in the view. A set method empties the list, keeps
 * the new source and gives the view a count; while painting, the view calls back into display_Of,
 * which fetches the object through object_At and takes its text and icon from a cache or computes
 * them. The count must therefore match what object_At can deliver. Two structures form the cache,
 * a list in order of use and a map from object to list node, and they have to change together.
 */
#include "TavDlgX/lists/TavListCtrl.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "model/IIconSource.h"
#include "model/IObjectCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/WxText.h"
#include "platform/ui/paint/Convert.h"
#include "streams/stringable.h"

// The virtual list view: it asks the control for what it shows.
class TavListCtrl::View final : public wxListCtrl {
public:
    View(TavListCtrl& owner, wxWindow* parent, int id)
        : wxListCtrl(
              parent, id, wxDefaultPosition, wxDefaultSize,
              wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxLC_HRULES | wxLC_VRULES),
          owner_(owner) {}

    wxString OnGetItemText(long item, long) const override {
        const Display* display = owner_.display_Of(item);
        return display ? ui::to_Wx(display->text) : wxString();
    }
    int OnGetItemImage(long item) const override {
        const Display* display = owner_.display_Of(item);
        return display ? display->image : -1;
    }

private:
    TavListCtrl& owner_;
};

TavListCtrl::TavListCtrl() = default;

TavListCtrl::~TavListCtrl() {
    // OnDestroy may already have run with the window; its steps can be repeated, as they only
    // clear containers and pointers.
    OnDestroy();
}

bool TavListCtrl::Create(wxWindow* parent, int id) {
    if (!parent) return false;
    auto* view = new View(*this, parent, id);
    attach(view);
    const wxSize icon(16, 16);
    images_ = std::make_unique<wxImageList>(icon.x, icon.y, true);
    // SetImageList leaves ownership with images_, unlike AssignImageList, so the view must let go
    // of the list before images_ is destroyed; OnDestroy does that.
    view->SetImageList(images_.get(), wxIMAGE_LIST_SMALL);
    view->InsertColumn(0, ui::to_Wx(load_String(4367)), wxLIST_FORMAT_LEFT);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The single column follows the client width; Skip lets the view's own size handling run
        // as well.
        if (list()) list()->SetColumnWidth(0, list()->GetClientSize().GetWidth());
        event.Skip();
    });
    // The control answers its item changes itself; they do not reach the parent.
    for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
        Bind(type, [](wxListEvent&) {});
    return true;
}

wxListCtrl* TavListCtrl::list() const {
    return static_cast<wxListCtrl*>(wx());
}

void TavListCtrl::OnDestroy() {
    empty();
    indexed_ = nullptr;
    collection_ = nullptr;
    if (list()) list()->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// The images and their id map stay, so icons already added serve the next list too.
void TavListCtrl::empty_Cache() {
    cache_.clear();
    order_.clear();
}

void TavListCtrl::empty() {
    if (list()) {
        // The count drops to 0 before the objects go, so the view has no rows left to ask for.
        list()->SetItemCount(0);
        list()->DeleteAllItems();
    }
    empty_Cache();
    items_.clear();
}

void TavListCtrl::show_Count(long count) {
    if (!list()) return;
    list()->SetItemCount(count);
    // Repaints even when the new count equals the old one, since the rows may now stand for other
    // objects.
    list()->Refresh();
}

HRESULT TavListCtrl::set_List(ICollectionSource* source) {
    empty();
    // Both sources are dropped before the check, so a null source leaves an empty list. At most
    // one is set at a time, as object_At prefers the indexed one.
    indexed_ = nullptr;
    collection_ = nullptr;
    if (!source) return log_EditFailure("TavListCtrl::set_List", E_INVALIDARG);
    collection_ = source;
    return load_Collection(source);
}

HRESULT TavListCtrl::set_IndexedList(IObjectSnapshot* source) {
    empty();
    indexed_ = nullptr;
    collection_ = nullptr;
    if (!source) return E_INVALIDARG;
    indexed_ = source;
    return load_IndexedList(source);
}

HRESULT TavListCtrl::set_Object(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    ComPtr<IObjectSnapshot> indexed;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&indexed))) && indexed)
        return set_IndexedList(indexed.Get());
    ComPtr<ICollectionSource> collection;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&collection))) && collection)
        return set_List(collection.Get());
    return E_NOINTERFACE;
}

HRESULT TavListCtrl::load_IndexedList(IObjectSnapshot* source) {
    if (!source) return E_INVALIDARG;
    empty_Cache();
    LONG count = 0;
    // If the count fails, the view keeps the count it had, which is 0 when called from
    // set_IndexedList.
    const HRESULT hr = source->get_Count(&count);
    if (SUCCEEDED(hr)) show_Count(count);
    return hr;
}

HRESULT TavListCtrl::load_Collection(ICollectionSource* source) {
    empty_Cache();
    items_.clear();
    ComPtr<IUnknown> any;
    ComPtr<IObjectCollection> collection;
    // A source that yields no collection is shown as an empty list, and the result is still S_OK.
    if (source && SUCCEEDED(source->get_Collection(&any)) && any &&
        SUCCEEDED(any->QueryInterface(IID_PPV_ARGS(&collection))) && collection) {
        LONG count = 0;
        // The count only reserves memory; the cursor decides how many objects are copied.
        if (SUCCEEDED(collection->get_Count(&count)) && count > 0) items_.reserve(static_cast<size_t>(count));
        for (com::CursorOf<IObjectCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
            items_.emplace_back(cursor.get());
    }
    show_Count(static_cast<long>(items_.size()));
    return S_OK;
}

// On success the caller receives a reference of its own to release. A collection index outside the
// copied items gives E_FAIL, while an indexed source judges the index itself.
HRESULT TavListCtrl::object_At(long index, IUnknown** out) {
    *out = nullptr;
    if (indexed_) return indexed_->get_Item(out, index);
    if (collection_ && index >= 0 && static_cast<size_t>(index) < items_.size()) {
        *out = items_[static_cast<size_t>(index)].Get();
        if (*out) (*out)->AddRef();
        return *out ? S_OK : E_FAIL;
    }
    return E_FAIL;
}

int TavListCtrl::image_Of(IUnknown* object) {
    ComPtr<IIconSource> icons;
    if (!images_ || FAILED(object->QueryInterface(IID_PPV_ARGS(&icons))) || !icons) return -1;
    LONG id = 0;
    if (FAILED(icons->get_IconId(&id))) return -1;
    if (auto found = imageIds_.find(id); found != imageIds_.end()) return found->second;
    HICON icon = nullptr;
    // An id whose source gives no icon is not remembered and is asked for again, whereas a failed
    // conversion below is stored as -1.
    if (FAILED(icons->get_Icon(&icon)) || !icon) return -1;
    const wxBitmap bitmap = ui::to_Bitmap(icon);
    const int index = bitmap.IsOk() ? images_->Add(bitmap) : -1;
    imageIds_[id] = index;
    return index;
}

const TavListCtrl::Display* TavListCtrl::display_Of(long index) {
    ComPtr<IUnknown> object;
    const HRESULT hr = object_At(index, &object);
    if (FAILED(hr) || !object) {
        log_EditFailure("TavListCtrl::OnGetdispinfo", FAILED(hr) ? hr : E_POINTER);
        return nullptr;
    }
    ComPtr<IUnknown> identity;
    // COM returns the same IUnknown pointer for one object whichever interface is asked, so an
    // object listed twice shares one entry.
    object->QueryInterface(IID_PPV_ARGS(&identity));
    if (auto found = cache_.find(identity.Get()); found != cache_.end()) {
        // Splicing moves the node to the most recently used end without invalidating the iterator
        // kept in cache_.
        order_.splice(order_.end(), order_, found->second);
        return &found->second->display;
    }
    if (order_.size() >= kCacheSize) {
        // With 500 entries held, the next new object pushes out the front one. The map entry goes
        // first, because its key is read from the node that pop_front destroys.
        cache_.erase(order_.front().object.Get());
        order_.pop_front();
    }
    Entry entry{identity, {}};
    entry.display.image = image_Of(object.Get());
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text))) && text &&
        SUCCEEDED(text->get_String(&value)) && value)
        entry.display.text = value;
    order_.push_back(std::move(entry));
    cache_[identity.Get()] = std::prev(order_.end());
    // The pointer is valid until this entry is pushed out or the cache is emptied, so callers use
    // it at once.
    return &order_.back().display;
}

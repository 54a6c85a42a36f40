/*
 * Implements the container of a box design, which lays out, draws, hit-tests, saves, loads and
 * clones the drawables it holds in one ordered list. lay_Out sizes the objects, lets the layout
 * arrange them through a cursor and then derives bounds_ from the result; get_Bounds, the shadow
 * and hit testing use those bounds after map_Box has applied scale and offset. Objects that join
 * or leave the list get their parent entry updated, and the background's owner is kept in step
 * likewise. Loading replaces the whole list, but a design holder already in the pane is carried
 * over through a slot that nested panes share.
 */
#include "TavNode/pane/CStdPane.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "TavNode/layouts/CLayoutBase.h"
#include "TavNode/layouts/CStackesLayout.h"
#include "TavNode/layouts/LayoutMath.h"
#include "TavNode/manager/CObjectListView.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/manager/DesignDialogs.h"
#include "TavNode/manager/PrototypeSet.h"
#include "TavNode/module/NodeModule.h"
#include "TavNode/module/ParentMap.h"
#include "TavNode/pane/CPaneIterator.h"
#include "TavNode/pane/DesignStore.h"
#include "general/IGeneral.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectSequence.h"
#include "platform/com/IObjectInfo.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

constexpr UINT kNameId = 4546;

HRESULT make_StdPanePrototype(IUnknown** out) {
    return com::create_object<CStdPane>(reinterpret_cast<IPane**>(out));
}

const DesignClassRegistration kStdPaneRegistration{DesignCategory::object, CLSID_StdPane,
                                                   &make_StdPanePrototype};

// Asks an object for another interface. The result is null both for a null object and for one
// without that interface, so callers test it once; the reference it holds ends with the returned
// pointer.
template <class I>
com::ComPtr<I> face_Of(IUnknown* object) {
    com::ComPtr<I> face;
    if (object) object->QueryInterface(com::iid_of<I>, &face);
    return face;
}

// The design holder loaded settings put back in place: while a pane loads, the holder that stood in its
// design waits here for the first object of its class. Used on the user-interface thread only.
struct ReuseSlot {
    com::ComPtr<IUnknown> holder;
    // True from the start of the outermost load_Settings to its end, even when no holder was
    // found, so that the loads of nested panes leave the slot's lifetime alone.
    bool owned = false;
};

ReuseSlot& reuse_Slot() {
    static ReuseSlot slot;
    return slot;
}

// Walks a sequence's items from the first; each enumerator keeps its own place.
class CSequenceWalk final : public com::ComObject<IEnumObjectInfo> {
public:
    // next is the 1-based position of the item to hand out first; the walk keeps the sequence
    // alive through its own reference.
    CSequenceWalk(IObjectSequence* sequence, LONG next) : sequence_(sequence), next_(next) {}

    HRESULT Next(ULONG count, IObjectInfo** items, ULONG* fetched) override {
        // fetched may be left out only when at most one item is asked for, since a caller of more
        // could not tell how many slots were filled.
        if (!items || (count > 1 && !fetched)) return E_POINTER;
        LONG total = 0;
        sequence_->get_Count(&total);
        ULONG given = 0;
        while (given < count && next_ <= total) {
            items[given] = nullptr;
            // next_ advances even when an item cannot be had, so a failing item is passed over and
            // its slot is used for the following one. With two good items and count 3, given ends
            // at 2 and the result is S_FALSE.
            if (SUCCEEDED(sequence_->get_Item(next_++, &items[given])) && items[given]) ++given;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        LONG total = 0;
        sequence_->get_Count(&total);
        // The number of items from next_ to the end, never below zero. With total 5 and next_ 4 it
        // is 2; Skip(3) then moves next_ to 6, just past the end, and answers S_FALSE.
        const LONG left = std::max<LONG>(total - next_ + 1, 0);
        next_ += static_cast<LONG>(std::min<ULONG>(count, static_cast<ULONG>(left)));
        return static_cast<ULONG>(left) >= count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 1;
        return S_OK;
    }
    HRESULT Clone(IEnumObjectInfo** out) override {
        if (!out) return E_POINTER;
        *out = com::make_object<CSequenceWalk>(sequence_.Get(), next_).Detach();
        return S_OK;
    }

private:
    com::ComPtr<IObjectSequence> sequence_;
    LONG next_;
};

// The objects of a pane as information rows.
class CPaneSequence final : public com::ComObject<IObjectSequence> {
public:
    explicit CPaneSequence(IPane* pane) : pane_(pane) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = pane_->get_Count();
        return S_OK;
    }
    HRESULT get_Item(LONG index, IObjectInfo** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Rows count from 1 while the pane's objects count from 0, so row 1 is object 0 and row
        // get_Count() is the last one.
        if (index < 1 || index > pane_->get_Count()) return E_FAIL;
        com::ComPtr<IDrawable> object;
        // get_Object already added a reference for its caller, so it is attached; a plain
        // assignment would add a second one and leak the object.
        object.Attach(pane_->get_Object(static_cast<int>(index - 1)));
        return object ? object->QueryInterface(IID_IObjectInfo, reinterpret_cast<void**>(item)) : E_FAIL;
    }
    HRESULT get_Enum(IEnumObjectInfo** out) override {
        if (!out) return E_POINTER;
        *out = com::make_object<CSequenceWalk>(this, 1).Detach();
        return S_OK;
    }

private:
    // The reference keeps the pane alive for as long as somebody holds its rows.
    com::ComPtr<IPane> pane_;
};

}  // namespace

CStdPane::CStdPane() {
    // A constructor cannot return a failure code, so a missing default layout is reported by
    // throwing, and no pane comes into being without one.
    if (FAILED(create_StackesLayout(&layout_, 10))) throw std::bad_alloc();
}

CStdPane::~CStdPane() {
    // Objects that outlive the pane must not find it as their parent.
    for (const auto& entry : objects_)
        clear_Parent(entry.object.Get(), identity());
    // The background may be held elsewhere and live on, so it is told to forget the owner that is
    // about to vanish.
    if (background_) background_->set_Owner(nullptr);
    remove_Parent(identity());
}

HRESULT create_StdPane(IPane** out) {
    return com::create_object<CStdPane, com::FailureAs<E_INVALIDARG>>(out);
}

// ---- IPane

bool CStdPane::set_Layout(ILayout* layout) {
    // Null is accepted and leaves the pane without a layout, which the result false tells the
    // caller; lay_Out then keeps the objects where they are. A new layout is given the current
    // unit at once, without waiting for the next lay_Out.
    layout_ = layout;
    if (layout_) layout_->set_Unit(unit_);
    return layout_ != nullptr;
}

bool CStdPane::set_Background(IBackground* background) {
    // Compares COM identities, because two interface pointers to one object can differ. Setting
    // the present background again, or null when there is none, changes nothing.
    if (com::identity_Of(background) == com::identity_Of(background_.Get())) return true;
    // The old background loses its owner before the assignment below, which may release its last
    // reference.
    if (background_) background_->set_Owner(nullptr);
    background_ = background;
    if (background_) background_->set_Owner(static_cast<IGeometry*>(this));
    return true;
}

IBackground* CStdPane::get_Background() {
    // The caller gets a reference of its own and has to release it; without a background the
    // result is null.
    if (background_) background_->AddRef();
    return background_.Get();
}

IDrawable* CStdPane::find_ByClass(const GUID* clsid) {
    if (!clsid) return nullptr;
    // The pane's own objects are searched completely before any nested pane is entered, so a match
    // on this level wins over a deeper one that comes earlier in the order. The object found
    // carries a reference for the caller.
    for (const auto& entry : objects_) {
        const GUID* objectClass = class_Of(entry.object.Get());
        if (objectClass && same_Class(*objectClass, *clsid)) {
            entry.object->AddRef();
            return entry.object.Get();
        }
    }
    for (const auto& entry : objects_)
        if (auto pane = face_Of<IPane>(entry.object.Get()))
            if (IDrawable* found = pane->find_ByClass(clsid)) return found;
    return nullptr;
}

IDrawable* CStdPane::get_Object(int index) {
    if (index < 0 || index >= get_Count()) return nullptr;
    IDrawable* object = objects_[static_cast<std::size_t>(index)].object.Get();
    object->AddRef();
    return object;
}

IUnknown* CStdPane::find_Content() {
    // Unlike find_ByClass this goes depth first in a single pass: a holder inside a nested pane at
    // index 0 is found before a holder that stands directly at index 1. The result carries a
    // reference that the caller must release.
    for (const auto& entry : objects_) {
        if (auto holder = face_Of<IDesignHolder>(entry.object.Get())) return holder.Detach();
        if (auto pane = face_Of<IPane>(entry.object.Get()))
            if (IUnknown* found = pane->find_Content()) return found;
    }
    return nullptr;
}

bool CStdPane::insert_Object(IUnknown* before, IUnknown* object) {
    if (face_Of<IBackground>(object)) return false;
    // The reference object must be a drawable, so a null one is refused here; one that is a
    // drawable but not in this pane is accepted, and the new object then goes to the end of the
    // list.
    if (!face_Of<IDrawable>(before)) return false;
    IUnknown* place = com::identity_Of(before);
    const auto at = std::find_if(objects_.begin(), objects_.end(), [place](const Entry& entry) {
        return com::identity_Of(entry.object.Get()) == place;
    });
    if (at == objects_.end()) return add_Object(object, 0);
    auto drawable = face_Of<IDrawable>(object);
    if (!drawable) return false;
    const std::size_t count = objects_.size();
    objects_.insert(at, Entry{drawable, 0});
    set_Parent(drawable.Get(), identity());
    return objects_.size() == count + 1;
}

bool CStdPane::add_Object(IUnknown* object, int tag) {
    // Backgrounds are refused because they have a place of their own, set through set_Background,
    // and must not be drawn or arranged as contents.
    if (face_Of<IBackground>(object)) return false;
    auto drawable = face_Of<IDrawable>(object);
    if (!drawable) return false;
    const std::size_t count = objects_.size();
    objects_.push_back(Entry{drawable, tag});
    // The parent entry points at the pane's identity, the same pointer the destructor passes when
    // it clears the entries again.
    set_Parent(drawable.Get(), identity());
    return objects_.size() == count + 1;
}

bool CStdPane::remove_Object(IUnknown* object) {
    if (face_Of<IBackground>(object)) {
        // Whichever background was passed, the pane's own goes.
        if (background_) background_->set_Owner(nullptr);
        background_ = nullptr;
        return true;
    }
    IUnknown* gone = com::identity_Of(object);
    if (!gone) return false;
    const std::size_t count = objects_.size();
    // The entries taken out are kept here until the parent entry has been cleared. gone is a bare
    // pointer, and the list may have held the object's last reference, so dropping the entries at
    // once could leave it dangling for set_Parent.
    std::vector<Entry> removed;
    // Goes through the whole list, so an object that was added more than once disappears with all
    // its entries.
    std::erase_if(objects_, [&](Entry& entry) {
        if (com::identity_Of(entry.object.Get()) != gone) return false;
        removed.push_back(std::move(entry));
        return true;
    });
    if (!removed.empty()) set_Parent(gone, nullptr);
    return objects_.size() < count;
}

bool CStdPane::move_Object(IUnknown* object, int how) {
    IUnknown* moved = com::identity_Of(object);
    if (!face_Of<IDrawable>(object)) return false;
    // Finds the first entry of the object; should it be in the list twice, the later entry is not
    // the one that moves.
    const auto at = std::find_if(objects_.begin(), objects_.end(), [moved](const Entry& entry) {
        return com::identity_Of(entry.object.Get()) == moved;
    });
    if (at == objects_.end()) return false;
    const auto index = at - objects_.begin();
    // The list order is also the drawing and layout order. 0 moves the object to the front, 1 to
    // the end, 2 one place forward and 3 one place back. At either end of the list a step has no
    // effect, yet the result is still true, as it is for an unknown value.
    switch (how) {
        case 0:
            // Rotating keeps the order of the others: with A B C D and C chosen, the list becomes
            // C A B D. The case below turns A B C D with B chosen into A C D B.
            std::rotate(objects_.begin(), at, at + 1);
            break;
        case 1:
            std::rotate(at, at + 1, objects_.end());
            break;
        case 2:
            if (index > 0) std::iter_swap(at, at - 1);
            break;
        case 3:
            if (at + 1 != objects_.end()) std::iter_swap(at, at + 1);
            break;
        default:
            break;
    }
    return true;
}

HRESULT CStdPane::validate_Object(LONG* flags, IUnknown* report, IUnknown* object) {
    // An object that is null or cannot validate itself counts as having nothing to report, and
    // flags stays as it was.
    auto validate = face_Of<IValidate>(object);
    return validate ? validate->Validate(report, flags) : S_OK;
}

// ---- IDrawable

HRESULT CStdPane::get_Parent(IUnknown** out) {
    return node::get_Parent(out, identity());
}

HRESULT CStdPane::get_Root(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<IUnknown> content;
    // find_Content hands over a reference, which content releases on return. Without a design
    // holder in the pane or its nested panes the root cannot be given and the result is E_FAIL.
    content.Attach(find_Content());
    auto link = face_Of<IParentLink>(content.Get());
    return link ? link->get_Root(out) : E_FAIL;
}

HRESULT CStdPane::get_Members(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IObjectList* list = nullptr;
    // Both callbacks read objects_ at the moment they are called rather than a snapshot. The index
    // counts from 0 and is not checked here, so it must be below the count; the pointer returned
    // carries no added reference.
    const HRESULT hr = create_ObjectListView(
        &list, identity(), [this] { return static_cast<LONG>(objects_.size()); },
        [this](LONG index) -> IUnknown* { return objects_[static_cast<std::size_t>(index)].object.Get(); });
    *out = list;
    return hr;
}

bool CStdPane::draw_Into(ICanvasDevice* device, const CanvasRect* clip) {
    // Painted first so that the objects, drawn last, lie on top of it.
    if (auto drawable = face_Of<IDrawable>(background_.Get())) drawable->draw_Into(device, clip);
    if (hasShadow_ && device) {
        Box r{};
        get_Bounds(&r);
        // The shadow is as thick as one percent of the unit, scaled like the pane: a unit of 1000
        // gives 10, and a scale of 3/2 makes it 15.
        const int s = MulDiv(MulDiv(unit_, 10, 1000), numerator_, denominator_);
        // The strips lie outside the bounds, each shifted by s to look like a cast shadow. For
        // bounds at 100,50 of 200 by 80 and s 10, this one starts at 110,130 and is 200 wide, the
        // other starts at 300,60 and is 80 high.
        const Box below{r.x + s, r.y + r.height, r.width, s};
        const Box right{r.x + r.width, r.y + s, s, r.height};
        device->fill_Rect(shadowColor_, &below);
        device->fill_Rect(shadowColor_, &right);
    }
    for (const auto& entry : objects_)
        entry.object->draw_Into(device, clip);
    return true;
}

HRESULT CStdPane::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = load_String(kNameId);
    return S_OK;
}

// ---- IGeometry

template <class Visit>
void CStdPane::for_EachGeometry(Visit visit) {
    // Objects without IGeometry are passed over, so they take no part in bounds, moves or scaling,
    // though they are still drawn.
    for (const auto& entry : objects_)
        if (auto geometry = face_Of<IGeometry>(entry.object.Get())) visit(*geometry);
}

void CStdPane::compute_Bounds() {
    bool found = false;
    Box bounds{};
    for_EachGeometry([&](IGeometry& geometry) {
        const Box rect = rect_Of(geometry);
        // The first rectangle is taken as it is; a union with the zeroed start value could pull
        // the origin into the bounds.
        bounds = found ? union_Of(bounds, rect) : rect;
        found = true;
    });
    // The border is a percentage of the unit: 3 with a unit of 1000 gives 30 on each side, so the
    // width grows by 60 and the left edge moves 30 to the left.
    const int bx = MulDiv(borderX_, unit_, 100);
    const int by = MulDiv(borderY_, unit_, 100);
    bounds_ = {bounds.x - bx, bounds.y - by, bounds.width + 2 * bx, bounds.height + 2 * by};
    // Without any geometry the bounds are just the border around the origin and do not count as
    // valid, so get_Extent computes them anew on each call and lay_Out fails.
    boundsValid_ = found;
}

HRESULT CStdPane::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    if (!boundsValid_) compute_Bounds();
    *rect = bounds_;
    return S_OK;
}

HRESULT CStdPane::lay_Out(LONG unit) {
    boundsValid_ = false;
    unit_ = static_cast<int>(unit);
    // The objects come first, since the layout needs their sizes, and a nested pane knows its size
    // only after its own lay_Out.
    for_EachGeometry([&](IGeometry& geometry) { geometry.lay_Out(unit); });
    bool arranged = true;
    if (layout_) {
        layout_->set_Unit(unit_);
        com::ComPtr<IIterator> cursor;
        arranged = SUCCEEDED(create_PaneIterator(&cursor, this)) && layout_->arrange(cursor.Get());
    }
    if (auto geometry = face_Of<IGeometry>(background_.Get())) geometry->lay_Out(unit);
    // Computed last, because the layout has moved the objects by now; this also replaces bounds
    // that get_Extent may have computed halfway through.
    compute_Bounds();
    return boundsValid_ && arranged ? S_OK : E_FAIL;
}

HRESULT CStdPane::move_To(POINT point) {
    // The shift is measured from the stored bounds_, so these must have been computed before.
    // Giving each object the same shift keeps the arrangement: moving from 10,10 to 50,20 takes an
    // object at 40,40 to 80,50.
    const int dx = point.x - bounds_.x;
    const int dy = point.y - bounds_.y;
    for_EachGeometry([&](IGeometry& geometry) {
        const Box rect = rect_Of(geometry);
        // An object that refuses the move stays where it was; the pane moves the rest.
        (void)geometry.move_To(POINT{rect.x + dx, rect.y + dy});
    });
    bounds_.x = point.x;
    bounds_.y = point.y;
    return S_OK;
}

Box CStdPane::map_Box(const Box& box) const {
    // Scales first and adds the offset afterwards, so the offset is in device units and is not
    // scaled. At 3/2 with an x offset of 20, x 100 becomes 170 and a width of 60 becomes 90. The
    // denominator must not be zero, for which MulDiv returns -1.
    return {MulDiv(box.x, numerator_, denominator_) + offsetX_,
            MulDiv(box.y, numerator_, denominator_) + offsetY_, MulDiv(box.width, numerator_, denominator_),
            MulDiv(box.height, numerator_, denominator_)};
}

HRESULT CStdPane::get_Bounds(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    Box box{};
    get_Extent(&box);
    *rect = map_Box(box);
    return S_OK;
}

HRESULT CStdPane::set_Scale(int numerator, int denominator) {
    // bounds_ is stored without scale and offset, which map_Box applies on each request, so
    // boundsValid_ can stay as it is here and in set_Zoom.
    numerator_ = numerator;
    denominator_ = denominator;
    // An object that refuses the scale keeps its own; the pane and the others are scaled all the same.
    for_EachGeometry([&](IGeometry& geometry) { (void)geometry.set_Scale(numerator, denominator); });
    if (auto geometry = face_Of<IGeometry>(background_.Get()))
        (void)geometry->set_Scale(numerator, denominator);
    return S_OK;
}

HRESULT CStdPane::set_Zoom(int x, int y) {
    offsetX_ = x;
    offsetY_ = y;
    // An object that refuses the offset keeps its own; the pane and the others are moved all the same.
    for_EachGeometry([&](IGeometry& geometry) { (void)geometry.set_Zoom(x, y); });
    if (auto geometry = face_Of<IGeometry>(background_.Get())) (void)geometry->set_Zoom(x, y);
    return S_OK;
}

void CStdPane::set_Border(int x, int y) {
    borderX_ = x;
    borderY_ = y;
    // The border is part of the bounds, so the next get_Extent has to compute them again.
    boundsValid_ = false;
}

void CStdPane::set_Shadow(bool on, COLORREF color) {
    hasShadow_ = on;
    shadowColor_ = color;
}

// ---- IConfigurable

bool CStdPane::save_Settings(IProperties* store) {
    if (!store) return false;
    // load_Settings reads the same section and key names, so a change here needs its counterpart
    // there. The objects' tags are not stored.
    store->push_Section(u"CStdPane");
    store->write_Int(u"ShadowColor", static_cast<int>(shadowColor_));
    store->write_Int(u"HasShadow", hasShadow_ ? 1 : 0);
    store->write_Int(u"BorderX", borderX_);
    store->write_Int(u"BorderY", borderY_);
    save_Child(store, u"Background", background_.Get());
    save_Child(store, u"Layout", layout_.Get());
    store->write_Int(u"NumObjects", get_Count());
    for (std::size_t i = 0; i < objects_.size(); ++i)
        save_Child(store, child_Section(i).c_str(), objects_[i].object.Get());
    return store->pop_Section();
}

bool CStdPane::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CStdPane");
    ReuseSlot& slot = reuse_Slot();
    // Only the outermost load owns the slot. Nested panes load through this same method while it
    // runs and draw on the holder found here, so the holder can end up at a different depth than
    // before.
    const bool ownsSlot = !slot.owned;
    if (ownsSlot) {
        slot.owned = true;
        // Has to happen before remove_All, which could otherwise release the holder's last
        // reference.
        slot.holder.Attach(find_Content());
    }

    int shadowColor = 0;
    store->read_Int(u"ShadowColor", &shadowColor, 0xC0C0C0);
    shadowColor_ = static_cast<COLORREF>(shadowColor);
    store->read_Bool(u"HasShadow", &hasShadow_, false);
    store->read_Int(u"BorderX", &borderX_, 3);
    store->read_Int(u"BorderY", &borderY_, 3);

    // The layout first, then the background; a section without a class id keeps what is there.
    load_Child(store, u"Layout", [this](IDesignerManager& manager, const GUID& clsid, IProperties* s) {
        com::ComPtr<ILayout> layout;
        manager.find_Layout(&layout, &clsid);
        load_Instance(layout.Get(), s);
        set_Layout(layout.Get());
    });
    load_Child(store, u"Background", [this](IDesignerManager& manager, const GUID& clsid, IProperties* s) {
        com::ComPtr<IBackground> background;
        manager.find_Background(&background, &clsid);
        load_Instance(background.Get(), s);
        set_Background(background.Get());
    });

    // The old objects go before the count is read, so settings without NumObjects leave an empty
    // pane.
    remove_All();
    int count = 0;
    store->read_Int(u"NumObjects", &count, 0);
    for (int i = 0; i < count; ++i) {
        load_Child(store, child_Section(static_cast<std::size_t>(i)).c_str(),
                   [this, &slot](IDesignerManager& manager, const GUID& clsid, IProperties* s) {
                       com::ComPtr<IUnknown> instance;
                       const GUID* held = class_Of(slot.holder.Get());
                       if (held && same_Class(*held, clsid)) {
                           // Taking the holder empties the slot, so it is placed once; a further
                           // object of the same class is made afresh. The object keeps its
                           // identity, and its stored settings are loaded into it below.
                           instance = std::move(slot.holder);
                       } else {
                           com::ComPtr<IDrawable> copy;
                           manager.find_Object(&copy, &clsid);
                           instance = std::move(copy);
                       }
                       // A class the manager cannot supply costs just this one object; the loop
                       // goes on with the next section.
                       if (!instance) return;
                       load_Instance(instance.Get(), s);
                       add_Object(instance.Get(), 0);
                   });
    }

    if (ownsSlot) {
        // Releases a holder that no loaded object claimed, and frees the slot for the next load.
        slot.holder = nullptr;
        slot.owned = false;
    }
    boundsValid_ = false;
    return store->pop_Section();
}

void CStdPane::remove_All() {
    // The list is emptied before the parent entries are cleared, so the pane no longer shows the
    // objects during those calls, while gone keeps them alive until the end.
    std::vector<Entry> gone = std::move(objects_);
    objects_.clear();
    for (const auto& entry : gone)
        set_Parent(entry.object.Get(), nullptr);
}

bool CStdPane::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    const auto run = design_Dialogs().std_Pane;
    if (!run) return false;
    // The background and layout are lent to the dialog without a reference. Any result but IDOK
    // leaves the pane untouched.
    PaneDialogValues values{borderX_, borderY_, hasShadow_, shadowColor_, background_.Get(), layout_.Get()};
    const HWND parent = owner && ui::IsWindow(owner) ? owner : nullptr;
    if (run(values, reinterpret_cast<IUnknown*>(context), parent) != IDOK) return false;
    // The dialog hands back its background and layout with a reference each.
    com::ComPtr<IBackground> background;
    // Attached, not assigned, to take over the reference the dialog added. If the background is
    // still the same one, set_Background changes nothing and this extra reference is simply
    // released.
    background.Attach(values.background);
    com::ComPtr<ILayout> layout;
    layout.Attach(values.layout);
    set_Border(values.borderX, values.borderY);
    set_Shadow(values.hasShadow, values.shadowColor);
    set_Background(background.Get());
    set_Layout(layout.Get());
    return true;
}

// ---- texts and information

HRESULT CStdPane::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    const int count = get_Count();
    // One object takes the singular text, while any other number, zero included, takes the plural.
    text_ = text::widen(std::to_string(count)) + u" " + load_String(count == 1 ? 4547 : 4548);
    const char16_t* part = nullptr;
    if (auto stringable = face_Of<IStringable>(layout_.Get());
        stringable && SUCCEEDED(stringable->get_String(&part)) && part)
        text_ += std::u16string(u", ") + part;
    if (auto stringable = face_Of<IStringable>(background_.Get());
        stringable && SUCCEEDED(stringable->get_String(&part)) && part)
        text_ += std::u16string(u", ") + part;
    *text = general().format_String(u"%s", text_.c_str());
    return S_OK;
}

HRESULT CStdPane::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    Box r{};
    get_Bounds(&r);
    // The bounds are in device units like the point, and all four edges count as inside: with x 10
    // and width 20, the points from 10 to 30 hit.
    if (point.x < r.x || point.y < r.y || point.x > r.x + r.width || point.y > r.y + r.height) return E_FAIL;
    for (const auto& entry : objects_)
        if (auto test = face_Of<IGraphHitTest>(entry.object.Get()))
            if (SUCCEEDED(test->hit_Test(point, view, flags, iid, out))) return S_OK;
    // No object answered, so the pane offers itself; this fails if it lacks the wanted interface.
    return QueryInterface(iid, out);
}

HRESULT CStdPane::get_Selected(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CStdPane::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CStdPane::get_Caption(const char16_t** kind, const char16_t** text) {
    // Either pointer may be null when the caller wants just one of the two texts.
    if (kind) *kind = load_String(kNameId);
    if (text) get_String(text);
    return S_OK;
}

HRESULT CStdPane::get_Properties(IUnknown** collection) {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    IObjectSequence* sequence = nullptr;
    const HRESULT hr = com::create_object<CPaneSequence>(&sequence, static_cast<IPane*>(this));
    *collection = sequence;
    return hr;
}

// ---- copies, checks, class

HRESULT CStdPane::clone_Object(REFIID iid, void** out) {
    return hand_Out_New(iid, out, [this] {
        auto copy = com::make_object<CStdPane>();
        // The unit has to be copied before the layout is set, since set_Layout passes it on. With
        // the bounds and their validity copied too, the copy can report its extent without a new
        // lay_Out.
        copy->bounds_ = bounds_;
        copy->boundsValid_ = boundsValid_;
        copy->unit_ = unit_;
        copy->borderX_ = borderX_;
        copy->borderY_ = borderY_;
        copy->numerator_ = numerator_;
        copy->denominator_ = denominator_;
        copy->offsetX_ = offsetX_;
        copy->offsetY_ = offsetY_;
        copy->shadowColor_ = shadowColor_;
        copy->hasShadow_ = hasShadow_;
        // Parts without ICloneable are left out.
        if (auto cloneable = face_Of<ICloneable>(background_.Get())) {
            com::ComPtr<IBackground> background;
            if (SUCCEEDED(cloneable->clone_Object(IID_IBackground, &background)))
                copy->set_Background(background.Get());
        }
        // If the layout cannot be cloned, the copy keeps the stack layout its constructor made.
        if (auto cloneable = face_Of<ICloneable>(layout_.Get())) {
            com::ComPtr<ILayout> layout;
            if (SUCCEEDED(cloneable->clone_Object(IID_ILayout, &layout))) copy->set_Layout(layout.Get());
        }
        for (const auto& entry : objects_) {
            com::ComPtr<IDrawable> object;
            if (auto cloneable = face_Of<ICloneable>(entry.object.Get());
                cloneable && SUCCEEDED(cloneable->clone_Object(IID_IDrawable, &object)))
                copy->add_Object(object.Get(), 0);
        }
        return copy;
    });
}

HRESULT CStdPane::new_Object(REFIID iid, void** out) {
    return hand_Out_New(iid, out, [] { return com::make_object<CStdPane>(); });
}

HRESULT CStdPane::Validate(IUnknown* report, LONG* flags) {
    // Findings are gathered apart from the caller's flags, so the result depends on this pane
    // alone and flags already set by others are kept. What counts is the flags, not the return
    // values of the single checks.
    LONG found = 0;
    validate_Object(&found, report, background_.Get());
    validate_Object(&found, report, layout_.Get());
    for (const auto& entry : objects_)
        validate_Object(&found, report, entry.object.Get());
    if (flags) *flags |= found;
    return found != 0 ? S_OK : S_FALSE;
}

const char16_t* CStdPane::get_ClassName() {
    return load_String(kNameId);
}

}  // namespace node

/*
 * Records changes to a family tree as undo units and moves them between an undo and a redo stack.
 * Sinks advised on the tree lead to the On... methods, which build a unit through record and stack
 * it with add_Unit; undo_To and redo_To then run the units and push them on the other stack. The
 * counter busy_ ties the two halves together: changes that a running move makes to the tree are
 * not recorded again. share_UndoManager finds a manager by its tree, so its callers share one
 * history. Other methods show the stacks as counts, lists, enumerators and descriptions.
 */
#include "TavCore/editing/undo/CUndoManager.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "TavCommon/connections/COutConnections.h"
#include "TavCore/editing/undo/CChildUnit.h"
#include "TavCore/editing/undo/CFeatureRenameUnit.h"
#include "TavCore/editing/undo/CImageUnit.h"
#include "TavCore/editing/undo/CPartnerUnit.h"
#include "TavCore/editing/undo/CPersonAddUnit.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/CCollectionSource.h"
#include "model/ICommandItemList.h"
#include "model/IEnumCommandItems.h"
#include "model/IEnumObjects.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/enum.h"
#include "platform/invariant.h"

namespace {

// The shared managers by their tree, while they live (not counted: a manager leaves at its end).
std::recursive_mutex g_sharedLock;
std::map<IFamilyTree*, CUndoManager*> g_shared;

// A stack read at each call; each unit asked for the item interface (IUnknown: the stored face itself).
template <class Item>
struct StackItems {
    // Not counted: the stack is a member of the manager, which must outlive the collection that
    // reads it.
    const CUndoStack* stack;
    LONG count() const { return static_cast<LONG>(stack->size()); }
    HRESULT get(LONG index, void** out) const {
        IUndoAction* unit = stack->at(static_cast<size_t>(index));
        if (!unit) return E_FAIL;
        if constexpr (std::is_same_v<Item, IUnknown>) {
            unit->AddRef();
            *out = static_cast<IUnknown*>(unit);
            return S_OK;
        } else {
            return unit->QueryInterface(com::iid_of<Item>, out);
        }
    }
};

// The snapshots' getters: the manager's undo or redo stack as a list.
template <HRESULT (CUndoManager::*List)(IObjectList**)>
HRESULT stack_Units(IUnknown* source, IUnknown** out) {
    // The list getter is a template argument, so each stack gets a plain function that fits
    // CollectionGetter. The source must be a CUndoManager, as down_cast relies on it.
    com::ComPtr<IUndoManager> manager;
    if (!source || FAILED(source->QueryInterface(com::iid_of<IUndoManager>, com::void_pp(&manager))))
        return E_FAIL;
    com::ComPtr<IObjectList> list;
    HRESULT hr = (tav::down_cast<CUndoManager*>(manager.Get())->*List)(&list);
    *out = list.Detach();
    return hr;
}

// A new snapshot of one stack, newest unit first.
HRESULT stack_Snapshot(IUnknown* manager, CollectionGetter getter, IObjectSnapshot** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<IUnknown> snapshot;
    HRESULT hr = new_CollectionSnapshot(&snapshot, manager, getter, nullptr);
    return FAILED(hr) ? hr : snapshot->QueryInterface(com::iid_of<IObjectSnapshot>, com::void_pp(out));
}

}  // namespace

CUndoManager::CUndoManager(IFamilyTree* tree)
    : personSink_(this), familySink_(this), listSink_(this), imageSink_(this), structureSink_(this) {
    com::create_AggregatedConnectionContainer(&container_, get_Unknown());
    connect_Tree(tree);
    // A rename of a feature for every holder is a step of the tree's manager.
    core::keep_FeatureRenames();
}

CUndoManager::~CUndoManager() {
    {
        std::lock_guard lock(g_sharedLock);
        // Entries are looked up by manager and not by tree_, which connect_Tree may have changed
        // since. A manager that was never shared has no entry, and nothing is erased.
        std::erase_if(g_shared, [this](const auto& entry) { return entry.second == this; });
    }
    // The connections end while the tree is still held, and before the stacks that its events
    // would write to are emptied.
    sinks_.reset();
    tree_.Reset();
    undo_.clear();
    redo_.clear();
    container_.Reset();
}

HRESULT create_UndoManager(IFamilyTree* tree, IUndoManager** out) {
    return com::create_object<CUndoManager, com::FailureAs<E_INVALIDARG>>(out, tree);
}

HRESULT share_UndoManager(IFamilyTree* tree, IUndoManager** out) {
    if (out) *out = nullptr;
    if (!tree || !out) return E_INVALIDARG;
    // The lock covers the search and the creation, so two threads cannot each make a manager for
    // one tree. It is recursive, so a destructor on the same thread can take it again.
    std::lock_guard lock(g_sharedLock);
    if (auto found = g_shared.find(tree); found != g_shared.end()) {
        *out = found->second;
        (*out)->AddRef();
        return S_OK;
    }
    const HRESULT hr = create_UndoManager(tree, out);
    if (SUCCEEDED(hr)) g_shared[tree] = tav::down_cast<CUndoManager*>(*out);
    return hr;
}

// ---- recording

template <class Unit>
HRESULT CUndoManager::record(IUnknown* object, IUnknown* other, BYTE reverse) {
    // Tested before a unit is made; a move in progress changes the tree, and its events end here.
    if (busy_ != 0) return S_OK;
    com::ComPtr<Unit> unit = com::make_object<Unit>(object, other, reverse, this);
    return add_Unit(static_cast<IUndoAction*>(unit.Get()));
}

HRESULT CUndoManager::record_NewPerson(IUnknown* person) {
    // OnNewPerson and OnCreatePerson both come here, and a person announced by both gets one unit.
    // Only the newest unit is compared, so the second event must follow with nothing recorded in
    // between.
    auto* newest = dynamic_cast<CPersonAddUnit*>(undo_.front());
    if (newest && newest->records(person, 0)) return S_OK;
    return record<CPersonAddUnit>(person, nullptr, 0);
}

HRESULT CUndoManager::add_Unit(IUndoAction* unit) {
    // The reference is taken before the test, so a refused unit that nobody else holds is released
    // on return.
    com::ComPtr<IUndoAction> hold(unit);
    if (busy_ != 0 || !unit) return S_OK;
    // A new step makes the undone ones obsolete, so redo_ is emptied. busy_ is up meanwhile, and
    // whatever releasing those units sets off is not recorded.
    busy_ = 1;
    undo_.push_Front(unit);
    redo_.clear();
    --busy_;
    TAV_ASSERT(busy_ == 0);
    return S_OK;
}

HRESULT CUndoManager::OnNewPerson(IUnknown* person) {
    return record_NewPerson(person);
}
HRESULT CUndoManager::OnCreatePerson(IUnknown* person) {
    return record_NewPerson(person);
}
// The last argument is 1 for a removal and 0 for something made; the unit classes are the same for
// both.
HRESULT CUndoManager::OnDeletePerson(IUnknown* person) {
    return record<CPersonAddUnit>(person, nullptr, 1);
}
HRESULT CUndoManager::OnCreateChild(IUnknown* child, IUnknown* family) {
    return record<CChildUnit>(child, family, 0);
}
HRESULT CUndoManager::OnDeleteChild(IUnknown* child, IUnknown* family) {
    return record<CChildUnit>(child, family, 1);
}
HRESULT CUndoManager::OnCreatePartner(IUnknown* partner, IUnknown* person) {
    return record<CPartnerUnit>(partner, person, 0);
}
HRESULT CUndoManager::OnDeletePartner(IUnknown* partner, IUnknown* person) {
    return record<CPartnerUnit>(partner, person, 1);
}
HRESULT CUndoManager::OnNewImage(IUnknown* image, IUnknown* list) {
    return record<CImageUnit>(image, list, 0);
}
HRESULT CUndoManager::OnDeleteImage(IUnknown* image, IUnknown* list) {
    return record<CImageUnit>(image, list, 1);
}

// Events the manager hears but does not record.
HRESULT CUndoManager::OnPersonChanged(LONG_PTR) {
    return S_OK;
}
HRESULT CUndoManager::OnPersonsChanged(IUnknown*) {
    return S_OK;
}
HRESULT CUndoManager::OnPartnerReplaced(LONG_PTR, LONG_PTR) {
    return S_OK;
}
HRESULT CUndoManager::OnFamilyChanged(IUnknown*) {
    return S_OK;
}
HRESULT CUndoManager::OnChildrenChanged(IUnknown*, IUnknown*) {
    return S_OK;
}
HRESULT CUndoManager::OnPersonListChanged(IUnknown*) {
    return S_OK;
}
HRESULT CUndoManager::OnObjectChanged(IUnknown*, LONG_PTR) {
    return S_OK;
}
HRESULT CUndoManager::OnObjectReleased(IUnknown*) {
    return S_OK;
}

HRESULT CUndoManager::connect_Tree(IFamilyTree* tree) {
    // The old connections go before tree_ changes, so events of the former tree no longer arrive.
    // A null tree leaves the manager unconnected, and add_Unit can still fill it.
    sinks_.reset();
    tree_ = tree;
    if (!tree) return S_OK;
    // Without the connections the manager works unconnected.
    if (FAILED(core::guard_Logged([&] {
            sinks_ = std::make_unique<COutConnections>();
            return S_OK;
        })))
        return S_OK;
    // Each advise may fail (a tree without that connection point): the others still count.
    sinks_->Advise(tree, static_cast<IPersonEvents*>(&personSink_), com::iid_of<IPersonEvents>);
    sinks_->Advise(tree, static_cast<IFamilyEvents*>(&familySink_), com::iid_of<IFamilyEvents>);
    sinks_->Advise(tree, static_cast<IPersonListEvents*>(&listSink_), com::iid_of<IPersonListEvents>);
    sinks_->Advise(tree, static_cast<IImageEvents*>(&imageSink_), com::iid_of<IImageEvents>);
    sinks_->Advise(tree, static_cast<IStructureEvents*>(&structureSink_), com::iid_of<IStructureEvents>);
    return S_OK;
}

// ---- moving between the stacks

HRESULT CUndoManager::undo_To(IUnknown* unit) {
    // Undone units go to redo_, ready for redo_To, which swaps the two stacks. A null unit means
    // one step, the newest.
    return run_Move(&redo_, &undo_, UndoStep::Undo, unit);
}

HRESULT CUndoManager::redo_To(IUnknown* unit) {
    return run_Move(&undo_, &redo_, UndoStep::Redo, unit);
}

HRESULT CUndoManager::run_Move(CUndoStack* target, CUndoStack* source, UndoStep step, IUnknown* unit) {
    // The guard lowers busy_ on each way out, failures included. It counts instead of setting a
    // flag, so the end of a nested move leaves the outer one still marked as busy.
    struct Busy {
        LONG& count;
        explicit Busy(LONG& c) : count(c) { ++count; }
        ~Busy() { --count; }
    } busy(busy_);
    if (!unit) {
        if (source->empty()) return E_INVALIDARG;
        unit = source->front();
    }
    com::ComPtr<IUndoAction> action;
    if (FAILED(unit->QueryInterface(com::iid_of<IUndoAction>, com::void_pp(&action))) || !action)
        return E_INVALIDARG;
    return move_Units(target, source, step, action.Get());
}

HRESULT CUndoManager::run_To(IUnknown* unit) {
    // A unit found on neither stack goes to undo_To as well and is refused there; null undoes one
    // step.
    if (unit && holds(redo_, unit)) return redo_To(unit);
    return undo_To(unit);
}

bool CUndoManager::holds(const CUndoStack& stack, IUnknown* unit) {
    for (size_t i = 0; i < stack.size(); ++i)
        if (com::is_SameObject(stack.at(i), unit)) return true;
    return false;
}

HRESULT CUndoManager::move_Units(CUndoStack* target, CUndoStack* source, UndoStep step, IUndoAction* unit) {
    // A unit that is not on the source stack moves nothing.
    if (source->empty() || !unit || !holds(*source, unit)) return E_INVALIDARG;
    // A move keeps every unit on exactly one of the two stacks.
    [[maybe_unused]] const std::size_t units = source->size() + target->size();
    // Runs from the front unit down to and including the given one. With undo stack C, B, A and
    // unit B, C and then B are undone; undo_ keeps A, and redo_ starts with B, C, so a redo goes
    // in the original order. On a failure the units moved before it stay moved.
    while (!source->empty()) {
        com::ComPtr<IUndoAction> entry = source->pop_Front();
        HRESULT hr = step == UndoStep::Undo ? entry->undo() : entry->redo();
        // A failing unit is dropped: it is then on neither stack.
        if (FAILED(hr)) return hr;
        target->push_Front(entry.Get());
        TAV_ASSERT(source->size() + target->size() == units);
        if (com::is_SameObject(entry.Get(), unit)) return S_OK;
    }
    return E_INVALIDARG;
}

std::vector<com::ComPtr<IUndoAction>> CUndoManager::take_Newer(size_t kept) {
    std::vector<com::ComPtr<IUndoAction>> units;
    // pop_Front gives the newest, and each older one goes in before it, so the result is oldest
    // first. With D, C, B, A and kept 2 it is C, D. The changes themselves are not undone.
    while (undo_.size() > kept)
        units.insert(units.begin(), undo_.pop_Front());
    return units;
}

HRESULT CUndoManager::drop_Newer(size_t kept) {
    if (undo_.size() <= kept) return S_FALSE;
    // The units go to a stack of their own that goes with them.
    CUndoStack dropped;
    // The front has index 0, so with 5 units and 3 to keep the target is index 1, and the two
    // newest are undone.
    return run_Move(&dropped, &undo_, UndoStep::Undo, undo_.at(undo_.size() - kept - 1));
}

void CUndoManager::drop_RedoAbove(IUndoAction* front) {
    // With no front, or one that has left redo_ since, the whole stack goes. add_Unit clears
    // redo_, so a step recorded in the meantime has that effect.
    const bool kept = front && holds(redo_, front);
    while (!redo_.empty() && !(kept && com::is_SameObject(redo_.front(), front)))
        redo_.pop_Front();
}

// ---- counts, lists and descriptions

HRESULT CUndoManager::get_UndoCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(undo_.size());
    return S_OK;
}

HRESULT CUndoManager::get_RedoCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(redo_.size());
    return S_OK;
}

HRESULT CUndoManager::get_UndoList(IObjectSnapshot** out) {
    return stack_Snapshot(get_Unknown(), &stack_Units<&CUndoManager::get_UndoUnits>, out);
}

HRESULT CUndoManager::get_RedoList(IObjectSnapshot** out) {
    return stack_Snapshot(get_Unknown(), &stack_Units<&CUndoManager::get_RedoUnits>, out);
}

HRESULT CUndoManager::reserved(LONG_PTR, LONG_PTR, LONG_PTR) {
    return E_NOTIMPL;
}

HRESULT CUndoManager::get_UnitList(CUndoStack* stack, IObjectList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<IObjectCollection> list;
    HRESULT hr =
        core::make_Collection(list.ReleaseAndGetAddressOf(), get_Unknown(), StackItems<IUnknown>{stack});
    return FAILED(hr) ? hr : list->QueryInterface(com::iid_of<IObjectList>, com::void_pp(out));
}

HRESULT CUndoManager::get_UndoUnits(IObjectList** out) {
    return get_UnitList(&undo_, out);
}

HRESULT CUndoManager::get_RedoUnits(IObjectList** out) {
    return get_UnitList(&redo_, out);
}

HRESULT CUndoManager::enum_Units(CUndoStack* stack, IEnumOleUndoUnits** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    // units carries plain pointers, and held keeps them alive until the enumerator is made.
    std::vector<com::ComPtr<IOleUndoUnit>> held;
    std::vector<IOleUndoUnit*> units;
    for (size_t i = 0; i < stack->size(); ++i) {
        com::ComPtr<IOleUndoUnit> unit;
        stack->at(i)->QueryInterface(com::iid_of<IOleUndoUnit>, com::void_pp(&unit));
        units.push_back(unit.Get());
        held.push_back(std::move(unit));
    }
    return com::create_Enumerator<IEnumOleUndoUnits>(units, out);
}

HRESULT CUndoManager::get_Description(CUndoStack* stack, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (stack->empty()) return E_FAIL;
    // Only the front unit is described, the one the next undo or redo would run.
    com::ComPtr<IStringable> text;
    const char16_t* description = nullptr;
    if (FAILED(stack->front()->QueryInterface(com::iid_of<IStringable>, com::void_pp(&text))) || !text ||
        FAILED(text->get_String(&description)) || !description)
        return E_FAIL;
    *out = SysAllocString(description);
    // The string is the caller's, to be freed with SysFreeString; null means the allocation
    // failed.
    return *out ? S_OK : E_OUTOFMEMORY;
}

// ---- IOleUndoManager

HRESULT CUndoManager::Open(IOleParentUndoUnit*) {
    // Parent units are not supported here, and moves go through undo_To and redo_To instead of
    // this interface.
    return E_NOTIMPL;
}
HRESULT CUndoManager::Close(IOleParentUndoUnit*, BOOL) {
    return E_NOTIMPL;
}
HRESULT CUndoManager::GetOpenParentState(DWORD*) {
    return E_NOTIMPL;
}
HRESULT CUndoManager::DiscardFrom(IOleUndoUnit*) {
    return E_NOTIMPL;
}
HRESULT CUndoManager::UndoTo(IOleUndoUnit*) {
    return E_NOTIMPL;
}
HRESULT CUndoManager::RedoTo(IOleUndoUnit*) {
    return E_NOTIMPL;
}

HRESULT CUndoManager::Add(IOleUndoUnit* unit) {
    // The stacks hold IUndoAction, so a unit without that interface is refused.
    com::ComPtr<IUndoAction> action;
    if (!unit || FAILED(unit->QueryInterface(com::iid_of<IUndoAction>, com::void_pp(&action))) || !action)
        return E_FAIL;
    return add_Unit(action.Get());
}

HRESULT CUndoManager::EnumUndoable(IEnumOleUndoUnits** out) {
    return enum_Units(&undo_, out);
}
HRESULT CUndoManager::EnumRedoable(IEnumOleUndoUnits** out) {
    return enum_Units(&redo_, out);
}
HRESULT CUndoManager::GetLastUndoDescription(BSTR* description) {
    return get_Description(&undo_, description);
}
HRESULT CUndoManager::GetLastRedoDescription(BSTR* description) {
    return get_Description(&redo_, description);
}

HRESULT CUndoManager::Enable(BOOL) {
    undo_.clear();
    redo_.clear();
    return S_OK;
}

// ---- the undo stack as a snapshot, a collection source and command items

HRESULT CUndoManager::get_Collection(IObjectList** out) {
    return get_UnitList(&undo_, out);
}

HRESULT CUndoManager::get_Count(LONG* count) {
    return get_UndoCount(count);
}

HRESULT CUndoManager::get_Item(IUnknown** item, LONG index) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Index 0 is the newest unit, and the last valid index is the size less one.
    if (index < 0 || static_cast<size_t>(index) >= undo_.size()) return E_INVALIDARG;
    return undo_.at(static_cast<size_t>(index))->QueryInterface(IID_IUnknown, com::void_pp(item));
}

HRESULT CUndoManager::get_Collection(IUnknown** out) {
    return get_UnitList(&undo_, reinterpret_cast<IObjectList**>(out));
}

HRESULT CUndoManager::get_Items(ICommandItemList** out) {
    if (!out) return E_POINTER;
    // Each access asks the unit for ICommandItem, so the list follows undo_ as it changes.
    return core::make_Collection(out, get_Unknown(), StackItems<ICommandItem>{&undo_});
}

#include "TavDlgX/persons/CPersonTreeFillTask.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

#include <wx/utils.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/persons/CPersonTreeCtrl.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISortOrder.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiDispatcher.h"

namespace tavdlgx {

namespace {

constexpr UINT kTextCountOne = 4353, kTextCount = 4354, kTextCountTimedOne = 4355, kTextCountTimed = 4356;
constexpr UINT kTextReading = 4357, kTextSorting = 4358, kTextFailed = 4408;
// New items go to the tree in batches, each one trip to the UI thread; a trip goes on by whole batches
// while it is shorter than the trip time, so that a long list costs few trips (each one lets the window
// update its commands) and the window still answers input between them.
constexpr size_t kBatch = 64;
constexpr std::chrono::milliseconds kTreeFillTripTime{25};

// How a fill ends early: a failure or the stop code.
struct FillEnd {
    HRESULT code;
};

IUnknown* identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&identity)))) return object;
    return identity.Get();
}

// The face the order compares: the person's or the family's. An object without it goes after the others.
template <class Face>
void sort_ByFace(std::vector<IUnknown*>& objects, ISortOrder* order,
                 HRESULT (ISortOrder::*compare)(Face*, Face*, LONG*)) {
    std::vector<std::pair<ComPtr<Face>, IUnknown*>> keyed;
    keyed.reserve(objects.size());
    for (IUnknown* object : objects) {
        ComPtr<Face> face;
        if (FAILED(object->QueryInterface(IID_PPV_ARGS(&face)))) face.Reset();
        keyed.emplace_back(std::move(face), object);
    }
    const auto before = [&](const auto& a, const auto& b) {
        if (!a.first || !b.first) return a.first && !b.first;
        LONG result = 0;
        return SUCCEEDED((order->*compare)(a.first.Get(), b.first.Get(), &result)) && result < 0;
    };
    // The tree's persons mostly come in the order asked for already (by number): one pass tells so.
    if (std::is_sorted(keyed.begin(), keyed.end(), before)) return;
    std::stable_sort(keyed.begin(), keyed.end(), before);
    for (size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

// Persons sorted by an order that sorts a whole list at once; false, with nothing done, when the order
// cannot. Objects without a person's face go last, as the comparisons put them.
bool sort_PersonsAtOnce(std::vector<IUnknown*>& objects, ISortOrder* order) {
    ComPtr<ISortOrder2> whole;
    if (FAILED(order->QueryInterface(IID_PPV_ARGS(&whole)))) return false;
    // The caller holds the objects, and with them their faces.
    std::vector<IPerson*> faces;
    std::vector<IUnknown*> persons, others;
    faces.reserve(objects.size());
    persons.reserve(objects.size());
    for (IUnknown* object : objects) {
        ComPtr<IPerson> face;
        if (FAILED(object->QueryInterface(IID_PPV_ARGS(&face))) || !face) {
            others.push_back(object);
            continue;
        }
        faces.push_back(face.Get());
        persons.push_back(object);
    }
    std::vector<LONG> sorted(faces.size());
    if (FAILED(whole->sort_Persons(static_cast<LONG>(faces.size()), faces.data(), sorted.data())))
        return false;
    for (size_t i = 0; i < sorted.size(); ++i)
        objects[i] = persons[static_cast<size_t>(sorted[i])];
    std::copy(others.begin(), others.end(), objects.begin() + static_cast<std::ptrdiff_t>(sorted.size()));
    return true;
}

// A level of new rows is sorted on the filling thread before the rows are made, where the tree would
// sort its rows on the UI thread.
void sort_Objects(std::vector<IUnknown*>& objects, ISortOrder* order, bool persons) {
    if (!order) return;
    if (persons) {
        if (!sort_PersonsAtOnce(objects, order))
            sort_ByFace<IPerson>(objects, order, &ISortOrder::order_Persons);
    } else {
        sort_ByFace<IFamily>(objects, order, &ISortOrder::order_Families);
    }
}

template <class Collection>
std::vector<ComPtr<IUnknown>> read_All(Collection* collection) {
    std::vector<ComPtr<IUnknown>> objects;
    for (com::CursorOf<Collection> cursor(collection); !cursor.at_End(); cursor.advance())
        if (IUnknown* object = cursor.get()) objects.emplace_back(object);
    return objects;
}

}  // namespace

std::u16string format_FillCount(long milliseconds, long count, const char16_t* sortName) {
    const LPCWSTR text = milliseconds < 100
                             ? format_String(count == 1 ? kTextCountOne : kTextCount, static_cast<int>(count))
                             : format_String(count == 1 ? kTextCountTimedOne : kTextCountTimed,
                                             static_cast<int>(count), static_cast<int>(milliseconds));
    std::u16string result = text ? text : u"";
    if (sortName && *sortName) result += u"; " + std::u16string(sortName);
    return result;
}

struct CPersonTreeFillTask::Child {
    wxTreeItemId item;
    ComPtr<IUnknown> object;
    bool person;
    bool expandedOnce;
};

CPersonTreeFillTask::CPersonTreeFillTask(HWND tree, wxTreeItemId parent, IUnknown* progress)
    : parent_(parent), tree_(tree) {
    // Made on the UI thread: the tree's parent and root are read here, not by the worker.
    if (CPersonTreeCtrl* control = person_Tree(tree)) {
        owner_ = ui::GetParent(tree);
        if (!parent_.IsOk()) parent_ = control->root();
        freshLevel_ = parent_.IsOk() && control->GetChildrenCount(parent_, false) == 0;
    }
    if (progress) progress->QueryInterface(IID_PPV_ARGS(&progress_));
}

HRESULT CPersonTreeFillTask::make_RootFill(IPersonTreeFill** out, IPersonManager* list, HWND tree,
                                           IUnknown* progress) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!list) return E_INVALIDARG;
    auto task = com::make_object<CPersonTreeFillTask>(tree, wxTreeItemId(), progress);
    task->list_ = list;
    *out = task.Detach();
    return S_OK;
}

HRESULT CPersonTreeFillTask::make_FamiliesFill(IPersonTreeFill** out, wxTreeItemId parent, IPerson* person,
                                               HWND tree, IUnknown* progress) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!person) return E_INVALIDARG;
    auto task = com::make_object<CPersonTreeFillTask>(tree, parent, progress);
    task->person_ = person;
    *out = task.Detach();
    return S_OK;
}

HRESULT CPersonTreeFillTask::make_ChildrenFill(IPersonTreeFill** out, wxTreeItemId parent, IFamily* family,
                                               HWND tree, IUnknown* progress) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!family) return E_INVALIDARG;
    auto task = com::make_object<CPersonTreeFillTask>(tree, parent, progress);
    task->family_ = family;
    *out = task.Detach();
    return S_OK;
}

HRESULT CPersonTreeFillTask::set_Comparer(IUnknown* comparer) {
    comparer_.Reset();
    if (!comparer) return E_INVALIDARG;
    return comparer->QueryInterface(IID_PPV_ARGS(&comparer_));
}

HRESULT CPersonTreeFillTask::get_Text(const char16_t** text) {
    if (!progress_) return E_FAIL;
    return progress_->get_Text(text);
}

HRESULT CPersonTreeFillTask::put_Text(const char16_t* text) {
    if (!progress_) return E_FAIL;
    return progress_->put_Text(text);
}

HRESULT CPersonTreeFillTask::get_String(const char16_t** text) {
    ComPtr<IStringable> named;
    if (!progress_ || FAILED(progress_.As(&named))) return E_FAIL;
    return named->get_String(text);
}

HRESULT CPersonTreeFillTask::begin() {
    return ui::IsWindow(tree_) && parent_.IsOk() ? S_OK : E_FAIL;
}

void CPersonTreeFillTask::stop_Check() const {
    if (host_ && host_->stop_Requested()) throw FillEnd{kTaskStopped};
}

template <class F>
auto CPersonTreeFillTask::with_Tree(F&& call) {
    using R = std::invoke_result_t<F, CPersonTreeCtrl&>;
    auto result = ui::UiDispatcher::instance().send(
        [&]() -> std::optional<R> {
            CPersonTreeCtrl* tree = person_Tree(tree_);
            if (!tree) return std::nullopt;
            return call(*tree);
        },
        host_ ? host_->stop_Token() : std::stop_token{});
    if (!result) throw FillEnd{kTaskStopped};
    if (!*result) throw FillEnd{E_FAIL};
    return std::move(**result);
}

void CPersonTreeFillTask::set_Progress(UINT textId) {
    // Texts are looked up on the UI thread only. The fill does not wait for it: the UI thread may be busy
    // (showing the window of a document just opened) while the fill reads and sorts.
    ui::UiDispatcher::instance().post(
        [self = ComPtr<CPersonTreeFillTask>(this), textId] { self->put_Text(load_String(textId)); });
}

HRESULT CPersonTreeFillTask::execute(ITaskHost* host) {
    host_ = host;
    HRESULT code = S_OK;
    try {
        // Posted as well: every later trip to the tree comes after it, and the end thaws what it froze.
        ui::UiDispatcher::instance().post([self = ComPtr<CPersonTreeFillTask>(this)] {
            // The fill's time counts from here, once the tree is ready for it.
            self->started_ = std::chrono::steady_clock::now();
            CPersonTreeCtrl* tree = person_Tree(self->tree_);
            if (!tree) return;
            wxBeginBusyCursor();
            tree->Freeze();
            self->drawingOff_ = true;
            // The persons of the root are bold.
            if (self->list_) tree->set_BoldRows(true);
            self->remembered_ = tree->GetSelection();
            tree->UnselectAll();
        });
        set_Progress(kTextReading);
        if (list_) {
            ComPtr<IObjectCollection> persons;
            if (HRESULT hr = list_->get_Persons(&persons); FAILED(hr) || !persons)
                throw FillEnd{FAILED(hr) ? hr : E_FAIL};
            stop_Check();
            const std::vector<ComPtr<IUnknown>> objects = read_All(persons.Get());
            set_Progress(kTextSorting);
            synchronise(parent_, objects, true);
        } else if (person_) {
            set_Progress(kTextSorting);
            fill_Families(parent_, person_.Get());
        } else if (family_) {
            set_Progress(kTextSorting);
            fill_Children(parent_, family_.Get());
        }
        stop_Check();
        report_Count();
        with_Tree([&](CPersonTreeCtrl& tree) {
            if (!tree.GetSelection().IsOk() && tree.contains(remembered_)) tree.SelectItem(remembered_);
            return true;
        });
        ui::PostMessage(owner_, registered().personListFilled, 0, 0);
    } catch (const FillEnd& end) {
        code = end.code;
        // On the UI thread even after a stop: the tree must draw again.
        ui::UiDispatcher::instance().send([&] {
            CPersonTreeCtrl* tree = person_Tree(tree_);
            if (code != kTaskStopped) {
                put_Text(load_String(kTextFailed));
                if (tree) tree->DeleteChildren(tree->root());
            }
            put_Text(nullptr);
        });
        ui::PostMessage(owner_, registered().personListCanceled, 0, 0);
    }
    // The flag is the UI thread's: it is set and read there only.
    ui::UiDispatcher::instance().send([&] {
        if (!drawingOff_) return;
        if (CPersonTreeCtrl* tree = person_Tree(tree_); tree && tree->IsFrozen()) tree->Thaw();
        wxEndBusyCursor();
        drawingOff_ = false;
    });
    host_ = nullptr;
    return S_OK;
}

void CPersonTreeFillTask::fill_Families(const wxTreeItemId& parent, IPerson* person) {
    ComPtr<IItemCollection> families;
    if (HRESULT hr = person->get_Families(&families); FAILED(hr)) throw FillEnd{hr};
    synchronise(parent, families ? read_All(families.Get()) : std::vector<ComPtr<IUnknown>>{}, false);
}

void CPersonTreeFillTask::fill_Children(const wxTreeItemId& parent, IFamily* family) {
    ComPtr<IObjectCollection> children;
    if (HRESULT hr = family->get_Children(&children); FAILED(hr)) throw FillEnd{hr};
    synchronise(parent, children ? read_All(children.Get()) : std::vector<ComPtr<IUnknown>>{}, true);
}

void CPersonTreeFillTask::synchronise(const wxTreeItemId& parent,
                                      const std::vector<ComPtr<IUnknown>>& objects, bool persons) {
    std::unordered_set<IUnknown*> missing;
    missing.reserve(objects.size());
    for (const ComPtr<IUnknown>& object : objects)
        missing.insert(identity_Of(object.Get()));
    // The order new rows come in. A level that had no rows when the fill was made is sorted before the tree
    // is asked for its rows, while the UI thread may still be busy.
    std::vector<IUnknown*> order;
    order.reserve(objects.size());
    for (const ComPtr<IUnknown>& object : objects)
        order.push_back(object.Get());
    const bool sortedEarly = freshLevel_ && parent == parent_ && comparer_;
    if (sortedEarly) sort_Objects(order, comparer_.Get(), persons);
    stop_Check();
    const std::vector<Child> children = with_Tree([&](CPersonTreeCtrl& tree) {
        std::vector<Child> found;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
             item = tree.GetNextChild(parent, cookie)) {
            const CPersonTreeCtrl::Item* data = tree.item_Data(item);
            found.push_back(
                Child{item, data ? data->object : nullptr, data && data->person, data && data->expandedOnce});
        }
        return found;
    });
    std::vector<wxTreeItemId> removed, kept;
    for (const Child& child : children) {
        if (!child.object || !missing.erase(identity_Of(child.object.Get()))) {
            removed.push_back(child.item);
            continue;
        }
        kept.push_back(child.item);
        if (!child.expandedOnce) continue;
        ComPtr<IFamily> family;
        ComPtr<IPerson> person;
        if (!child.person && SUCCEEDED(child.object.As(&family)))
            fill_Children(child.item, family.Get());
        else if (child.person && SUCCEEDED(child.object.As(&person)))
            fill_Families(child.item, person.Get());
    }
    // The tree deletes a row by looking for it among its siblings: a level that keeps none of its rows goes
    // in one step, or a long list followed by another would take a time of the square of its length.
    if (kept.empty() && !removed.empty()) {
        with_Tree([&](CPersonTreeCtrl& tree) {
            // The remembered row goes too when it lies below the level.
            for (wxTreeItemId up = remembered_; up.IsOk() && up != tree.root(); up = tree.GetItemParent(up))
                if (tree.GetItemParent(up) == parent) {
                    remembered_ = wxTreeItemId();
                    break;
                }
            tree.DeleteChildren(parent);
            return true;
        });
        removed.clear();
        stop_Check();
    }
    // New items in the collection's order, a batch per trip; a level of new items only in the sort order.
    std::vector<IUnknown*> added;
    for (IUnknown* object : order)
        if (missing.erase(identity_Of(object))) added.push_back(object);
    const bool sortedAhead = kept.empty() && comparer_;
    if (sortedAhead && !sortedEarly) sort_Objects(added, comparer_.Get(), persons);
    // The persons' rows are made here rather than on the UI thread, which would read every person again.
    std::vector<CPersonTreeCtrl::PersonRow> rows;
    if (persons) {
        rows.reserve(added.size());
        for (IUnknown* object : added)
            rows.push_back(CPersonTreeCtrl::person_Row(object));
        stop_Check();
    }
    for (size_t next = 0; next < added.size();) {
        with_Tree([&](CPersonTreeCtrl& tree) {
            const auto until = std::chrono::steady_clock::now() + kTreeFillTripTime;
            while (next < added.size() && !(host_ && host_->stop_Requested())) {
                if (persons)
                    tree.append_Person(parent, std::move(rows[next]), true);
                else
                    tree.append_Object(parent, added[next], false, false);
                ++next;
                if (next % kBatch == 0 && std::chrono::steady_clock::now() >= until) break;
            }
            return true;
        });
        stop_Check();
    }
    with_Tree([&](CPersonTreeCtrl& tree) {
        // A kept person may have changed (a new name, a first family): its row reads it anew.
        for (const wxTreeItemId& item : kept)
            tree.apply_Look(item);
        for (const wxTreeItemId& item : removed) {
            if (host_ && host_->stop_Requested()) break;
            tree.Delete(item);
        }
        if (!sortedAhead && (!host_ || !host_->stop_Requested())) tree.sort_Children(parent, comparer_.Get());
        return true;
    });
    stop_Check();
}

void CPersonTreeFillTask::report_Count() {
    with_Tree([&](CPersonTreeCtrl& tree) {
        const auto milliseconds = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_)
                .count());
        const char16_t* sortName = nullptr;
        if (FAILED(get_String(&sortName))) sortName = nullptr;
        const std::u16string text =
            format_FillCount(milliseconds, static_cast<long>(tree.count_Items()), sortName);
        put_Text(text.c_str());
        return true;
    });
}

}  // namespace tavdlgx

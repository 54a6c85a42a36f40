#include "TavCore/export/CBook.h"

#include <algorithm>
#include <span>
#include <utility>

#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumObjects.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IIndexes.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"

namespace {

using core::CVectorHolder;
using ObjectHolder = CVectorHolder<ComPtr<IUnknown>>;
using PathHolder = CVectorHolder<std::u16string>;

constexpr ULONG kBatch = 16;
constexpr const char16_t* kBookSection = u"CBook";

// A snapshot of the objects as a new collection of the given kind whose items answer Item.
template <class Item, class Collection>
HRESULT hand_Out(Collection** out, const std::vector<ComPtr<IUnknown>>& objects) {
    auto holder = com::make_object<ObjectHolder>(objects);
    return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
}

// Each path handed out as a new attachment when asked for.
struct PathAttachments {
    const PathHolder* holder;
    LONG count() const { return static_cast<LONG>(holder->items().size()); }
    HRESULT get(LONG index, void** out) const {
        return create_PathAttachment(holder->items()[index].c_str(), reinterpret_cast<IAttachment**>(out));
    }
};

ComPtr<IUnknown> identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_PPV_ARGS(&identity));
    return identity;
}

// The object's person or family, else the owner: the scope its children are judged in.
ComPtr<IUnknown> scope_Of(IObjectInfo* info, IUnknown* owner) {
    ComPtr<IUnknown> scope;
    if (SUCCEEDED(info->query_Object(com::iid_of<IPerson>, reinterpret_cast<void**>(scope.GetAddressOf()))) &&
        scope)
        return scope;
    if (SUCCEEDED(info->query_Object(com::iid_of<IFamily>, reinterpret_cast<void**>(scope.GetAddressOf()))) &&
        scope)
        return scope;
    return ComPtr<IUnknown>(owner);
}

// Calls visit for each child of the object, in order, until it answers true. The children are read by
// position: an enumerator would be one more object for every node of every person.
template <class Visit>
void visit_Children(IObjectInfo* info, Visit visit) {
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> sequence;
    LONG count = 0;
    if (FAILED(info->get_Properties(&properties)) || !properties ||
        FAILED(properties->QueryInterface(IID_PPV_ARGS(&sequence))) || FAILED(sequence->get_Count(&count)))
        return;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IObjectInfo> child;
        if (FAILED(sequence->get_Item(index, &child))) return;
        if (child && visit(child.Get())) return;
    }
}

// The event's tag, held by its type; empty without one. The filter finds the tag of the last event it judged
// by its address, so the type's own text is handed on rather than a copy.
const char16_t* tag_Of(IEvent* event, ComPtr<IEventType>& type) {
    const char16_t* tag = nullptr;
    if (FAILED(event->get_Type(&type)) || !type ||
        FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag)
        return u"";
    return tag;
}

}  // namespace

// ---- CBook

CBook::CBook(IPersonManager* sourcePersons, IUnknown* indexManager)
    : sourcePersons_(sourcePersons), indexManager_(indexManager), progress_(nullptr) {
    create_ExportFilter(&filter_);
    const char16_t* temp = core::general().get_TempPath();
    baseFolder_ = temp ? temp : u"";
}

CBook::~CBook() = default;

HRESULT CBook::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = collect();
    return FAILED(hr) ? hr : hand_Out<IPerson>(out, persons_);
}

HRESULT CBook::get_Families(IUnknown** families) {
    if (!families) return E_INVALIDARG;
    *families = nullptr;
    HRESULT hr = collect();
    return FAILED(hr) ? hr : hand_Out<IUnknown>(reinterpret_cast<IItemCollection**>(families), families_);
}

HRESULT CBook::set_NeedsCollect(BOOL needsCollect) {
    if (needsCollect) reset();
    needsCollect_ = needsCollect ? 1 : 0;
    return S_OK;
}

HRESULT CBook::get_NeedsCollect(BYTE* needsCollect) {
    if (!needsCollect) return E_INVALIDARG;
    *needsCollect = needsCollect_;
    return S_OK;
}

HRESULT CBook::get_RelativePath(const char16_t** relative, const char16_t* path) {
    if (!relative || !path) return E_INVALIDARG;
    *relative = core::general().get_RelativePath(path, baseFolder_.c_str());
    return *relative ? S_OK : E_FAIL;
}

HRESULT CBook::get_FullPath(const char16_t** path, const char16_t* name) {
    if (!path || !name) return E_INVALIDARG;
    *path = core::general().combine_Path(baseFolder_.c_str(), name);
    return *path ? S_OK : E_FAIL;
}

HRESULT CBook::add_File(const char16_t* name) {
    if (!name) return E_INVALIDARG;
    const char16_t* full = nullptr;
    files_.emplace_back(SUCCEEDED(get_FullPath(&full, name)) ? full : name);
    filesUnsorted_ = 1;
    return S_OK;
}

HRESULT CBook::write_BookPackage(const char16_t* zipPath) {
    if (!zipPath) return E_INVALIDARG;
    sort_Files();
    return core::write_FolderPackage(zipPath, baseFolder_.c_str(), files_, progress_);
}

HRESULT CBook::collect_BookPersons(std::vector<ComPtr<IUnknown>>* persons) {
    if (!persons) return E_INVALIDARG;
    persons->clear();
    if (!sourcePersons_) return S_OK;
    HRESULT hr = filter_ ? filter_->put_PersonScope(sourcePersons_.Get()) : S_OK;
    if (FAILED(hr)) return hr;
    ComPtr<IObjectCollection> source;
    ComPtr<IEnumObjects> walk;
    hr = sourcePersons_->get_Persons(&source);
    if (SUCCEEDED(hr) && source) hr = source->get_Enum(&walk);
    if (FAILED(hr)) return hr;
    if (!walk) return E_FAIL;
    IUnknown* batch[kBatch];
    for (;;) {
        ULONG fetched = 0;
        hr = walk->Next(kBatch, batch, &fetched);
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<IUnknown> item;
            item.Attach(batch[i]);
            ComPtr<IPerson> person;
            if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&person)))) continue;
            if (!filter_ || filter_->is_Included(person.Get()) == S_OK)
                persons->push_back(identity_Of(item.Get()));
        }
        if (FAILED(hr)) return hr;
        if (hr != S_OK || fetched == 0) return S_OK;
    }
}

HRESULT CBook::collect_BookFamilies(std::vector<ComPtr<IUnknown>>* families) {
    if (!families) return E_INVALIDARG;
    families->clear();
    // A family reached through both of its partners is one family of the book; the families met are found
    // in a flat table, without a node for each.
    CPointerFlatMap<IUnknown, bool> seen(persons_.size());
    auto take = [&](IUnknown* face) {
        ComPtr<IUnknown> family = identity_Of(face);
        if (family && seen.insert(family.Get(), true).second) families->push_back(std::move(family));
    };
    for (const ComPtr<IUnknown>& person : persons_) {
        // The tree's own persons hand their families straight, without a collection for each person.
        if (core::CPerson* own = core::CPerson::from_Face(as_Person(person.Get()))) {
            for (core::CFamily* family : own->families())
                take(core::family_Face(family));
            continue;
        }
        ComPtr<IFamilyManager> partnerFamilies;
        ComPtr<IItemCollection> items;
        if (!person || FAILED(person->QueryInterface(IID_PPV_ARGS(&partnerFamilies))) ||
            FAILED(partnerFamilies->get_Families(&items)) || !items)
            continue;
        LONG count = 0;
        items->get_Count(&count);
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            if (SUCCEEDED(items->get_Item(index, &item)) && item) take(item.Get());
        }
    }
    return S_OK;
}

HRESULT CBook::collect() {
    if (!needsCollect_) return S_OK;
    personObjects_.clear();
    personObjectsMade_ = false;
    HRESULT hr = collect_BookPersons(&persons_);
    if (FAILED(hr)) return hr;
    hr = collect_BookFamilies(&families_);
    needsCollect_ = FAILED(hr) ? 1 : 0;
    return hr;
}

const std::vector<core::CPerson*>& CBook::person_Objects() {
    if (personObjectsMade_) return personObjects_;
    personObjects_.clear();
    personObjects_.reserve(persons_.size());
    for (const ComPtr<IUnknown>& item : persons_)
        if (core::CPerson* person = core::CPerson::from_Face(as_Person(item.Get())))
            personObjects_.push_back(person);
    personObjectsMade_ = true;
    return personObjects_;
}

HRESULT CBook::reset() {
    personObjects_.clear();
    personObjectsMade_ = false;
    persons_.clear();
    families_.clear();
    verdicts_.clear();
    return S_OK;
}

HRESULT CBook::sort_Files() {
    if (!filesUnsorted_) return S_OK;
    std::sort(files_.begin(), files_.end());
    files_.erase(std::unique(files_.begin(), files_.end()), files_.end());
    filesUnsorted_ = 0;
    return S_OK;
}

HRESULT CBook::has_Content(IObjectInfo* info, IUnknown* owner) {
    if (!info) return 0;
    const ComPtr<IUnknown> scope = scope_Of(info, owner);
    bool passed = false;
    visit_Children(info,
                   [&](IObjectInfo* child) { return passed = check_Object(child, scope.Get()) == S_OK; });
    if (passed) return 1;
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    return SUCCEEDED(info->get_Caption(&kind, &text)) && kind && text && *text ? 1 : 0;
}

HRESULT CBook::make_FilteredInfo(IObjectInfo** filtered, IObjectInfo* info, IUnknown* owner) {
    if (!filtered) return E_INVALIDARG;
    *filtered = nullptr;
    if (check_Object(info, owner) != S_OK) return E_FAIL;
    const ComPtr<IUnknown> scope = scope_Of(info, owner);
    std::vector<ComPtr<IObjectInfo>> kept;
    visit_Children(info, [&](IObjectInfo* child) {
        ComPtr<IObjectInfo> node;
        if (SUCCEEDED(make_FilteredInfo(&node, child, scope.Get())) && node) kept.push_back(std::move(node));
        return false;
    });
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    if (FAILED(info->get_Caption(&kind, &text)) || !kind) return E_FAIL;
    if (text ? !*text : kept.empty()) return E_FAIL;
    return com::create_object<CFilteredInfo, com::FailureAs<E_INVALIDARG>>(filtered, info, std::move(kept));
}

HRESULT CBook::visit_Filtered(IObjectInfo* info, IUnknown* owner, const FilteredVisit& visit) {
    return visit_FilteredCaptions(info, owner,
                                  [&visit](IObjectInfo* node, int depth, const char16_t*, const char16_t*) {
                                      return visit(node, depth);
                                  });
}

HRESULT CBook::visit_FilteredCaptions(IObjectInfo* info, IUnknown* owner, const CaptionVisit& visit) {
    if (!info) return E_INVALIDARG;
    FilteredWalk walk{&visit, {}, {}, {}};
    return walk_Filtered(info, owner, 0, walk);
}

// Takes the children of one node: information objects walked in turn, rows of an IInfoRowSource walked as
// they come, without making them. A row has no children and is kept with a text that is not empty; an object
// row is judged first when its object is an event. The first failure is kept and ends the walk.
class CBook::ChildWalk final : public CInfoRowSink {
public:
    ChildWalk(CBook& book, IObjectInfo* parent, IUnknown* owner, int depth, FilteredWalk& walk)
        : book_(book), parent_(parent), owner_(owner), depth_(depth), walk_(walk) {}

    HRESULT result() const { return hr_; }

    void add_Text(const char16_t* label, const char16_t* text) override {
        if (FAILED(hr_) || !*text) return;
        visit_Row(label, text);
    }

    void add_Object(const char16_t* label, IUnknown* object) override {
        if (FAILED(hr_)) return;
        ComPtr<IEvent> event;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&event))) &&
            book_.judge_Event(event.Get(), scope()) != S_OK)
            return;
        const char16_t* text = nullptr;
        if (FAILED(get_ObjectRowText(object, &text)) || !text || !*text) return;
        visit_Row(label, text);
    }

    void add_Info(IObjectInfo* info) override {
        if (FAILED(hr_)) return;
        const HRESULT hr = book_.walk_Filtered(info, scope(), depth_, walk_);
        if (FAILED(hr)) hr_ = hr;
    }

    // A walk keeps a node only for its text or for a kept child.
    bool takes_Empty() const override { return false; }
    // Only the captions of what it meets are visited.
    bool takes_Objects() const override { return false; }

private:
    // Visits a kept row, after the pending nodes it makes kept. Their captions may reuse the room of the
    // row's texts, which are kept meanwhile.
    void visit_Row(const char16_t* label, const char16_t* text) {
        if (walk_.pending.empty()) {
            hr_ = (*walk_.visit)(nullptr, depth_, label, text);
            return;
        }
        walk_.rowKind = label;
        walk_.rowText = text;
        hr_ = visit_Pending(walk_);
        if (SUCCEEDED(hr_))
            hr_ = (*walk_.visit)(nullptr, depth_, walk_.rowKind.c_str(), walk_.rowText.c_str());
    }

    // The scope is asked for only once a child needs it: most nodes are rows without any.
    IUnknown* scope() {
        if (!scoped_) {
            scope_ = scope_Of(parent_, owner_);
            scoped_ = true;
        }
        return scope_.Get();
    }

    CBook& book_;
    IObjectInfo* parent_;
    IUnknown* owner_;
    int depth_;
    FilteredWalk& walk_;
    ComPtr<IUnknown> scope_;
    bool scoped_ = false;
    HRESULT hr_ = S_OK;
};

// As make_FilteredInfo, but a node is visited once it is known to be kept: one with a text at once, one
// without when its first kept child is. A node that cannot be kept (an empty text: most of a person's and a
// family's fixed events) is dropped with its children, as make_FilteredInfo drops it, so they are not walked.
HRESULT CBook::walk_Filtered(IObjectInfo* info, IUnknown* owner, int depth, FilteredWalk& walk) {
    // Judged without the cache: a walk meets each object once, and the events it meets are new objects.
    if (const ComPtr<IEvent> event = event_Of(info); event && judge_Event(event.Get(), owner) != S_OK)
        return S_FALSE;
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    const bool keepable =
        walk.visit && SUCCEEDED(info->get_Caption(&kind, &text)) && kind && (!text || *text);
    if (!keepable) return S_FALSE;
    const std::size_t pendingAt = walk.pending.size();
    HRESULT hr = S_OK;
    if (text) {
        // The pending nodes' captions are asked for again, as they may have changed since; so is this one's
        // after them, as theirs may have reused the room of its text.
        if (walk.pending.empty()) {
            hr = (*walk.visit)(info, depth, kind, text);
        } else {
            hr = visit_Pending(walk);
            if (SUCCEEDED(hr)) hr = visit_Caption(walk, info, depth);
        }
        if (FAILED(hr)) return hr;
    } else {
        walk.pending.emplace_back(info, depth);
    }
    ChildWalk children(*this, info, owner, depth + 1, walk);
    if (ComPtr<IInfoRowSource> rows; SUCCEEDED(info->QueryInterface(IID_PPV_ARGS(&rows))) && rows) {
        rows->describe_Properties(children);
    } else {
        visit_Children(info, [&](IObjectInfo* child) {
            children.add_Info(child);
            return FAILED(children.result());
        });
    }
    hr = children.result();
    if (FAILED(hr)) return hr;
    if (text) return S_OK;
    // Still pending: no child was kept.
    if (walk.pending.size() > pendingAt) {
        walk.pending.resize(pendingAt);
        return S_FALSE;
    }
    return S_OK;
}

HRESULT CBook::visit_Caption(FilteredWalk& walk, IObjectInfo* node, int depth) {
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    node->get_Caption(&kind, &text);
    return (*walk.visit)(node, depth, kind, text);
}

HRESULT CBook::visit_Pending(FilteredWalk& walk) {
    HRESULT hr = S_OK;
    for (const auto& [node, level] : walk.pending)
        if (SUCCEEDED(hr)) hr = visit_Caption(walk, node, level);
    walk.pending.clear();
    return hr;
}

HRESULT CBook::remember(IUnknown* identity, HRESULT verdict) {
    verdicts_.remember(identity, verdict == S_OK);
    return verdict;
}

HRESULT CBook::judge_Event(IEvent* event, IUnknown* owner) {
    if (!filter_ || !owner) return S_OK;
    ComPtr<IEventType> type;
    const char16_t* key = tag_Of(event, type);
    ComPtr<IPerson> person;
    ComPtr<IFamily> family;
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&person))))
        return filter_->is_EventIncluded(key, person.Get());
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&family))))
        return filter_->is_FamilyEventIncluded(key, family.Get());
    return S_OK;
}

ComPtr<IEvent> CBook::event_Of(IObjectInfo* info) {
    ComPtr<IEvent> event;
    info->query_Object(com::iid_of<IEvent>, reinterpret_cast<void**>(event.GetAddressOf()));
    return event;
}

HRESULT CBook::check_Object(IObjectInfo* info, IUnknown* owner) {
    if (!info) return E_FAIL;
    // Only events are judged: every other object passes, and is not remembered, as the rows of an object's
    // description are new objects each time it is described.
    const ComPtr<IEvent> event = event_Of(info);
    if (!event) return S_OK;
    const ComPtr<IUnknown> identity = identity_Of(info);
    if (const int known = verdicts_.find(identity.Get()); known >= 0) {
        ++hits_;
        return known ? S_OK : 1;
    }
    ++evaluations_;
    return remember(identity.Get(), judge_Event(event.Get(), owner));
}

HRESULT CBook::get_Folder(const char16_t** folder) {
    if (!folder) return E_INVALIDARG;
    *folder = baseFolder_.c_str();
    return S_OK;
}

HRESULT CBook::get_PersonCollection(IPersonLinkCollection** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CBook::Export(const char16_t*, IPersonManager*, LONG_PTR, HWND) {
    return E_NOTIMPL;
}

HRESULT CBook::reserved(LONG_PTR, LONG_PTR, LONG_PTR) {
    return E_NOTIMPL;
}

HRESULT CBook::create_Exporter(const char16_t*, IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CBook::notify_PersonSet() {
    return E_NOTIMPL;
}

HRESULT CBook::create_GraphTree(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CBook::get_Attachments(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    sort_Files();
    auto holder = com::make_object<PathHolder>(files_);
    return core::make_Collection(reinterpret_cast<IAttachmentList**>(out), holder.Get(),
                                 PathAttachments{holder.Get()});
}

bool CBook::load_Settings(IProperties* store) {
    if (!store || !store->push_Section(kBookSection)) return false;
    ComPtr<IConfigurable> part;
    if (indexManager_ && SUCCEEDED(indexManager_->QueryInterface(IID_PPV_ARGS(&part))))
        part->load_Settings(store);
    if (filter_ && SUCCEEDED(filter_->QueryInterface(IID_PPV_ARGS(&part)))) part->load_Settings(store);
    // Verdicts made under the previous settings no longer hold.
    set_NeedsCollect(TRUE);
    return store->pop_Section();
}

bool CBook::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(kBookSection)) return false;
    ComPtr<IConfigurable> part;
    if (indexManager_ && SUCCEEDED(indexManager_->QueryInterface(IID_PPV_ARGS(&part))))
        part->save_Settings(store);
    if (filter_ && SUCCEEDED(filter_->QueryInterface(IID_PPV_ARGS(&part)))) part->save_Settings(store);
    return store->pop_Section();
}

bool CBook::Configure(HWND, IUnknown*, LONG_PTR) {
    return false;
}

HRESULT CBook::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto book = com::make_object<CBook>(sourcePersons_.Get(), indexManager_.Get());
    return book && SUCCEEDED(book->QueryInterface(iid, out)) ? S_OK : E_FAIL;
}

HRESULT CBook::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto book = com::make_object<CBook>(nullptr, nullptr);
    return book && SUCCEEDED(book->QueryInterface(iid, out)) ? S_OK : E_FAIL;
}

HRESULT CBook::create_IndexList(IUnknown** indexList) {
    if (!indexList) return E_INVALIDARG;
    *indexList = nullptr;
    ComPtr<IIndexManager> manager;
    if (!indexManager_) {
        HRESULT hr = create_IndexManager(&manager);
        if (FAILED(hr)) return hr;
        indexManager_ = manager;
    } else if (FAILED(indexManager_->QueryInterface(IID_PPV_ARGS(&manager)))) {
        return E_NOINTERFACE;
    }
    ComPtr<IIndexList> list;
    HRESULT hr = manager->create_IndexList(&list, static_cast<IPersonManager*>(this));
    if (SUCCEEDED(hr)) *indexList = list.Detach();
    return hr;
}

HRESULT CBook::filter_Object(IObjectInfo** filtered, IObjectInfo* info) {
    if (!filtered || !info) return E_INVALIDARG;
    *filtered = nullptr;
    ComPtr<IUnknown> owner;
    info->query_Object(IID_IUnknown, reinterpret_cast<void**>(owner.GetAddressOf()));
    return make_FilteredInfo(filtered, info, owner.Get());
}

HRESULT CBook::get_Filter(IExportSelection** filter) {
    if (!filter) return E_INVALIDARG;
    *filter = filter_.Get();
    if (!filter_) return E_FAIL;
    filter_->AddRef();
    return S_OK;
}

HRESULT CBook::put_Filter(IUnknown* filter) {
    ComPtr<IExportSelection> selection;
    if (filter) {
        HRESULT hr = filter->QueryInterface(IID_PPV_ARGS(&selection));
        if (FAILED(hr)) return hr;
    }
    filter_ = std::move(selection);
    // Collected persons and verdicts came from the previous filter.
    return set_NeedsCollect(TRUE);
}

HRESULT create_Book(IPersonManager* sourcePersons, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<CBook> book = com::make_object<CBook>(sourcePersons, nullptr);
    return book ? book->QueryInterface(iid, out) : E_OUTOFMEMORY;
}

// ---- CFilteredInfo

CFilteredInfo::CFilteredInfo(IObjectInfo* info, std::vector<ComPtr<IObjectInfo>> children)
    : info_(info), children_(std::move(children)) {}

CFilteredInfo::~CFilteredInfo() = default;

HRESULT CFilteredInfo::query_Object(REFIID iid, void** out) {
    return info_->query_Object(iid, out);
}

HRESULT CFilteredInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    return info_->get_Caption(kind, text);
}

HRESULT CFilteredInfo::get_Properties(IUnknown** collection) {
    if (!collection) return E_INVALIDARG;
    return make_InfoCollection(com::iid_of<IObjectSequence>, std::span(children_),
                               reinterpret_cast<void**>(collection));
}

HRESULT CFilteredInfo::get_Icon(HICON* icon) {
    ComPtr<IIconSource> source;
    if (SUCCEEDED(info_->QueryInterface(IID_PPV_ARGS(&source)))) return source->get_Icon(icon);
    if (icon) *icon = nullptr;
    return E_FAIL;
}

HRESULT CFilteredInfo::get_IconId(LONG* id) {
    ComPtr<IIconSource> source;
    if (SUCCEEDED(info_->QueryInterface(IID_PPV_ARGS(&source)))) return source->get_IconId(id);
    if (id) *id = 0;
    return E_FAIL;
}

HRESULT CFilteredInfo::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    ComPtr<IStringable> stringable;
    if (SUCCEEDED(info_->QueryInterface(IID_PPV_ARGS(&stringable)))) return stringable->get_String(text);
    *text = nullptr;
    return info_->get_Caption(nullptr, text);
}

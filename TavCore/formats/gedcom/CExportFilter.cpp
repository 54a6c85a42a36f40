/*
 * Decides which persons and events go into an export. The scope gives the selected persons, and
 * per-event records say whether an event is left out always or for living persons. Changing the
 * scope or loading settings marks the cached verdicts dirty, and the next person query rebuilds
 * them through refresh. One byte per person caches membership and the living test, while the
 * living flag itself is applied at query time. Settings travel through numbered sections, one per
 * event record.
 */
#include "TavCore/formats/gedcom/CExportFilter.h"

#include <cstdint>
#include <new>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IFamily.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/EnumCursor.h"

namespace {

constexpr const char16_t* kFilterSection = u"CExportFilter";
constexpr const char16_t* kUnknownKey = u"???";
constexpr int kMissingFlag = -1;
constexpr const char16_t* kMissingText = u"\x01";

// Whether the null-terminated key spells the name.
bool same_Text(const std::u16string& name, const char16_t* key) {
    // A shorter key ends the loop at its zero: for BIRT against BIR, the fourth unit differs, so
    // nothing behind the key is read.
    for (char16_t unit : name)
        if (*key++ != unit) return false;
    return *key == 0;
}

}  // namespace

// ---- EventExportRecord

EventExportRecord::~EventExportRecord() = default;

// Values that are missing leave the record's current ones alone, so the caller's presets act as
// defaults. The result is true when at least one of the three values was stored.
bool EventExportRecord::load(IProperties* store) {
    // Stores answer a missing value with the default: values outside the stored range mark it.
    bool found = false;
    for (auto [key, flag] : {std::pair{u"NoExport", &noExport_}, {u"NoLiving", &noLiving_}}) {
        int value = kMissingFlag;
        store->read_Int(key, &value, kMissingFlag);
        if (value == kMissingFlag) continue;
        *flag = value != 0 ? 1 : 0;
        found = true;
    }
    const char16_t* key = nullptr;
    store->read_String(u"GEDCOM", &key, kMissingText);
    // A stored empty text counts as found and clears the key; the marker text alone means missing.
    if (!key || std::u16string_view(key) != kMissingText) {
        key_ = key ? key : u"";
        found = true;
    }
    return found;
}

bool EventExportRecord::save(IProperties* store) {
    bool saved = store->write_Bool(u"NoExport", noExport_ != 0);
    // The write stands before the && so that it runs even when the one before it failed.
    saved = store->write_Bool(u"NoLiving", noLiving_ != 0) && saved;
    return store->write_String(u"GEDCOM", key_.c_str()) && saved;
}

// ---- CExportFilter

CExportFilter::CExportFilter() : exportLiving_(get_ExportLivingPersons() ? 1 : 0) {}

CExportFilter::~CExportFilter() = default;

HRESULT create_ExportFilter(IExportSelection** out) {
    return com::create_object<CExportFilter, com::ReportFailure<E_INVALIDARG>>(out);
}

// ---- the verdicts

void CExportFilter::refresh() {
    // Must run before a pointer into verdicts_ is taken, because a rebuild empties that table.
    if (!dirty_) return;
    // Rebuilding empties the caches itself.
    if (scope_) {
        rebuild_Selection(scope_.Get());
    } else {
        // Without a scope nobody is a member, so is_Included refuses everyone until one is set.
        verdicts_.clear();
        members_.clear();
    }
    dirty_ = 0;
}

bool CExportFilter::is_Living(IPerson* person, BYTE& bits) {
    // The person is asked once and the answer kept in two bits, since a lone kLiving bit could not
    // tell "not living" from "not asked". Any answer but S_OK, a failure included, counts as not
    // living.
    if (!(bits & kLivingKnown)) bits |= kLivingKnown | (person->check_State(0) == S_OK ? kLiving : 0);
    return (bits & kLiving) != 0;
}

bool CExportFilter::is_Living(IPerson* person) {
    refresh();
    // Event queries may concern persons outside the selection. They get an entry without kMember,
    // so is_Included still refuses them.
    return is_Living(person, *verdicts_.try_emplace(person, 0).first);
}

HRESULT CExportFilter::is_Included(IPerson* person) {
    refresh();
    BYTE* bits = verdicts_.find(person);
    if (!bits || !(*bits & kMember)) return S_FALSE;
    // When living persons are exported the living test is skipped altogether.
    return exportLiving_ || !is_Living(person, *bits) ? S_OK : S_FALSE;
}

EventExportRecord& CExportFilter::record_Of(const char16_t* key) {
    // Fibonacci hashing of the address picks the recent entry.
    RecentKey& recent = recentKeys_[static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) *
                                        UINT64_C(0x9E3779B97F4A7C15) >>
                                    (64 - kRecentKeyBits)];
    // The address alone is not enough, because a caller may reuse a buffer: the same pointer can
    // spell BIRT now and DEAT later. The cached entry pointer stays good while records are added,
    // as map nodes do not move.
    if (recent.key == key && same_Text(recent.entry->first, key)) return recent.entry->second;
    const std::u16string_view name(key);
    auto at = eventTypes_.lower_bound(name);
    if (at == eventTypes_.end() || at->first != name) {
        at = eventTypes_.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(name),
                                      std::forward_as_tuple());
        // The default is fixed when the key is first asked for. A later put_ExportLiving does not
        // change records that exist by then.
        at->second.noLiving_ = exportLiving_ ? 0 : 1;
        at->second.filter_ = this;
        at->second.key_ = key;
    }
    recent = {key, &*at};
    return at->second;
}

// A refusal is E_FAIL here, not S_FALSE as in is_Included. Membership in the selection is not
// tested.
HRESULT CExportFilter::is_EventIncluded(const char16_t* key, IPerson* person) {
    if (!key || !person) return E_INVALIDARG;
    const EventExportRecord& record = record_Of(key);
    if (record.noExport_) return E_FAIL;
    if (record.noLiving_ && is_Living(person)) return E_FAIL;
    return S_OK;
}

HRESULT CExportFilter::is_FamilyEventIncluded(const char16_t* key, IFamily* family) {
    if (!key || !family) return E_INVALIDARG;
    const EventExportRecord& record = record_Of(key);
    if (record.noExport_) return E_FAIL;
    if (!record.noLiving_) return S_OK;
    // Persons are not counted (they belong to their tree, which the family keeps), so the partners are
    // taken without references.
    IPerson* partners[2] = {};
    family->get_Partners(&partners[0], &partners[1]);
    // One living partner is enough to hold back the event; a missing partner does not count
    // against it.
    for (IPerson* partner : partners)
        if (partner && is_Living(partner)) return E_FAIL;
    return S_OK;
}

HRESULT CExportFilter::get_ExportLiving() {
    // Both answers are success codes, so callers must compare with S_OK instead of using
    // SUCCEEDED.
    return exportLiving_ ? S_OK : S_FALSE;
}

HRESULT CExportFilter::put_ExportLiving(BOOL exportLiving) {
    // The verdicts follow the flag at once: only membership and the living test are cached.
    exportLiving_ = exportLiving ? 1 : 0;
    return S_OK;
}

HRESULT CExportFilter::get_EventState(const char16_t* key, LONG* state) {
    if (!key || !state) return E_INVALIDARG;
    // Even a query creates the record when the key is new, and save_Settings will then write it.
    // noExport_ is tested first, so it outweighs noLiving_.
    const EventExportRecord& record = record_Of(key);
    *state = record.noExport_ ? ExportNever : record.noLiving_ ? ExportIfDeceased : ExportAlways;
    return S_OK;
}

HRESULT CExportFilter::put_EventState(const char16_t* key, LONG state) {
    if (!key) return E_INVALIDARG;
    EventExportRecord& record = record_Of(key);
    // ExportNever sets both flags, ExportIfDeceased just noLiving_, and any other value clears
    // both, which means the event is exported.
    record.noExport_ = state == ExportNever ? 1 : 0;
    record.noLiving_ = state == ExportNever || state == ExportIfDeceased ? 1 : 0;
    return S_OK;
}

HRESULT CExportFilter::get_Selection(IObjectCollection** persons) {
    if (!persons) return E_INVALIDARG;
    *persons = nullptr;
    // The collection is built over a copy of the members, so a later rebuild does not change one
    // already handed out.
    std::vector<ComPtr<IUnknown>> items;
    items.reserve(members_.size());
    for (IPerson* person : members_)
        items.emplace_back(person);
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(persons, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
}

HRESULT CExportFilter::get_Persons(IObjectCollection** out) {
    return get_Selection(out);
}

HRESULT CExportFilter::get_PersonScope(IPersonManager** scope) {
    if (!scope) return E_INVALIDARG;
    *scope = nullptr;
    if (!scope_) return E_FAIL;
    return scope_->QueryInterface(IID_PPV_ARGS(scope));
}

HRESULT CExportFilter::put_PersonScope(IUnknown* scope) {
    if (!scope) return E_INVALIDARG;
    // The old scope is dropped before the new one is queried. If the new object lacks the
    // interface, the filter is left without a scope and the next refresh empties the selection.
    dirty_ = 1;
    scope_ = nullptr;
    return scope->QueryInterface(IID_PPV_ARGS(&scope_));
}

HRESULT CExportFilter::rebuild_Selection(IUnknown* scope) {
    if (!scope) return E_INVALIDARG;
    // Membership is a verdict bit; the cached living tests go with it.
    verdicts_.clear();
    members_.clear();
    auto reserve = [this](std::size_t count) {
        members_.reserve(count);
        verdicts_.reserve(count);
    };
    auto add_Member = [this](IPerson* person) {
        if (!person) return;
        BYTE& bits = *verdicts_.try_emplace(person, 0).first;
        // A person the scope lists twice already carries kMember the second time, so members_
        // keeps one entry, at the first position.
        if (!(bits & kMember)) members_.push_back(person);
        bits |= kMember;
    };
    // The persons of this library's tree are taken from its vector, in the order its collection has.
    if (auto* tree = dynamic_cast<core::CFamilyTree*>(scope)) {
        // Reserving first avoids regrowing both containers while a large tree is added.
        reserve(static_cast<std::size_t>(tree->persons().count()));
        // The verdicts' entries lie far apart: each is fetched some persons ahead.
        constexpr std::ptrdiff_t kAhead = 16;
        // The prefetch must use the same person_Face address as add_Member, as that is the key of
        // the table.
        gedcom::visit_Ahead(
            tree->persons().begin(), tree->persons().end(), kAhead,
            [this](core::CPerson* person) { verdicts_.prefetch(person->person_Face()); },
            [&add_Member](core::CPerson* person) {
                add_Member(person->person_Face());
                return true;
            });
        return S_OK;
    }
    ComPtr<IObjectCollection> persons;
    // A scope whose persons cannot be opened gives an empty selection and still succeeds.
    if (FAILED(open_Persons(scope, &persons))) return S_OK;
    LONG count = 0;
    // The count serves as a size hint; the cursor decides where the loop ends.
    if (SUCCEEDED(persons->get_Count(&count)) && count > 0) reserve(static_cast<std::size_t>(count));
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance())
        add_Member(as_Person(cursor.get()));
    return S_OK;
}

HRESULT CExportFilter::get_EventTypeMap(IEventTypeMap** map) {
    if (!map) return E_INVALIDARG;
    *map = this;
    // The map is this same object, so the caller gets a counted reference and must release it.
    AddRef();
    return S_OK;
}

// ---- IEventTypeMap

HRESULT CExportFilter::add_EventTypes(std::set<IEventType*>* types, IEventTypeMap* source) {
    // Adds to what the set already holds, so several sources can be merged by repeated calls. A
    // source that cannot be enumerated adds nothing and is no error.
    if (!source || !types) return E_INVALIDARG;
    ComPtr<IEventTypeCollection> collection;
    if (FAILED(source->enumerate(&collection)) || !collection) return S_OK;
    LONG count = 0;
    collection->get_Count(&count);
    // The collection counts from 1, so the last index equals count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IEventType> type;
        if (SUCCEEDED(collection->get_Item(i, &type)) && type) types->insert(type.Get());
    }
    return S_OK;
}

HRESULT CExportFilter::enumerate(IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    core::CCoreModule& module = core::CCoreModule::get();
    // This vector keeps the sources referenced until the end of the method; the set below holds
    // bare pointers, which rely on their sources until items takes references.
    std::vector<ComPtr<IEventTypeMap>> sources = {module.get_PersonEventTypes(),
                                                  module.get_FamilyEventTypes()};
    for (LONG kind : {0, 1}) {
        ComPtr<IEventTypeMap> standard;
        if (SUCCEEDED(core::create_StandardEventTypes(kind, &standard))) sources.push_back(standard);
    }
    // A type offered by two sources appears once. The set sorts by address, so the order of the
    // result carries no meaning.
    std::set<IEventType*> types;
    for (auto& source : sources)
        if (source) add_EventTypes(&types, source.Get());
    std::vector<ComPtr<IUnknown>> items(types.begin(), types.end());
    return core::make_EventTypeCollection(std::move(items), out);
}

HRESULT CExportFilter::find(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CExportFilter::get_EventType(const char16_t* tag, IEventType** out) {
    if (!tag) return E_INVALIDARG;
    core::CCoreModule& module = core::CCoreModule::get();
    // Stays the answer when the module has neither list.
    HRESULT hr = E_FAIL;
    if (auto* persons = module.get_PersonEventTypes()) hr = persons->get_EventType(tag, out);
    // The family types are asked when the person types fail, so a tag known to both resolves to
    // the person type.
    if (FAILED(hr))
        if (auto* families = module.get_FamilyEventTypes()) hr = families->get_EventType(tag, out);
    return hr;
}

// ---- IFileEncoding

HRESULT CExportFilter::get_Encoding(const char16_t** name) {
    if (!name) return E_INVALIDARG;
    *name = encoding_.c_str();
    return S_OK;
}

HRESULT CExportFilter::put_Encoding(const char16_t* name) {
    // This may invalidate the pointer get_Encoding handed out, so a caller that needs the name
    // longer has to copy it. Null becomes the empty text.
    encoding_ = name ? name : u"";
    return S_OK;
}

HRESULT CExportFilter::enum_Encodings(IStringList** out) {
    if (!out) return E_INVALIDARG;
    return EnumCodePages(out);
}

// ---- IConfigurable

bool CExportFilter::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kFilterSection);
    // Goes to the product-wide setting, not to this store; the store gets its own copy under
    // Living below.
    put_BoolSetting(u"ExportLivingPersons", exportLiving_ != 0);
    // Two records give EventCount 2 with the sections Event0 and Event1. The map key itself is not
    // saved: loading finds the record by the GEDCOM text.
    store->write_Long(u"EventCount", static_cast<LONG>(eventTypes_.size()));
    LONG index = 0;
    for (auto& [key, record] : eventTypes_) {
        store->push_Section(core::general().format_String(u"Event%d", index++));
        record.save(store);
        store->pop_Section();
    }
    store->write_Bool(u"Living", exportLiving_ != 0);
    // Reports the closing of the section; failed writes of single values do not show in it.
    return store->pop_Section();
}

bool CExportFilter::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kFilterSection);
    // The product-wide setting is the starting value, used when the store has no Living entry.
    exportLiving_ = get_ExportLivingPersons() ? 1 : 0;
    int count = 0;
    store->read_Int(u"EventCount", &count, 0);
    // A count the sections do not back ends at the first missing one.
    for (unsigned index = 0; index < static_cast<unsigned>(count); ++index) {
        EventExportRecord loaded;
        loaded.noLiving_ = 1;
        loaded.key_ = kUnknownKey;
        store->push_Section(core::general().format_String(u"Event%d", static_cast<int>(index)));
        const bool found = loaded.load(store);
        // Popped before the test, so that leaving the loop keeps the sections balanced. A count of
        // -1 turns into a huge unsigned one, and the first section without values ends the loop.
        store->pop_Section();
        if (!found) break;
        // Updates a record that exists or adds a new one; records the store does not name keep
        // their state.
        EventExportRecord& record = record_Of(loaded.key_.c_str());
        record.noExport_ = loaded.noExport_;
        record.noLiving_ = loaded.noLiving_;
        record.key_ = loaded.key_;
    }
    bool living = exportLiving_ != 0;
    store->read_Bool(u"Living", &living, living);
    exportLiving_ = living ? 1 : 0;
    // The next person query then rebuilds the members and repeats the living tests.
    dirty_ = 1;
    return store->pop_Section();
}

bool CExportFilter::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    // S_FALSE from configure_Object also counts as true here, because SUCCEEDED tests for failure
    // codes alone.
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        IID_IExportSelection, static_cast<IExportSelection*>(this), object, context, owner));
}

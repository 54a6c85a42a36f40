/*
 * Holds the plausibility rules and the event lists they work on. A CEventOrderList collects
 * entries from events, and its order call drops the undated ones, sorts the rest and indexes them
 * by tag; the list rules rely on that having been done. CEventRules keeps a table of which tag
 * must come before which, a table of allowed years between two tags, and two limits shown as
 * properties. A broken rule goes through report_Finding, which sets a bit in the caller's
 * CCheckState and adds a message when there is a reporter.
 */
#include "TavCore/analysis/checks/CEventRules.h"

#include <algorithm>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/events/ItemBatches.h"
#include "TavCore/record/pairs/ObjectPairs.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "model/IDate.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IObjectPair.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "model/IValidate.h"
#include "model/IValidationResults.h"
#include "platform/com/propbag.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "streams/stringable.h"

namespace {

using com::ComPtr;

enum : UINT {
    kTextRules = 4191,
    kTextNoDay = 4200,
    kTextOrder = 4201,
    kTextYearRange = 4202,
    kTextAbove = 4205,
    kTextBelow = 4206,
    kTextSexRule = 4210,
    kTextYear = 4251,
    kTextYears = 4252,
    kTextLifeSpan = 4253,
    kTextObjectFails = 4439,
};
// Separate bits, so that findings of different kinds can be joined: a date and a sex finding give
// 1 | 4 = 5.
enum : LONG { kSeverityDate = 1, kSeverityObject = 2, kSeveritySex = 4 };
enum : LONG { kKindDate = 1, kKindEvent = 6 };

// The date behind an IDate; an empty date for null.
CJulianDate date_Of(IDate* date) {
    SHORT day = 0, month = 0, qualifier = 0;
    LONG year = 0;
    // A date whose parts can't be read is treated like a missing one.
    if (!date || FAILED(date->get_Parts(&day, &month, &year))) return {};
    date->get_Qualifier(&qualifier);
    // Day and month are narrowed to 8 bits and the year to 16, so the parts have to fit those
    // ranges.
    return CJulianDate(static_cast<BYTE>(day), static_cast<BYTE>(month), static_cast<WORD>(year), qualifier);
}

// An unknown year ("?") counts as none.
bool has_Year(const CJulianDate& date) {
    return date.get_Year() != 0 && date.get_Year() != CJulianDate::UNKNOWN_YEAR;
}

std::u16string object_Text(IUnknown* object) {
    // Null, an object without IStringable and a failed call all give an empty string. The text is
    // copied, so it doesn't depend on the object afterwards.
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) &&
        SUCCEEDED(stringable->get_String(&text)) && text)
        return text;
    return {};
}

// The first object of a finding: the objects concerned, joined with the validated object when there is one.
ComPtr<IUnknown> with_Subject(IUnknown* subject, IUnknown* object) {
    ComPtr<IUnknown> result(object);
    ComPtr<IParentLink> linked;
    // Without a subject, or if the link can't be made, the finding still names the object alone.
    if (subject && object && SUCCEEDED(new_LinkedObjects(&linked, subject, object)))
        result = static_cast<IUnknown*>(linked.Get());
    return result;
}

ComPtr<IUnknown> pair_Of(IUnknown* first, IUnknown* second, LONG kind) {
    ComPtr<IObjectPair> pair;
    // A failure gives a null object, and the finding is reported without the pair.
    if (FAILED(new_ObjectPair(&pair, first, kind, second, kind))) return {};
    return ComPtr<IUnknown>(static_cast<IUnknown*>(pair.Get()));
}

template <class... Args>
LONG report_Finding(CCheckState& state, LONG severity, IUnknown* first, IUnknown* second, UINT id,
                    Args... args) {
    // Set before the reporter is looked at, so a check without a reporter still answers its flags.
    // Texts arrive as bare pointers and must stay valid until the call returns, which temporaries
    // in the caller's expression do.
    state.flags |= severity;
    // The flags carry the finding where the list refuses its text.
    if (state.reporter)
        (void)state.reporter->add_Message(severity, core::format_String(id, args...), first, second);
    return severity;
}

// A pair of events and their dates as the objects of a finding.
template <class... Args>
LONG report_Pair(CCheckState& state, const CEventListEntry& a, const CEventListEntry& b, UINT id,
                 Args... args) {
    // Both halves are put in the order given, so the event and the date of one entry stand at the
    // same place in the two pairs.
    ComPtr<IUnknown> events = pair_Of(a.event_.Get(), b.event_.Get(), kKindEvent);
    ComPtr<IUnknown> first = with_Subject(state.subject, events.Get());
    ComPtr<IUnknown> dates = pair_Of(a.date_.Get(), b.date_.Get(), kKindDate);
    return report_Finding(state, kSeverityDate, first.Get(), dates.Get(), id, args...);
}

LONG sex_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG sex = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Sex(&sex);
    return sex;
}

// One bound of a limit as a value item: reads VT_I4, writes from anything that converts to it.
class CLimitValue final : public com::ComObject<IPropertyBag, IObjectInfo, IStringable> {
public:
    // The limit is shared with the CLimitProperty that made this item, so a write is seen there
    // too, and the item stays usable after the property has gone. The member pointer chooses
    // minimum or maximum, which lets one class serve both. The label is kept as a bare pointer and
    // needs static storage, such as a literal.
    CLimitValue(std::shared_ptr<EventLimit> limit, LONG EventLimit::*bound, const char16_t* label)
        : limit_(std::move(limit)), bound_(bound), label_(label) {}

    HRESULT Read(LPCOLESTR, VARIANT* value, IErrorLog*) override {
        if (!value) return E_POINTER;
        // Frees what the variant held, so the caller must pass an initialised one. The property
        // name is ignored because the item has a single value.
        VariantClear(value);
        value->vt = VT_I4;
        V_I4(value) = (*limit_).*bound_;
        return S_OK;
    }
    HRESULT Write(LPCOLESTR, VARIANT* value) override {
        if (!value) return E_POINTER;
        VARIANT number;
        VariantInit(&number);
        // Converted into a local variant first: the text "120" becomes 120, while text that is no
        // number returns the error and leaves the bound untouched.
        const HRESULT hr = VariantChangeType(&number, value, 0, VT_I4);
        if (FAILED(hr)) return hr;
        (*limit_).*bound_ = V_I4(&number);
        return S_OK;
    }

    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = label_;
        return text ? get_String(text) : S_OK;
    }
    HRESULT get_Properties(IUnknown** collection) override {
        if (collection) *collection = nullptr;
        return E_NOTIMPL;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        // Kept in a member because the caller gets a bare pointer, which is good until the next
        // call or the end of the item.
        text_ = text::format(u"%d", static_cast<int>((*limit_).*bound_));
        *text = text_.c_str();
        return S_OK;
    }

private:
    std::shared_ptr<EventLimit> limit_;
    LONG EventLimit::*bound_;
    const char16_t* label_;
    std::u16string text_;
};

// entry_Of and interval_Of return references, so their answers for "not found" have to be objects
// that outlast the call. The empty entry has no date, which makes the rules pass over it.
const CEventListEntry kNoEntry{};
const EventLimit kNoLimit{};

}  // namespace

// ---- CLimitProperty ----

CLimitProperty::CLimitProperty(const EventLimit& limit) : limit_(std::make_shared<EventLimit>(limit)) {}

CLimitProperty::~CLimitProperty() = default;

HRESULT CLimitProperty::get_Caption(const char16_t** kind, const char16_t** text) {
    const char16_t* caption = core::load_String(static_cast<UINT>(limit_->caption));
    if (kind) *kind = caption;
    if (text) *text = caption;
    return S_OK;
}

HRESULT CLimitProperty::get_Properties(IUnknown** collection) {
    if (!collection) return E_INVALIDARG;
    *collection = nullptr;
    return core::guard_Logged([&] {
        InfoRows rows;
        // Both items hold the same limit_, so edits of the minimum and the maximum meet in one
        // object.
        rows.emplace_back(com::make_object<CLimitValue>(limit_, &EventLimit::minimum, u"Minimum"));
        rows.emplace_back(com::make_object<CLimitValue>(limit_, &EventLimit::maximum, u"Maximum"));
        return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(collection));
    });
}

// ---- CEventListEntry ----

CEventListEntry CEventListEntry::of_Event(IEvent* event) {
    CEventListEntry entry;
    entry.event_ = event;
    // A null event gives an empty entry. Date, text and tag are read independently, so an event
    // lacking one still supplies the others.
    if (!event) return entry;
    event->get_Date(&entry.date_);
    const char16_t* text = nullptr;
    if (SUCCEEDED(event->get_Text(&text)) && text) entry.text_ = text;
    const char16_t* tag = nullptr;
    if (SUCCEEDED(event->get_Type(&tag)) && tag) entry.tag_ = tag;
    return entry;
}

CEventListEntry CEventListEntry::of_Date(IDate* date) {
    CEventListEntry entry;
    entry.date_ = date;
    return entry;
}

bool CEventListEntry::is_Dated() const {
    // Only a clear S_OK from is_Empty counts as empty; S_FALSE and errors leave the entry dated.
    return date_ && date_->is_Empty() != S_OK;
}

// ---- CEventOrderList ----

CEventOrderList::CEventOrderList(IUnknown* object) : object_(object) {}

// Accepts an event list or an enumerator and appends to what is already there, so several sources
// can be joined. False means nothing was added. Adding may move the entries in memory and so spoil
// the tag index, which makes a new call of order necessary.
bool CEventOrderList::add_Events(IUnknown* events) {
    if (!events) return false;
    ComPtr<IEnumEvents> walk;
    ComPtr<IEventList> list;
    if (SUCCEEDED(events->QueryInterface(IID_PPV_ARGS(&list)))) {
        if (FAILED(list->enum_Events(&walk)) || !walk) return false;
    } else if (FAILED(events->QueryInterface(IID_PPV_ARGS(&walk)))) {
        return false;
    }
    visit_Batches<IEvent>(walk.Get(),
                          [this](IEvent* event) { entries_.push_back(CEventListEntry::of_Event(event)); });
    return true;
}

void CEventOrderList::order() {
    // Comes first, because the loop below uses date_ without testing it for null.
    std::erase_if(entries_, [](const CEventListEntry& entry) { return !entry.is_Dated(); });
    std::vector<std::pair<LONG, std::size_t>> keys;
    keys.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Where the date gives no packed value the key stays 0, and the entry sorts ahead of those
        // with positive keys.
        LONG packed = 0;
        entries_[i].date_->get_Packed(&packed);
        keys.emplace_back(packed, i);
    }
    // Ties keep their order of adding.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the small keys were sorted; the entries are now moved once each into the order the keys
    // give.
    std::vector<CEventListEntry> sorted;
    sorted.reserve(entries_.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries_[key.second]));
    entries_ = std::move(sorted);
    // The index points into entries_, so it is built after the sorted vector is in place. Of
    // several entries with one tag the last, and so the latest, wins: with marriages in 1920 and
    // 1935, MARR finds the one of 1935.
    byTag_.clear();
    for (CEventListEntry& entry : entries_)
        byTag_[entry.tag_] = &entry;
}

const CEventListEntry& CEventOrderList::entry_Of(std::u16string_view tag) const {
    // Finds nothing until order has been called, as only that fills the index.
    auto found = byTag_.find(tag);
    return found != byTag_.end() ? *found->second : kNoEntry;
}

// ---- CEventRules ----

CEventRules::CEventRules()
    : lifeSpan_(std::make_unique<CLimitProperty>(EventLimit{0, 125, kTextLifeSpan})),
      yearRange_(std::make_unique<CLimitProperty>(EventLimit{0, 3000, kTextYear})) {
    // Only direct steps are listed, the earlier event first. Steps such as BIRT before MARR follow
    // from the chain over ENGA.
    add_Precedence(u"BIRT", u"CHR");
    add_Precedence(u"BIRT", u"DEAT");
    add_Precedence(u"BIRT", u"BURI");
    add_Precedence(u"CHR", u"DEAT");
    add_Precedence(u"DEAT", u"BURI");
    add_Precedence(u"BIRT", u"ENGA");
    add_Precedence(u"ENGA", u"MARR");
    add_Precedence(u"MARR", u"DIV");
    add_Precedence(u"DIV", u"DEAT");
    // Must come after the last add_Precedence, or the steps added later would lack their
    // consequences.
    close_Precedence();

    // Years allowed from the first tag to the second, both bounds included.
    set_Interval(u"BIRT", u"DEAT", lifeSpan_->limit());
    // Minimum, maximum, caption: at least 15 years and no upper bound. The -1 stands in place of a
    // caption id, as this limit isn't shown as a property.
    set_Interval(u"BIRT", u"MARR", {15, NO_BOUND, -1});
    set_Interval(u"BIRT", u"CHR", {0, 1, -1});
    set_Interval(u"BIRT", u"CONF", {10, 16, -1});
    // Both bounds are 0, so a difference of one year between death and burial is already reported.
    set_Interval(u"DEAT", u"BURI", {0, 0, -1});
    set_Interval(u"ENGA", u"MARR", {0, 5, -1});
    set_Interval(u"MARR", u"DIV", {0, 60, -1});
}

CEventRules::~CEventRules() = default;

void CEventRules::add_Precedence(const char16_t* before, const char16_t* after) {
    precedence_[before].insert(after);
}

void CEventRules::close_Precedence() {
    // Repeats until a whole pass adds nothing. BIRT gains MARR through ENGA and DIV through MARR,
    // which may take more than one pass. The sets only grow and the tags are finite in number, so
    // the loop ends even if the steps formed a circle.
    for (bool grown = true; grown;) {
        grown = false;
        for (auto& [tag, later] : precedence_) {
            const std::size_t size = later.size();
            // A copy, so that the inserts into later don't disturb the walk over it.
            const std::vector<std::u16string> direct(later.begin(), later.end());
            for (const std::u16string& next : direct) {
                // Creates an empty row for a tag that nothing follows, such as BURI.
                auto& further = precedence_[next];
                later.insert(further.begin(), further.end());
            }
            grown = grown || later.size() != size;
        }
    }
}

HRESULT CEventRules::get_Caption(const char16_t** kind, const char16_t** text) {
    const char16_t* caption = core::load_String(kTextRules);
    if (kind) *kind = caption;
    if (text) *text = caption;
    return S_OK;
}

HRESULT CEventRules::get_Properties(IUnknown** collection) {
    if (!collection) return E_INVALIDARG;
    *collection = nullptr;
    InfoRows rows;
    // The rows refer to limits owned by this rule set, so it has to outlive the use of the
    // collection.
    rows.emplace_back(static_cast<IObjectInfo*>(lifeSpan_.get()));
    rows.emplace_back(static_cast<IObjectInfo*>(yearRange_.get()));
    return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(collection));
}

const EventLimit& CEventRules::interval_Of(std::u16string_view first, std::u16string_view second) const {
    // The direction counts: BIRT to DEAT has a limit, while DEAT to BIRT falls back to kNoLimit.
    auto row = intervals_.find(first);
    if (row == intervals_.end()) return kNoLimit;
    auto cell = row->second.find(second);
    return cell != row->second.end() ? cell->second : kNoLimit;
}

void CEventRules::set_Interval(std::u16string_view first, std::u16string_view second,
                               const EventLimit& limit) {
    // Stores a copy of the limit and replaces an earlier one for the same two tags.
    intervals_[std::u16string(first)][std::u16string(second)] = limit;
}

LONG CEventRules::years_Between(const CEventListEntry& first, const CEventListEntry& second) {
    const CJulianDate a = date_Of(first.date_.Get()), b = date_Of(second.date_.Get());
    // -1 means "not known". check_Interval drops negative results, so a missing year causes no
    // finding.
    if (!has_Year(a) || !has_Year(b)) return -1;
    return CJulianDate::years_Between(a, b);
}

std::u16string CEventRules::format_Entry(const CEventListEntry& entry) {
    const std::u16string date = object_Text(entry.date_.Get());
    // An entry made from a bare date has no event to name and shows the date alone.
    if (!entry.event_) return date;
    std::u16string name;
    ComPtr<IEventType> type;
    const char16_t* label = nullptr;
    if (SUCCEEDED(entry.event_->get_Type(&type)) && type &&
        SUCCEEDED(type->get_Definition(nullptr, &label, nullptr, nullptr)) && label)
        name = label;
    // The type's label is preferred and the event's own text is the fallback. The name Birth and
    // the date 1900 give "Birth (1900)".
    if (name.empty()) name = object_Text(entry.event_.Get());
    return name + u" (" + date + u")";
}

LONG CEventRules::check_EventOrder(CCheckState& state, const CEventListEntry& a,
                                   const CEventListEntry& b) const {
    // a is the event that should come first. A tag absent from the list arrives here as the
    // undated kNoEntry and ends the check.
    if (!a.is_Dated() || !b.is_Dated()) return 0;
    const CJulianDate first = date_Of(a.date_.Get()), second = date_Of(b.date_.Get());
    // Reported only when b is strictly earlier, so equal dates pass. A birth in 1900 with a death
    // in 1890 is a finding.
    if (!has_Year(first) || !has_Year(second) || !CJulianDate::is_Before(second, first)) return 0;
    // The message names b before a, while the objects of the finding keep the order a, b.
    return report_Pair(state, a, b, kTextOrder, format_Entry(b).c_str(), format_Entry(a).c_str());
}

LONG CEventRules::check_Interval(CCheckState& state, const CEventListEntry& first,
                                 const CEventListEntry& second, const EventLimit& limit) const {
    const LONG years = years_Between(first, second);
    if (years < 0) return 0;
    // For birth and marriage 10 years apart, 10 < 15 sets below; for a life of 130 years, 130 >
    // 125 sets above. Exactly 15 or 125 passes.
    const bool below = limit.minimum != NO_BOUND && years < limit.minimum;
    const bool above = limit.maximum != NO_BOUND && years > limit.maximum;
    if (!below && !above) return 0;
    // The singular is for 1 alone; 0 takes the plural.
    const char16_t* unit = core::load_String(years == 1 ? kTextYear : kTextYears);
    const std::u16string a = format_Entry(first), b = format_Entry(second);
    return report_Pair(state, first, second, below ? kTextBelow : kTextAbove, a.c_str(), b.c_str(),
                       static_cast<int>(years), static_cast<int>(below ? limit.minimum : limit.maximum),
                       unit);
}

LONG CEventRules::check_EventList(CCheckState& state, const CEventOrderList& list) const {
    LONG found = 0;
    for (const auto& [tag, later] : precedence_) {
        // One entry stands for each tag, the latest. With births recorded in 1900 and 1950 and a
        // death in 1940, the birth of 1950 is compared and reported.
        const CEventListEntry& a = list.entry_Of(tag);
        if (!a.is_Dated()) continue;
        for (const std::u16string& next : later)
            found |= check_EventOrder(state, a, list.entry_Of(next));
    }
    // Unlike the order rules, this goes over every pair of entries, so repeated tags are all
    // tested. Pairs come up in both directions, but the table is directional and pairs without an
    // entry get kNoLimit. Comparing the date pointers keeps an entry from being measured against
    // itself.
    for (const CEventListEntry& first : list.entries_)
        for (const CEventListEntry& second : list.entries_)
            if (first.date_.Get() != second.date_.Get())
                found |= check_Interval(state, first, second, interval_Of(first.tag_, second.tag_));
    return found;
}

LONG CEventRules::check_EventDate(CCheckState& state, const CEventListEntry& entry) const {
    if (!entry.is_Dated()) return 0;
    const CJulianDate date = date_Of(entry.date_.Get());
    // Validity is asked only of complete dates. One with just a year, or with an unknown day, is
    // no finding.
    const bool dayKnown = date.get_Day() != 0 && date.get_Day() != CJulianDate::UNKNOWN_DAY;
    LONG found = 0;
    if (dayKnown && date.get_Month() != 0 && has_Year(date) && !date.is_Valid())
        found |= report_Finding(state, kSeverityDate, entry.event_.Get(), entry.date_.Get(), kTextNoDay,
                                format_Entry(entry).c_str());
    // Both tests can report for one date. With the built-in range of 0 to 3000 the year 3001 is a
    // finding; a year of 0 or an unknown one isn't tested.
    const EventLimit& range = yearRange_->limit();
    const LONG year = date.get_Year();
    if (has_Year(date) && ((range.minimum != NO_BOUND && year < range.minimum) ||
                           (range.maximum != NO_BOUND && year > range.maximum)))
        found |= report_Finding(state, kSeverityDate, entry.event_.Get(), entry.date_.Get(), kTextYearRange,
                                format_Entry(entry).c_str(), static_cast<int>(year),
                                static_cast<int>(range.minimum), static_cast<int>(range.maximum));
    return found;
}

LONG CEventRules::check_Partners(CCheckState& state, const CEventOrderList& first,
                                 const CEventOrderList& second) const {
    LONG found = 0;
    const LONG sex = sex_Of(first.object_.Get());
    // With the first partner's sex unknown there is nothing to expect, and the rule is skipped. If
    // it is known, an unknown second partner does count as a mismatch: 1 expects 2, and 0 differs
    // from it.
    if (sex == 1 || sex == 2) {
        const LONG expected = sex == 1 ? 2 : 1;
        const LONG actual = sex_Of(second.object_.Get());
        if (actual != expected) {
            ComPtr<IUnknown> object = with_Subject(state.subject, second.object_.Get());
            // The finding concerns the second partner, so the order of the two lists decides who
            // is named. The name of the actual sex may be null and is then replaced by an empty
            // text.
            found |= report_Finding(state, kSeveritySex, object.Get(), nullptr, kTextSexRule,
                                    object_Text(second.object_.Get()).c_str(), get_SexNames(expected),
                                    get_SexNames(actual) ? get_SexNames(actual) : u"");
        }
    }
    // Each partner's birth is held against the other's death and burial: someone born in 1900
    // can't be the partner of someone who died in 1890. The two lists must have been ordered for
    // the tags to be found.
    found |= check_EventOrder(state, first.entry_Of(u"BIRT"), second.entry_Of(u"DEAT"));
    found |= check_EventOrder(state, first.entry_Of(u"BIRT"), second.entry_Of(u"BURI"));
    found |= check_EventOrder(state, second.entry_Of(u"BIRT"), first.entry_Of(u"DEAT"));
    found |= check_EventOrder(state, second.entry_Of(u"BIRT"), first.entry_Of(u"BURI"));
    return found;
}

LONG CEventRules::check_Object(CCheckState& state, IUnknown* object) const {
    ComPtr<IValidate> test;
    // An object that offers no test of its own counts as passed.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&test)))) return 0;
    LONG ignored = 0;
    // Only a failure code is a finding, so S_FALSE passes too. The number Validate hands back
    // plays no part.
    if (SUCCEEDED(test->Validate(nullptr, &ignored))) return 0;
    return report_Finding(state, kSeverityObject, object, nullptr, kTextObjectFails,
                          object_Text(object).c_str());
}

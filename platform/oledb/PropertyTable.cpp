/*
 * Keeps a flat list of declared properties, with a current value beside every declaration, and
 * applies the OLE DB property calls to it. Lookups go through find_Entry, which matches on set and
 * id together. The two reading calls first turn the request into a list of sets with their ids,
 * then fill zeroed task-memory arrays that pass to the consumer. Setting judges each property on
 * its own and writes a status back into the consumer's array, so one refusal does not undo earlier
 * changes. In all three, a failed count and a total decide the overall result, while chaining,
 * value transfer and put work without those checks.
 */
#include "platform/oledb/PropertyTable.h"

#include <algorithm>
#include <cstring>

#include "platform/com/memory.h"

namespace oledb {

// A declaration with its current value. The VARIANT may own a BSTR, so copying has to go through
// VariantCopy and destruction through VariantClear; a memberwise copy would leave two entries
// freeing the same string.
struct PropertyTable::Entry {
    PropertyDef def;
    VARIANT value;

    explicit Entry(const PropertyDef& declared) : def(declared) {
        // The VARIANT must be initialised first, because reset begins with VariantClear, which
        // reads vt to decide what to free.
        VariantInit(&value);
        reset();
    }
    Entry(const Entry& other) : def(other.def) {
        VariantInit(&value);
        VariantCopy(&value, &other.value);
    }
    Entry& operator=(const Entry& other) {
        if (this != &other) {
            def = other.def;
            // VariantCopy releases the old value before it copies, so no separate clear is needed.
            VariantCopy(&value, &other.value);
        }
        return *this;
    }
    ~Entry() { VariantClear(&value); }

    // Back to the declared default.
    void reset() {
        // Frees a string held so far; the assignments below overwrite the union without looking at
        // it.
        VariantClear(&value);
        value.vt = def.type;
        if (def.type == VT_BOOL)
            value.boolVal = def.number ? VARIANT_TRUE : VARIANT_FALSE;
        else if (def.type == VT_BSTR)
            value.bstrVal = SysAllocString(def.text ? def.text : u"");
        else
            value.lVal = def.number;
    }
};

namespace {

// A zeroed block from the COM task allocator, so that the consumer can release it with
// CoTaskMemFree. Null for a count of 0 as well as for a failed allocation, so callers must look at
// the count to tell the two apart.
template <class T>
T* task_Array(std::size_t count) {
    if (count == 0) return nullptr;
    auto* block = static_cast<T*>(CoTaskMemAlloc(count * sizeof(T)));
    if (block) std::memset(static_cast<void*>(block), 0, count * sizeof(T));
    return block;
}

// Equality as a read-only property needs it. Booleans compare by truth, so 1 equals VARIANT_TRUE
// (-1), and a null BSTR equals an empty one. Types other than Boolean and string are compared
// through lVal.
bool same_Value(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
        case VT_BOOL:
            return (a.boolVal != 0) == (b.boolVal != 0);
        case VT_BSTR:
            return std::u16string_view(a.bstrVal ? a.bstrVal : u"") ==
                   std::u16string_view(b.bstrVal ? b.bstrVal : u"");
        default:
            return a.lVal == b.lVal;
    }
}

// DB_S_ERRORSOCCURRED when some properties failed, DB_E_ERRORSOCCURRED when all did.
HRESULT overall(std::size_t failed, std::size_t total) {
    // Tested first so that an empty request, with 0 failed of 0, succeeds instead of counting as a
    // complete failure.
    if (failed == 0) return S_OK;
    return failed == total ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

}  // namespace

PropertyTable::PropertyTable(std::vector<PropertyDef> properties) {
    entries_.reserve(properties.size());
    for (const PropertyDef& property : properties)
        entries_.emplace_back(property);
}

// Defaulted here and not in the header, because copying and destroying the vector needs the
// complete Entry type.
PropertyTable::PropertyTable(const PropertyTable& other) = default;
PropertyTable& PropertyTable::operator=(const PropertyTable& other) = default;
PropertyTable::~PropertyTable() = default;

// The first declaration wins: a property already present keeps its own definition and value.
// Adding entries may move the vector's storage, so pointers from find or find_Entry must not be
// kept across this call.
void PropertyTable::chain(const PropertyTable& other) {
    for (const Entry& entry : other.entries_)
        if (!find_Entry(entry.def.set, entry.def.id)) entries_.push_back(entry);
}

// Matches by set and id without comparing the declared types, so both tables need to declare a
// shared property with the same type. Properties missing from the other table keep their values.
void PropertyTable::take_Values(const PropertyTable& other) {
    for (Entry& entry : entries_)
        if (const Entry* source = other.find_Entry(entry.def.set, entry.def.id))
            VariantCopy(&entry.value, &source->value);
}

PropertyTable::Entry* PropertyTable::find_Entry(REFGUID set, DBPROPID id) {
    for (Entry& entry : entries_)
        if (entry.def.set == set && entry.def.id == id) return &entry;
    return nullptr;
}

const PropertyTable::Entry* PropertyTable::find_Entry(REFGUID set, DBPROPID id) const {
    // The cast only shares the search loop; the non-const overload changes nothing itself.
    return const_cast<PropertyTable*>(this)->find_Entry(set, id);
}

// Distinct sets in the order of their first declaration, which is also the order a request for
// everything reports them in.
std::vector<GUID> PropertyTable::sets() const {
    std::vector<GUID> found;
    for (const Entry& entry : entries_)
        if (std::find(found.begin(), found.end(), entry.def.set) == found.end())
            found.push_back(entry.def.set);
    return found;
}

// The pointer leads into the table: it shows later changes to the value and ends with the entry,
// so callers must not clear or free it.
const VARIANT* PropertyTable::find(REFGUID set, DBPROPID id) const {
    const Entry* entry = find_Entry(set, id);
    return entry ? &entry->value : nullptr;
}

// An undeclared property is ignored without notice. The type is not checked against the
// declaration, so the caller has to pass a value of the declared type.
void PropertyTable::put(REFGUID set, DBPROPID id, const VARIANT& value) {
    if (Entry* entry = find_Entry(set, id)) VariantCopy(&entry->value, &value);
}

HRESULT check_PropertySets(ULONG setCount, const DBPROPSET sets[]) {
    if (setCount && !sets) return E_INVALIDARG;
    for (ULONG i = 0; i < setCount; ++i)
        if (sets[i].cProperties && !sets[i].rgProperties) return E_INVALIDARG;
    return S_OK;
}

HRESULT PropertyTable::get(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                           DBPROPSET** sets) const {
    // Outputs are cleared before the arguments are checked, so a consumer finds no stale pointer
    // after an error.
    if (setCount) *setCount = 0;
    if (sets) *sets = nullptr;
    if (!setCount || !sets || (idSetCount && !idSets)) return E_INVALIDARG;
    for (ULONG i = 0; i < idSetCount; ++i)
        if (idSets[i].cPropertyIDs && !idSets[i].rgPropertyIDs) return E_INVALIDARG;

    // Every asked set, or every declared one; within a set every asked id, or every declared one.
    struct Request {
        GUID set;
        std::vector<DBPROPID> ids;
        bool all;
    };
    std::vector<Request> requests;
    if (idSetCount == 0) {
        for (const GUID& set : this->sets())
            requests.push_back({set, {}, true});
    } else {
        for (ULONG i = 0; i < idSetCount; ++i)
            requests.push_back({idSets[i].guidPropertySet,
                                std::vector<DBPROPID>(idSets[i].rgPropertyIDs,
                                                      idSets[i].rgPropertyIDs + idSets[i].cPropertyIDs),
                                idSets[i].cPropertyIDs == 0});
    }
    // Fills in the ids for requests that named none. A set without declarations stays empty here,
    // and that is how the loop below recognises it.
    for (Request& request : requests)
        if (request.all)
            for (const Entry& entry : entries_)
                if (entry.def.set == request.set) request.ids.push_back(entry.def.id);

    // Zeroed memory matters: a set skipped below keeps a count of 0 and a null property array. No
    // requests at all give a null result, which is not an allocation failure.
    DBPROPSET* result = task_Array<DBPROPSET>(requests.size());
    if (!result && !requests.empty()) return E_OUTOFMEMORY;
    std::size_t failed = 0, total = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        DBPROPSET& set = result[i];
        set.guidPropertySet = request.set;
        if (request.ids.empty()) {
            // A set the table does not declare.
            ++failed;
            // An undeclared set counts as one failed item. Asking for it together with a declared
            // set of two properties gives 1 failed of 3, hence DB_S_ERRORSOCCURRED; asking for it
            // alone gives 1 of 1, hence DB_E_ERRORSOCCURRED.
            ++total;
            continue;
        }
        set.cProperties = static_cast<ULONG>(request.ids.size());
        set.rgProperties = task_Array<DBPROP>(request.ids.size());
        for (std::size_t k = 0; set.rgProperties && k < request.ids.size(); ++k) {
            DBPROP& property = set.rgProperties[k];
            property.dwPropertyID = request.ids[k];
            VariantInit(&property.vValue);
            ++total;
            if (const Entry* entry = find_Entry(request.set, request.ids[k])) {
                // The consumer receives its own copy of a string and must clear the VARIANT before
                // freeing the array.
                VariantCopy(&property.vValue, &entry->value);
                property.dwStatus = DBPROPSTATUS_OK;
            } else {
                property.dwStatus = DBPROPSTATUS_NOTSUPPORTED;
                ++failed;
            }
        }
    }
    *setCount = static_cast<ULONG>(requests.size());
    *sets = result;
    // The arrays are handed over even when everything failed, since the statuses in them say why;
    // the consumer frees them in that case too.
    return overall(failed, total);
}

// The checks run from the declaration to the value, and the first one that fails sets the status.
// Accepted values are stored at once and stay stored when a later property is refused.
HRESULT PropertyTable::set(ULONG setCount, DBPROPSET sets[], const Settable& settable,
                           const ChangeHook& changed) {
    HRESULT checked = check_PropertySets(setCount, sets);
    if (FAILED(checked)) return checked;
    std::size_t failed = 0, total = 0;
    for (ULONG i = 0; i < setCount; ++i) {
        for (ULONG k = 0; k < sets[i].cProperties; ++k) {
            DBPROP& property = sets[i].rgProperties[k];
            ++total;
            Entry* entry = find_Entry(sets[i].guidPropertySet, property.dwPropertyID);
            DBPROPSTATUS status = DBPROPSTATUS_OK;
            if (!entry) {
                status = DBPROPSTATUS_NOTSUPPORTED;
            } else if (property.dwOptions != DBPROPOPTIONS_REQUIRED &&
                       property.dwOptions != DBPROPOPTIONS_OPTIONAL) {
                status = DBPROPSTATUS_BADOPTION;
            } else if (property.vValue.vt != VT_EMPTY && property.vValue.vt != entry->def.type) {
                status = DBPROPSTATUS_BADVALUE;
            } else if (settable && !settable(entry->def)) {
                status = DBPROPSTATUS_NOTSETTABLE;
            } else {
                // Starts from the declared default, so VT_EMPTY in the request means a return to
                // that default. The temporary entry also frees its copy of the value on every
                // path.
                Entry wanted(entry->def);
                if (property.vValue.vt != VT_EMPTY) VariantCopy(&wanted.value, &property.vValue);
                if (!(entry->def.flags & DBPROPFLAGS_WRITE)) {
                    // A read-only property accepts its own value only.
                    if (!same_Value(wanted.value, entry->value)) status = DBPROPSTATUS_NOTSETTABLE;
                } else if (changed && FAILED(changed(entry->def, wanted.value))) {
                    status = DBPROPSTATUS_BADVALUE;
                } else {
                    VariantCopy(&entry->value, &wanted.value);
                }
            }
            // An optional property that could not be set is only not set.
            if (status != DBPROPSTATUS_OK && property.dwOptions == DBPROPOPTIONS_OPTIONAL &&
                status != DBPROPSTATUS_BADOPTION)
                status = DBPROPSTATUS_NOTSET;
            property.dwStatus = status;
            // An optional property that was not set still counts as failed: one such among two
            // gives DB_S_ERRORSOCCURRED.
            if (status != DBPROPSTATUS_OK) ++failed;
        }
    }
    return overall(failed, total);
}

// Works in two passes: the first collects the entries and their texts, the second fills the
// arrays. The split lets the description buffer be sized once, before any pointer into it is
// handed out.
HRESULT PropertyTable::get_Info(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* infoSetCount,
                                DBPROPINFOSET** infoSets, OLECHAR** descriptions,
                                const Describe& describe) const {
    if (infoSetCount) *infoSetCount = 0;
    if (infoSets) *infoSets = nullptr;
    if (descriptions) *descriptions = nullptr;
    if (!infoSetCount || !infoSets || (idSetCount && !idSets)) return E_INVALIDARG;
    for (ULONG i = 0; i < idSetCount; ++i)
        if (idSets[i].cPropertyIDs && !idSets[i].rgPropertyIDs) return E_INVALIDARG;

    struct Item {
        DBPROPID id;
        // Null for an id that is not declared. Otherwise it points into entries_, which this const
        // call does not change.
        const Entry* entry;
        std::u16string text;
    };
    struct Request {
        GUID set;
        std::vector<Item> items;
    };
    std::vector<Request> requests;
    // A non-zero textId goes to the callback alone; `description` serves entries whose textId is
    // 0. Whatever ends up empty becomes UNKNOWN.
    auto text_Of = [&](const Entry& entry) {
        std::u16string text = entry.def.textId && describe ? describe(entry.def.textId) : std::u16string();
        if (text.empty() && !entry.def.textId && entry.def.description) text = entry.def.description;
        return text.empty() ? std::u16string(u"UNKNOWN") : text;
    };
    auto all_Of = [&](REFGUID set) {
        Request request{set, {}};
        for (const Entry& entry : entries_)
            if (entry.def.set == set) request.items.push_back({entry.def.id, &entry, text_Of(entry)});
        return request;
    };
    if (idSetCount == 0) {
        for (const GUID& set : sets())
            requests.push_back(all_Of(set));
    } else {
        for (ULONG i = 0; i < idSetCount; ++i) {
            const DBPROPIDSET& asked = idSets[i];
            if (asked.cPropertyIDs == 0) {
                requests.push_back(all_Of(asked.guidPropertySet));
                continue;
            }
            Request request{asked.guidPropertySet, {}};
            for (ULONG k = 0; k < asked.cPropertyIDs; ++k) {
                const Entry* entry = find_Entry(asked.guidPropertySet, asked.rgPropertyIDs[k]);
                request.items.push_back({asked.rgPropertyIDs[k], entry, entry ? text_Of(*entry) : u""});
            }
            requests.push_back(std::move(request));
        }
    }

    // Every description in one buffer, each with its terminator.
    std::size_t units = 0;
    // Undeclared ids are left out, just as the copying loop skips them, so both passes must keep
    // the same condition. Texts "Port" and "UNKNOWN" need 5 + 8 = 13 units.
    for (const Request& request : requests)
        for (const Item& item : request.items)
            if (item.entry) units += item.text.size() + 1;
    OLECHAR* buffer = descriptions ? task_Array<OLECHAR>(units) : nullptr;
    OLECHAR* next = buffer;

    DBPROPINFOSET* result = task_Array<DBPROPINFOSET>(requests.size());
    std::size_t failed = 0, total = 0;
    for (std::size_t i = 0; result && i < requests.size(); ++i) {
        const Request& request = requests[i];
        DBPROPINFOSET& set = result[i];
        set.guidPropertySet = request.set;
        if (request.items.empty()) {
            ++failed;
            ++total;
            continue;
        }
        set.cPropertyInfos = static_cast<ULONG>(request.items.size());
        set.rgPropertyInfos = task_Array<DBPROPINFO>(request.items.size());
        for (std::size_t k = 0; set.rgPropertyInfos && k < request.items.size(); ++k) {
            const Item& item = request.items[k];
            DBPROPINFO& info = set.rgPropertyInfos[k];
            info.dwPropertyID = item.id;
            VariantInit(&info.vValues);
            ++total;
            // Apart from id and flags the record stays zeroed, so type and description remain
            // empty.
            if (!item.entry) {
                info.dwFlags = DBPROPFLAGS_NOTSUPPORTED;
                ++failed;
                continue;
            }
            info.dwFlags = item.entry->def.flags;
            info.vtType = item.entry->def.type;
            // Null when the consumer did not ask for descriptions; pwszDescription then stays
            // null.
            if (next) {
                std::memcpy(next, item.text.c_str(), (item.text.size() + 1) * sizeof(OLECHAR));
                info.pwszDescription = next;
                next += item.text.size() + 1;
            }
        }
    }
    *infoSetCount = static_cast<ULONG>(requests.size());
    *infoSets = result;
    // The consumer frees this single buffer, not the individual strings; the pwszDescription
    // pointers are valid only as long as it lives.
    if (descriptions) *descriptions = buffer;
    return overall(failed, total);
}

}  // namespace oledb

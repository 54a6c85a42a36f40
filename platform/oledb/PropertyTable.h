// The property sets of a data source, session, command or rowset: the declared properties with their types,
// defaults and access, and the GetProperties, SetProperties and GetPropertyInfo rules of OLE DB over them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/oledb/types.h"

namespace oledb {

// One declared property. The default is `number` for VT_I4 and VT_BOOL (non-zero is true), `text` for
// VT_BSTR. The description is the text of `textId` in the owner's string table, or `text` when the id is 0.
struct PropertyDef {
    GUID set;
    DBPROPID id;
    VARTYPE type;
    DBPROPFLAGS flags;  // DBPROPFLAGS_READ, DBPROPFLAGS_WRITE and the set's own flag
    LONG number;
    const char16_t* text;
    UINT textId;
    const char16_t* description;
};

class PropertyTable {
public:
    // A property is told about a new value before it is stored; a failure refuses the value.
    using ChangeHook = std::function<HRESULT(const PropertyDef& property, const VARIANT& value)>;
    // Whether the property may receive a value now (DBINIT properties of an initialised data source may not).
    using Settable = std::function<bool(const PropertyDef& property)>;
    // The description of a string id; empty when the owner's string table has none.
    using Describe = std::function<std::u16string(UINT textId)>;

    explicit PropertyTable(std::vector<PropertyDef> properties);
    PropertyTable(const PropertyTable& other);
    PropertyTable& operator=(const PropertyTable& other);
    ~PropertyTable();

    // Adds the declarations and current values of another table (the sets a creator chains in).
    void chain(const PropertyTable& other);
    // The values of the other table's properties that this table declares too.
    void take_Values(const PropertyTable& other);

    HRESULT get(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount, DBPROPSET** sets) const;
    HRESULT set(ULONG setCount, DBPROPSET sets[], const Settable& settable = {},
                const ChangeHook& changed = {});
    HRESULT get_Info(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* infoSetCount,
                     DBPROPINFOSET** infoSets, OLECHAR** descriptions, const Describe& describe) const;

    // The current value; null for a property the table does not declare.
    const VARIANT* find(REFGUID set, DBPROPID id) const;
    // Stores a value without the consumer's rules (a count the owner keeps, such as active sessions).
    void put(REFGUID set, DBPROPID id, const VARIANT& value);

private:
    struct Entry;
    Entry* find_Entry(REFGUID set, DBPROPID id);
    const Entry* find_Entry(REFGUID set, DBPROPID id) const;
    std::vector<GUID> sets() const;

    std::vector<Entry> entries_;
};

// Checks the property-set arrays a consumer passes to a creating call (OpenRowset, GetRowset, CreateSession).
HRESULT check_PropertySets(ULONG setCount, const DBPROPSET sets[]);

}  // namespace oledb

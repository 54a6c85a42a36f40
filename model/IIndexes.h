// The person indices as objects: the index manager hands out the switched-on indices of a person source; each
// index gives its entries (keys with their persons) and its letter groups.
#pragma once

#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

struct IIndex;
struct IIndexEntry;
struct IIndexGroup;

struct IEnumIndexes : IUnknown {
    TAV_INTERFACE(IEnumIndexes, IUnknown, "13573EF7-5951-4C74-BC76-3F18BB0BA685")
    virtual HRESULT Next(ULONG count, IIndex** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIndexes** out) = 0;
};

// Items count from 1.
struct IIndexes : IUnknown {
    TAV_INTERFACE(IIndexes, IUnknown, "30D95F5D-8DAB-4022-9026-4D375077EEF9")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IIndex** item) = 0;
    virtual HRESULT get_Enum(IEnumIndexes** out) = 0;
};

struct IEnumIndexEntries : IUnknown {
    TAV_INTERFACE(IEnumIndexEntries, IUnknown, "08800C28-A997-4421-BBDF-3566569B9FDD")
    virtual HRESULT Next(ULONG count, IIndexEntry** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIndexEntries** out) = 0;
};

struct IIndexEntries : IUnknown {
    TAV_INTERFACE(IIndexEntries, IUnknown, "C2DEF313-20D0-450E-8F03-85E98A40176A")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IIndexEntry** item) = 0;
    virtual HRESULT get_Enum(IEnumIndexEntries** out) = 0;
};

struct IEnumIndexGroups : IUnknown {
    TAV_INTERFACE(IEnumIndexGroups, IUnknown, "5BA0CFCE-A0F9-435D-818E-420A3E6EE29E")
    virtual HRESULT Next(ULONG count, IIndexGroup** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIndexGroups** out) = 0;
};

struct IIndexGroups : IUnknown {
    TAV_INTERFACE(IIndexGroups, IUnknown, "79BB8FEF-57DB-4D31-90DB-BDA4C932A95B")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IIndexGroup** item) = 0;
    virtual HRESULT get_Enum(IEnumIndexGroups** out) = 0;
};

// One key of an index with its persons. An entry answers E_FAIL once its index was rebuilt.
struct IIndexEntry : IUnknown {
    TAV_INTERFACE(IIndexEntry, IUnknown, "A7DD8F89-617C-4138-B077-AC399903F1C0")
    virtual HRESULT get_Key(const char16_t** key) = 0;
    virtual HRESULT get_PersonManager(IUnknown** out) = 0;
    virtual HRESULT get_Persons(REFIID iid, void** out) = 0;
};

// The entries of an index that share an initial.
struct IIndexGroup : IUnknown {
    TAV_INTERFACE(IIndexGroup, IUnknown, "433A1374-C606-4FA2-91C0-CDFCEDF24381")
    virtual HRESULT get_Letter(const char16_t** letter) = 0;
    virtual HRESULT get_Members(REFIID iid, void** out) = 0;
    [[nodiscard]] virtual HRESULT add_Member(IIndexEntry* entry) = 0;
};

struct IIndex : IUnknown {
    TAV_INTERFACE(IIndex, IUnknown, "63F79FFA-AFC0-40EB-8C5F-AE3A678A2726")
    virtual HRESULT get_Kind(LONG* kind) = 0;
    virtual HRESULT get_Name(const char16_t** name) = 0;
    // Rebuilds the index from its source first.
    virtual HRESULT get_Entries(IIndexEntries** out) = 0;
    virtual HRESULT find_Entries(IIndexEntries** out, IUnknown* person) = 0;
    virtual HRESULT get_Groups(IIndexGroups** out) = 0;
    virtual HRESULT get_PersonManager(IUnknown** out) = 0;
    // The entries as they are, without a rebuild.
    virtual HRESULT get_CurrentEntries(IIndexEntries** out) = 0;
    virtual HRESULT rebuild() = 0;
    virtual HRESULT build_Groups() = 0;
};

struct IIndexList : IUnknown {
    TAV_INTERFACE(IIndexList, IUnknown, "4F746600-4F36-4E2E-97E6-B629F54C1B32")
    virtual HRESULT get_Name(const char16_t** name) = 0;
    virtual HRESULT get_Indexes(IIndexes** out) = 0;
    virtual HRESULT get_PersonManager(IUnknown** out) = 0;
};

// Which of the 23 index kinds are switched on, and the indices of a person source.
struct IIndexManager : IUnknown {
    TAV_INTERFACE(IIndexManager, IUnknown, "833BB366-4AD3-422A-A950-BFEA10AD8B8A")
    // E_INVALIDARG for a kind outside 0 to 22.
    [[nodiscard]] virtual HRESULT set_Flag(LONG kind, bool on) = 0;
    virtual HRESULT get_Flag(LONG kind, bool* on) = 0;
    virtual HRESULT create_IndexList(IIndexList** out, IUnknown* context) = 0;
    virtual HRESULT get_Indexes(std::vector<ComPtr<IIndex>>& indexes, IUnknown* context) = 0;
};

inline constexpr const IID& IID_IIndexManager = IIndexManager::tav_iid;
inline constexpr const IID& IID_IIndexList = IIndexList::tav_iid;

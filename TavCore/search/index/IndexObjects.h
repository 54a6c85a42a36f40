// The indices as counted objects: the manager with its 23 kind flags, the list of switched-on indices, each
// index over its person source, its entries and its letter groups.
#pragma once

#include <array>
#include <vector>

#include "TavCore/search/index/CIndex.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IIndexes.h"
#include "model/IObjectProvider.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace core {

class CIndexManager final : public com::ComObject<IIndexManager, ICloneable, IConfigurable> {
public:
    CIndexManager();

    HRESULT set_Flag(LONG kind, bool on) override;
    HRESULT get_Flag(LONG kind, bool* on) override;
    HRESULT create_IndexList(IIndexList** out, IUnknown* context) override;
    HRESULT get_Indexes(std::vector<ComPtr<IIndex>>& indexes, IUnknown* context) override;

    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    const std::array<BYTE, kIndexKinds>& flags() const { return flags_; }

private:
    std::array<BYTE, kIndexKinds> flags_;
};

class CIndexList final : public com::ComObject<IIndexList, ICloneable, IStringable, IPersonManager> {
public:
    explicit CIndexList(std::vector<ComPtr<IIndex>> indexes = {}) : indexes_(std::move(indexes)) {}

    HRESULT get_Name(const char16_t** name) override;
    HRESULT get_Indexes(IIndexes** out) override;
    HRESULT get_PersonManager(IUnknown** out) override;

    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;
    HRESULT get_String(const char16_t** text) override { return get_Name(text); }
    HRESULT get_Persons(IObjectCollection** out) override;

    std::vector<ComPtr<IIndex>>& indexes() { return indexes_; }

private:
    std::vector<ComPtr<IIndex>> indexes_;
};

// One index over a person source. Every rebuild starts a new generation: entry objects of an older one
// answer E_FAIL instead of reading freed entries. Entry objects hold their index, so the letter groups are
// made for each request and held by the list handed out, never by the index.
class CIndexObject final : public com::ComObject<IIndex, IPersonManager, IStringable, IObjectProvider> {
public:
    CIndexObject(LONG kind, IUnknown* context);

    HRESULT get_Kind(LONG* kind) override;
    HRESULT get_Name(const char16_t** name) override;
    HRESULT get_Entries(IIndexEntries** out) override;
    HRESULT find_Entries(IIndexEntries** out, IUnknown* person) override;
    HRESULT get_Groups(IIndexGroups** out) override;
    HRESULT get_PersonManager(IUnknown** out) override;
    HRESULT get_CurrentEntries(IIndexEntries** out) override;
    HRESULT rebuild() override;
    HRESULT build_Groups() override;

    HRESULT get_Persons(IObjectCollection** out) override;
    HRESULT get_String(const char16_t** text) override { return get_Name(text); }
    HRESULT get_Objects(IObjectList** out) override;

    CIndex& index() { return index_; }
    // The person source the index is built over; may be null.
    IUnknown* context() const { return context_.Get(); }
    unsigned generation() const { return generation_; }
    // A new entry object for entry i of the current generation.
    HRESULT make_Entry(int i, REFIID iid, void** out);
    // Frees the entries once a writer is done with them; entry objects handed out answer E_FAIL, and the
    // next get_Entries builds them again.
    void release_Entries();

private:
    HRESULT make_Groups(std::vector<ComPtr<IUnknown>>& groups);

    CIndex index_;
    ComPtr<IUnknown> context_;
    unsigned generation_ = 0;
};

class CIndexEntryObject final : public com::ComObject<IIndexEntry, IStringable, IPersonManager, IObjectInfo,
                                                      IIconSource, IObjectProvider> {
public:
    CIndexEntryObject(CIndexObject* index, int entry);

    HRESULT get_Key(const char16_t** key) override;
    HRESULT get_PersonManager(IUnknown** out) override;
    HRESULT get_Persons(REFIID iid, void** out) override;

    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Persons(IObjectCollection** out) override;
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    HRESULT get_Objects(IObjectList** out) override;

    // The entry while its index has not been rebuilt, else null.
    const CIndexEntry* entry() const;

private:
    ComPtr<CIndexObject> index_;
    int entry_;
    unsigned generation_;
};

class CIndexGroup final : public com::ComObject<IIndexGroup, IStringable, IObjectProvider> {
public:
    explicit CIndexGroup(char16_t letter) : letter_(1, letter) {}

    HRESULT get_Letter(const char16_t** letter) override;
    char16_t letter() const { return letter_[0]; }
    HRESULT get_Members(REFIID iid, void** out) override;
    HRESULT add_Member(IIndexEntry* entry) override;
    HRESULT get_String(const char16_t** text) override { return get_Letter(text); }
    HRESULT get_Objects(IObjectList** out) override;

private:
    std::u16string letter_;
    std::vector<ComPtr<IIndexEntry>> members_;
};

}  // namespace core

// The provider's data source: owns the family tree of one family file, which it loads when the consumer sets
// DBPROP_INIT_DATASOURCE (or, with no usable path, from a file the user picks), and hands it to its sessions.
// IFamilyTree and IPersonManager are the loaded tree's own interfaces.
#pragma once

#include <string>

#include "TavOleDB/module/OleDbModule.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/oledb/PropertyTable.h"
#include "platform/oledb/interfaces.h"

struct IFamilyTree;

namespace oledb_provider {

class CGEDCOMSource : public com::ComObject<IDBCreateSession, IDBInitialize, IDBProperties,
                                            IPersistStreamInit, IPersistStorage, IObjectSafety> {
public:
    static constexpr bool tav_aggregatable = true;

    CGEDCOMSource();
    ~CGEDCOMSource() override;

    // IDBCreateSession
    HRESULT CreateSession(IUnknown* outer, REFIID iid, IUnknown** session) override;
    // IDBInitialize
    HRESULT Initialize() override;
    HRESULT Uninitialize() override;
    // IDBProperties
    HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                          DBPROPSET** sets) override;
    HRESULT GetPropertyInfo(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* infoSetCount,
                            DBPROPINFOSET** infoSets, OLECHAR** descriptions) override;
    HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) override;

    // IPersist, IPersistStreamInit and IPersistStorage: only a header is stored; neither the path nor the
    // tree.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT InitNew() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;
    // IObjectSafety: safe for untrusted callers is the one option.
    HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
    HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

    // Loads the family file at the path, or one the user picks when the path names no file, unless it is the
    // file already loaded. S_OK, E_FAIL when the user cancels, else the load's result.
    HRESULT open_File(const char16_t* path);
    // A new family tree through the library's context, asked to open the path (null: the tree asks the user).
    HRESULT load_Tree(IFamilyTree** out, const char16_t* path);

    bool is_Initialized() const { return initialized_; }
    bool requires_Save() const { return requiresSave_; }
    const std::u16string& path() const { return path_; }
    // The rowset defaults a consumer set on the data source.
    const oledb::PropertyTable& properties() const { return properties_; }
    // A session counts itself in and out of DBPROP_ACTIVESESSIONS.
    void count_Session(int change);

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    HRESULT on_PropertyChanged(const oledb::PropertyDef& property, const VARIANT& value);

    ModuleLock lock_;
    oledb::PropertyTable properties_;
    ComPtr<IFamilyTree> tree_;
    IFamilyTree* forwarded_ = nullptr;  // answers IFamilyTree and IPersonManager; null while a load runs
    std::u16string path_;
    HWND owner_ = nullptr;
    bool requiresSave_ = true;
    bool initialized_ = false;
    LONG sessions_ = 0;
    DWORD safety_ = 0;
};

}  // namespace oledb_provider

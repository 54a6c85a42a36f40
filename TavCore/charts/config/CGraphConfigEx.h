// The configuration object of the first chart: the settings record behind IGraphConfig, its .gfg files
// (IDocumentFile, IPersistFile), any store a caller hands in (IConfigurable), the event symbols
// (ISymbolMap) and copies (ICloneable); its file as a linked file (IAttachment), its chart (IParentLink) and
// a short description (IObjectInfo). New objects take the user's default from the registry.
#pragma once

#include "TavCore/charts/config/CGraphCfg.h"
#include "model/IAttachment.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IGraphConfig.h"
#include "model/IParentLink.h"
#include "model/ISymbolMap.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/persist.h"
#include "streams/stringable.h"

namespace TavGraph {

// The class of the object's IPersistFile.
inline constexpr CLSID CLSID_GraphConfig = com::make_guid("0018FBE6-9107-4AE0-A8C8-A8DE1854F441");

class CGraphConfigEx final
    : public com::ComObject<IGraphConfig, IDocumentFile, IConfigurable, ISymbolMap, IPersistFile, IStringable,
                            ICloneable, IObjectInfo, IAttachment, IParentLink> {
public:
    // The factory values, then the registry default over them.
    CGraphConfigEx();
    // A copy of the settings (without drawing resources; layout mode 0).
    explicit CGraphConfigEx(const CGraphCfg& settings);

    CGraphCfg& settings() { return cfg_; }
    const CGraphCfg& settings() const { return cfg_; }

    // The user's default under the registry section "DefaultConfig"; E_POINTER without a registry store.
    HRESULT ReadDefault();
    HRESULT WriteDefault();

    // IGraphConfig
    HRESULT get_Font(const char16_t** face, int* size) override;
    HRESULT put_Font(const char16_t* face, int size) override;
    HRESULT get_Flag(int which, bool* value) override;
    HRESULT put_Flag(int which, bool value) override;
    HRESULT get_Value(int id, int* value, int index) override;
    HRESULT put_Value(int id, int value, int index) override;
    HRESULT get_Text(int id, const char16_t** text, int index) override;
    HRESULT put_Text(int id, const char16_t* text) override;
    HRESULT do_Action(int action) override;
    HRESULT SetToDefault() override;
    HRESULT get_FileName(const char16_t** path) override;
    HRESULT get_BoxConfig(REFIID kind, void** out) override;

    // IDocumentFile
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The options dialog belongs to the dialog library; without it nothing is confirmed.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ISymbolMap
    HRESULT get_SymbolFont(const char16_t** face) override;
    HRESULT get_Symbol(const char16_t** symbol, const char16_t* tag) override;
    HRESULT get_Tags(IStringList** out) override;
    HRESULT put_SymbolFont(const char16_t* face) override;
    HRESULT put_Symbol(const char16_t* symbol, const char16_t* tag) override;
    HRESULT get_EventTypes(IEventTypeMap** out) override;

    // IPersistFile
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override;
    HRESULT GetCurFile(LPOLESTR* fileName) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IAttachment: the remembered file path. The base folder of get_FullPath is not used.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    HRESULT get_File(const char16_t** file) override;
    HRESULT file_Exists() override;

    // IParentLink: the owner chart; a configuration has no tree and no members.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

private:
    CGraphCfg cfg_;
};

// The value ids whose index names an entry of a table, and the size of that table; 0 for other ids.
int value_IndexCount(int id);

}  // namespace TavGraph

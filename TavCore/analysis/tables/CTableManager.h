// The table configurations of the table views: the manager with its list of configurations, one of them
// current, and a configuration with its ordered columns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IFieldInfo.h"
#include "model/IObjectInfo.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFieldNode;
class CTableManager;
struct IEventTypeMap;

using FieldList = std::vector<ComPtr<IFieldInfo>>;

class CTableConfig final
    : public com::ComObject<ITableConfig, IConfigurable, IClassInfo, IObjectInfo, IStringable> {
public:
    // How the columns are chosen from the candidates.
    enum class Kind { AllFields, NoFields, NamesAndAddresses, OfInterface, CopyOfSource };

    CTableConfig(UINT nameText, const GUID& classId);
    ~CTableConfig() override;

    // Takes the candidates (the manager's list of all fields, else the catalog over the map) and chooses the
    // columns; a copy takes the source's columns.
    HRESULT build(Kind kind, IEventTypeMap* map, CTableManager* manager, ITableConfig* source);

    HRESULT get_Fields(IFieldInfoList** fields) override;

    // Reads nothing: the answer is false and the columns stay.
    bool load_Settings(IProperties* store) override;
    // The section "TableConfig": "Count", then the class id of each column that has one as "Item<n>".
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    HRESULT get_String(const char16_t** text) override;

    const FieldList& fields() const { return fields_; }

private:
    // The candidates whose value type is the interface.
    FieldList fields_For(const GUID& iid) const;

    FieldList fields_;
    FieldList candidates_;
    std::u16string name_;
    GUID classId_;
    // The catalog the candidates come from when no manager gives them.
    std::shared_ptr<CFieldNode> fieldSource_;
};

class CTableManager final
    : public com::ComObject<ITableManager, ISelection, IEditDialog, IClassInfo, IObjectInfo, IConfigurable> {
public:
    explicit CTableManager(IUnknown* tree);
    ~CTableManager() override;

    // Makes the built-in configurations; the third becomes current.
    HRESULT build();

    HRESULT get_Configs(ITableConfigList** configs) override;
    HRESULT find_Config(REFGUID classId, ITableConfig** config) override;
    HRESULT new_Config(ITableConfig** config, IUnknown* source) override;

    // The current configuration asked for the interface; E_FAIL when there is none.
    HRESULT get_Selected(REFIID iid, void** out) override;

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // Enters and leaves the section "TableManager".
    bool load_Settings(IProperties* store) override;
    // The current configuration within the section "TableManager".
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // The configuration that lists every field, or null.
    CTableConfig* find_AllFields() const;

private:
    ComPtr<IUnknown> tree_;
    ComPtr<IEventTypeMap> map_;
    // In order of creation.
    std::vector<ComPtr<CTableConfig>> configs_;
    ComPtr<CTableConfig> current_;
    std::u16string caption_;
};

// Appends the field when it has no sub-fields; else the field itself when innerNodes is set, then, when
// descend is set, the same for each sub-field in order.
void flatten_Fields(IFieldInfo* field, FieldList* out, bool descend, bool innerNodes);

// A new table manager for the tree with its nine configurations.
HRESULT create_TableManager(IUnknown* tree, IUnknown** out);

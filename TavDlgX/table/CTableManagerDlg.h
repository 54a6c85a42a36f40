// The table manager dialog (kind 50, template 8905): the configurations of a table manager in a list, the
// picked one's columns in an embedded table configuration dialog (kind 49), and the manager read from or
// written to a ".TableConfig" file. What it hands out is a new configuration of the checked fields.
#pragma once

#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPersonManager.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kTableManagerTemplate = 8905;

class CTableManagerDlg : public CEditDlg {
public:
    static constexpr int kListLabel = 8298, kList = 8296, kConfigHost = 8497, kMenuButton = 8355;
    static constexpr int kConfigKind = 49;
    static constexpr UINT kMenu = 9096;
    static constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kSave = ui::commands::kFileSave, kDelete = ui::commands::kEditClear;

    explicit CTableManagerDlg(IUnknown* context);
    ~CTableManagerDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"TableManagerDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The table manager and the person set of the object, else of the other object.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // For a field set: a new configuration of the checked fields; anything else as the edit base does.
    HRESULT get_Object(REFIID iid, void** out) override;
    // Empties the list and gives the embedded dialog no objects.
    HRESULT clear();

    // The own steps.
    virtual HRESULT enable_Controls(bool enable);
    virtual HRESULT update_Enabling();
    virtual HRESULT show_Configuration(ITableConfig* configuration);
    virtual HRESULT set_Manager(ITableManager* manager);
    virtual HRESULT fill_Configurations(ITableManager* manager);
    virtual HRESULT get_Persons(IPersonManager** out);
    virtual HRESULT get_SelectedConfiguration(ITableConfig** out);
    virtual HRESULT select_Configuration(ITableConfig* configuration);
    virtual HRESULT load_File(const char16_t* path, ITableManager* manager);
    virtual HRESULT open_File(ITableManager* manager);
    virtual HRESULT save_File(const char16_t* path, ITableManager* manager);
    virtual HRESULT save_FileAs(ITableManager* manager);
    virtual HRESULT get_NewConfiguration(IFieldSet** out);

    const std::vector<ComPtr<ITableConfig>>& configurations() const { return configurations_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    HRESULT embedded(IEditDialog** out);
    // The file dialog of the configuration files; null when cancelled.
    const char16_t* ask_Path(bool open);
    void add_Commands();

    ComPtr<ITableManager> tableManager_;
    ComPtr<IUnknown> persons_;
    std::vector<ComPtr<ITableConfig>> configurations_;
};

// The validation result dialog (template 8918): the messages of a validation report, one a row, with the
// selected message's full text and information panels for its object and its context. A message's object can
// be opened; the whole report can be copied or saved as text. ConfigureObjectW opens it for a report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IValidationMessage.h"
#include "model/IValidationResults.h"
#include "platform/ui/StandardCommands.h"

class wxListCtrl;
class wxImageList;

inline constexpr UINT kValidateTemplate = 8918;

class CValidateDlg : public CEditDlg {
public:
    static constexpr int kListLabel = 8622, kList = 8620, kTextLabel = 8703, kText = 8621,
                         kObjectLabel = 8541, kObjectPanel = 8540, kContextLabel = 8305, kContextPanel = 8304;
    static constexpr UINT kMenu = 9103;
    static constexpr UINT kOpen = 16759, kCopy = ui::commands::kEditCopy, kSave = ui::commands::kFileSave,
                          kInformation = 16682;
    // The kind of the information panels.
    static constexpr int kPanelKind = 58;
    // The state every row shows: state image 2.
    static constexpr UINT kRowState = 0x2000, kRowStateMask = 0xF000;

    CValidateDlg(IValidationResults* report, IUnknown* context, HWND parent);
    ~CValidateDlg() override;

    // The report of the object, else of the other object, in the dialog run modally: S_OK for OK, E_FAIL for
    // any other end, E_INVALIDARG without a report.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    const char16_t* get_ClassKeyText() const override { return u"ValidateDlg"; }

    // The dialog's own operations.
    HRESULT show_Item(IValidationMessage* item);
    using CEditDlgBase::show_Report;
    // Lists the report's messages in its order; the earlier rows go.
    HRESULT show_Report(IValidationResults* report);
    // The object's settings dialog, with the report as its other object.
    HRESULT open_Object(IUnknown* object);
    // Opens the item's object, then shows the item again.
    HRESULT open_Item(IValidationMessage* item);
    HRESULT size_Columns();
    // The selected row's item asked for the interface; E_FAIL without a selection.
    HRESULT get_SelectedItem(REFIID iid, void** out);
    // The report's text on the clipboard (CF_TEXT), and in a file the user chooses.
    HRESULT copy_Report();
    HRESULT save_Report();
    // Writes the report's text into the file; S_FALSE when the report has no text.
    HRESULT write_Report(const std::u16string& path);
    HRESULT clear_Items();

    // What the list shows of a row: its texts by column, its icon and its state.
    std::u16string row_Text(long row, long column) const;
    int row_Image(long row);
    UINT row_State(long row) const;
    std::size_t item_Count() const { return items_.size(); }
    wxListCtrl* list() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    class View;
    void add_Commands();
    void init_List();
    // The objects of the panel in the control; a control without a panel is skipped (S_FALSE).
    HRESULT set_PanelObject(int control, IUnknown* object);
    IUnknown* context_Object();

    ComPtr<IValidationResults> report_;
    ComPtr<IUnknown> context_;
    std::vector<ComPtr<IValidationMessage>> items_;
    CTavImageList smallIcons_;
    std::unique_ptr<wxImageList> states_;
};

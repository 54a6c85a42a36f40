// The numbering plug-in's two dialogs: the options (template 3000, whether spouses are numbered) and the
// result of a run (template 3004, the numbered persons in the dialog library's person list page).
#pragma once

#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/Dialog.h"

namespace numbering {

class COptionsDlg final : public ui::Dialog {
public:
    static constexpr UINT kTemplate = 3000;
    static constexpr int kSpouses = 3000;

    explicit COptionsDlg(bool spouses);
    bool spouses() const { return spouses_; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool spouses_;
};

class CResultDlg final : public ui::Dialog {
public:
    static constexpr UINT kTemplate = 3004;
    static constexpr int kText = 3001, kPersons = 8028;
    // The kind of the dialog library's person list page.
    static constexpr int kPersonListPage = 11;

    // Holds the result list, the tree and the context (the application context) while it lives.
    CResultDlg(IPersonManager* persons, IUnknown* tree, IUnknown* context);

    bool OnInitDialog() override;
    // Whether the person list page came up and took the persons.
    bool shows_Persons() const { return shown_; }

private:
    HRESULT show_Persons();

    ComPtr<IPersonManager> persons_;
    ComPtr<IUnknown> tree_;
    ComPtr<IUnknown> context_;
    bool shown_ = false;
};

// Runs the options dialog over the owner: the option the user chose, or the one given on Cancel.
bool ask_Options(bool spouses, HWND owner);
// Shows the result of a run over the owner; S_OK after OK, E_FAIL otherwise.
HRESULT show_Result(IPersonManager* persons, IUnknown* tree, IUnknown* context, HWND owner);

}  // namespace numbering

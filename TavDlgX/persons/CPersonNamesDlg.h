// Kind 10 until the person list of the person-editing dialogs lands: the persons of the person set it is
// given (set_Objects(list, tree)), one line each with the person's display text, and the selected person as
// its selection. It is a stand-in: no columns, no sorting, no editing.
#pragma once

#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPerson.h"
#include "model/ISelection.h"

inline constexpr UINT kPersonNamesTemplate = 8868;

class CPersonNamesDlg : public CEditDlg {
public:
    static constexpr int kList = 8355;

    explicit CPersonNamesDlg(IUnknown* context);
    ~CPersonNamesDlg() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    const char16_t* get_ClassKeyText() const override { return u"PersonNamesDlg"; }
    HRESULT get_DialogId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    int person_Count() const { return static_cast<int>(persons_.size()); }
    // Selects a line (-1: none).
    void select(int index);

protected:
    bool OnInitDialog() override;

private:
    class CSelection;
    void fill();

    std::vector<ComPtr<IPerson>> persons_;
    std::unique_ptr<CSelection> selection_;
};

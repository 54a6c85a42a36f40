// The father and the mother chosen in the parents dialog, before anything is linked: a person set of at most
// two persons (IPersonManager, father first) with an edit manager whose parent operations change only the
// set. Its host operations are the dialog's; once the dialog is gone they fail.
#pragma once

#include <memory>

#include "TavDlgX/edit/CEditImpl.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CEditDlg;

// The dialog the sets of a dialog belong to; the dialog clears it when it goes.
using ParentsAnchor = std::shared_ptr<CEditDlg*>;

class CParentsSet final : public com::ComObject<IPersonManager, CEditImpl> {
public:
    // Sex codes of a person.
    static constexpr LONG kMale = 1, kFemale = 2;

    CParentsSet(IPerson* father, IPerson* mother, ParentsAnchor dialog);

    // IPersonManager: the father (when there is one), then the mother.
    HRESULT get_Persons(IObjectCollection** out) override;

    // The person becomes the father (sex 1) or the mother (sex 2), replacing the one before; the child is
    // not looked at and nothing is linked. E_INVALIDARG for any other sex; a failing sex query is returned.
    HRESULT new_Parent(IPerson* parent, IPerson* child, IFamily** out) override;
    using CEditImpl::new_Parent;
    // Removes the person (by identity) from the set: the father first, then the mother; E_FAIL for neither.
    HRESULT reserved_Operation(IUnknown* person) override;

    // The host operations, the dialog's.
    HRESULT get_ParentWindow(HWND* out) override;
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT get_Context(IUnknown** out) override;
    HRESULT get_Object(IUnknown** out) override;
    HRESULT get_Checker(IDataChecker** out) override;
    HRESULT get_Person(IPerson** out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    int show_Question(HWND owner, DWORD style, UINT textId,
                      const std::vector<std::u16string>& texts) override;
    int show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override;

    IPerson* father() const { return father_.Get(); }
    IPerson* mother() const { return mother_.Get(); }

private:
    CEditDlg* dialog() const { return dialog_ ? *dialog_ : nullptr; }

    ComPtr<IPerson> father_;
    ComPtr<IPerson> mother_;
    ParentsAnchor dialog_;
};

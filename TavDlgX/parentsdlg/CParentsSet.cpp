/*
 * Holds up to two chosen parents in memory and answers as a person manager and an edit manager at
 * once. Adding and removing only change the two pointers held here, with no family created.
 * Everything that needs a window, a tree or a checker is passed to the owning dialog, found anew
 * through the anchor on each call because the set may outlive it.
 */
#include "TavDlgX/parentsdlg/CParentsSet.h"

#include <utility>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/edit/PersonCollection.h"

CParentsSet::CParentsSet(IPerson* father, IPerson* mother, ParentsAnchor dialog)
    : father_(father), mother_(mother), dialog_(std::move(dialog)) {}

HRESULT CParentsSet::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    std::vector<ComPtr<IPerson>> persons;
    // Null places are skipped, so an empty set gives an empty collection and not an error. The
    // collection has its own references and does not follow later changes of the set.
    for (const ComPtr<IPerson>& parent : {father_, mother_})
        if (parent) persons.push_back(parent);
    *out = com::make_object<CPersonCollection>(std::move(persons)).Detach();
    return S_OK;
}

HRESULT CParentsSet::new_Parent(IPerson* parent, IPerson*, IFamily** out) {
    if (out) *out = nullptr;
    if (!parent) return E_INVALIDARG;
    LONG sex = 0;
    // The sex is read before either place is touched, so a failing query or an unknown sex leaves
    // the set as it was.
    const HRESULT hr = parent->get_Sex(&sex);
    if (FAILED(hr)) return hr;
    if (sex == kMale)
        father_ = parent;
    else if (sex == kFemale)
        mother_ = parent;
    else
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CParentsSet::reserved_Operation(IUnknown* person) {
    if (!person) return E_FAIL;
    // One call clears at most one place. The constructor does not compare its persons, so someone
    // held in both places needs two calls.
    for (ComPtr<IPerson>* parent : {&father_, &mother_}) {
        if (*parent && com::is_SameObject(parent->Get(), person)) {
            *parent = nullptr;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CParentsSet::get_ParentWindow(HWND* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CEditDlg* owner = dialog();
    return owner ? static_cast<IWindowProvider*>(owner)->get_Window(out) : E_POINTER;
}

HRESULT CParentsSet::get_Tree(IUnknown** out) {
    if (out) *out = nullptr;
    CEditDlg* owner = dialog();
    return owner ? owner->get_Tree(out) : E_FAIL;
}

HRESULT CParentsSet::get_Context(IUnknown** out) {
    if (out) *out = nullptr;
    CEditDlg* owner = dialog();
    // The qualified name runs CDlgBase's version directly, without virtual dispatch.
    return owner ? owner->CDlgBase::get_Context(out) : E_FAIL;
}

HRESULT CParentsSet::get_Object(IUnknown** out) {
    if (out) *out = nullptr;
    CEditDlg* owner = dialog();
    // The cast picks the get_Object with one argument, not the dialog's overload that takes an
    // interface id.
    return owner ? static_cast<CEditImpl*>(owner)->get_Object(out) : E_FAIL;
}

HRESULT CParentsSet::get_Checker(IDataChecker** out) {
    if (out) *out = nullptr;
    CEditDlg* owner = dialog();
    return owner ? owner->get_Checker(out) : E_FAIL;
}

HRESULT CParentsSet::get_Person(IPerson** out) {
    if (out) *out = nullptr;
    CEditDlg* owner = dialog();
    return owner ? owner->get_Person(out) : E_FAIL;
}

HRESULT CParentsSet::set_Objects(IUnknown* object, IUnknown* other) {
    CEditDlg* owner = dialog();
    return owner ? owner->set_Objects(object, other) : E_FAIL;
}

int CParentsSet::show_Question(HWND owner, DWORD style, UINT textId,
                               const std::vector<std::u16string>& texts) {
    CEditDlg* host = dialog();
    // 0 is no button's id (IDOK is 1), so callers can tell that nothing was asked.
    return host ? host->show_Question(owner, style, textId, texts) : 0;
}

int CParentsSet::show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) {
    CEditDlg* host = dialog();
    return host ? host->show_Box(owner, style, textId, texts) : 0;
}

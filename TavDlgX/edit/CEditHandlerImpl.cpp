/*
 * Turns the command ids of a host's person and family menus into calls on the edit manager.
 * OnUpdateCommandRange answers whether a command is enabled, and OnCommandRange carries it out
 * through one of the do_ or OnEdit methods. These take the manager and the selection from the
 * host, call the manager and, for the larger part, pass the person concerned to show_Object.
 * Nothing is kept between calls, so a command works on what the host reports at that moment.
 */
#include "TavDlgX/edit/CEditHandlerImpl.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "model/IEditManager.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"

namespace {

// Sex values of the new persons.
constexpr LONG kNotGiven = 0;
constexpr LONG kMale = 1;
constexpr LONG kFemale = 2;

// Runs the handler's steps; the first failing step ends them and is logged under the handler's name. The
// user hears nothing more: the edit manager has asked or reported what concerns the user.
template <class Steps>
void handle(const char* name, Steps steps) {
    const HRESULT hr = steps();
    if (FAILED(hr)) log_EditFailure(name, hr);
}

}  // namespace

// Both a success code and a non-null pointer are needed, since a host may succeed without handing
// out an object. Storing the iid pointer as IUnknown works because COM interfaces derive from it.
bool CEditHandlerImpl::selection_Answers(REFIID iid) {
    if (FAILED(can_Edit())) return false;
    ComPtr<IUnknown> selected;
    return SUCCEEDED(get_Selected(iid, reinterpret_cast<void**>(selected.GetAddressOf()))) && selected;
}

bool CEditHandlerImpl::selection_HasParents() {
    ComPtr<IPerson> person;
    ComPtr<IFamily> parents;
    return SUCCEEDED(get_Selected(IID_PPV_ARGS(&person))) && person &&
           SUCCEEDED(person->get_ParentFamily(&parents)) && parents;
}

bool CEditHandlerImpl::OnUpdateCommandRange(UINT id, bool* enabled) {
    bool state = false;
    switch (id) {
        case 16407:
        case 16417:
            state = selection_Answers(IID_IFamily);
            break;
        case 16421:
        case 16422:
        case 16431: {
            // A new child goes into the selected family, or into a family of the selected person.
            ComPtr<IFamily> family;
            // The test is for S_OK and not for SUCCEEDED, because S_FALSE is the answer for no
            // family. Passing false keeps the question to the user out of a mere state update.
            state = SUCCEEDED(can_Edit()) && family_ForChild(false, &family) == S_OK;
            break;
        }
        case 16408:
        case 16413:
        case 16415:
        case 16416:
        case 16425:
        case 16426:
            state = selection_Answers(IID_IPerson);
            break;
        case 16427:
            state = SUCCEEDED(can_Edit());
            break;
        case 16428:
        case 16429:
        case 16430:
            // The sibling commands follow the selection alone.
            state = selection_HasParents();
            break;
        default:
            return false;
    }
    if (enabled) *enabled = state;
    return true;
}

// True means that the id belongs to a command here, not that the command succeeded. The enabled
// state is not asked again. A new id needs a case here and in OnUpdateCommandRange; both list the
// same ids, and one in a gap, such as 16409, gives false in both.
bool CEditHandlerImpl::OnCommandRange(UINT id) {
    switch (id) {
        case 16407:
            OnEditDelPartner();
            break;
        case 16408:
            OnEditDelPerson();
            break;
        case 16413:
            OnEditEditPerson();
            break;
        case 16415:
            OnEditFindPartner();
            break;
        case 16416:
            OnEditFindSibling();
            break;
        case 16417:
            OnEditFindChild();
            break;
        case 16421:
            do_NewChild(kNotGiven);
            break;
        case 16422:
            do_NewChild(kFemale);
            break;
        case 16425:
            OnEditNewParents();
            break;
        case 16426:
            OnEditNewPartner();
            break;
        case 16427:
            OnEditNewPerson();
            break;
        case 16428:
            do_NewSibling(kNotGiven);
            break;
        case 16429:
            do_NewSibling(kFemale);
            break;
        case 16430:
            do_NewSibling(kMale);
            break;
        case 16431:
            do_NewChild(kMale);
            break;
        default:
            return false;
    }
    return true;
}

// ---- new children and siblings

HRESULT CEditHandlerImpl::OnNewChild(LONG sex, IFamily* family, IPerson** out) {
    // The result is that of show_Object, so a failure can also mean that the child exists but
    // could not be shown. A failed creation is logged here and show_Object is not called. out must
    // not be null, as *out is read after the creation.
    ComPtr<IEditManager> manager;
    HRESULT hr = get_EditManager(&manager);
    if (FAILED(hr) || FAILED(hr = manager->new_Child(family, sex, out)))
        return log_EditFailure("CEditHandlerImpl::OnNewChild", hr);
    return show_Object(*out);
}

// A selected family wins over a person's families. Otherwise the count decides: with 1 the first
// item is taken without a question; with 3 and no can_ChooseFamily the answer is S_FALSE; with 3
// and can_ChooseFamily the user picks if ask is true, while false yields item 1 as a sign that a
// family exists. A lookup that fails along the way also ends as S_FALSE.
HRESULT CEditHandlerImpl::family_ForChild(bool ask, IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamily> family;
    if (SUCCEEDED(get_Selected(IID_PPV_ARGS(&family))) && family) {
        *out = family.Detach();
        return S_OK;
    }
    ComPtr<IPerson> person;
    ComPtr<IItemCollection> families;
    LONG count = 0;
    if (FAILED(get_Selected(IID_PPV_ARGS(&person))) || !person || FAILED(person->get_Families(&families)) ||
        !families || FAILED(families->get_Count(&count)) || count <= 0)
        return S_FALSE;
    // Of several families the user picks one, where the host can ask.
    if (count > 1 && !can_ChooseFamily()) return S_FALSE;
    if (count > 1 && ask) return choose_Family(person.Get(), families.Get(), out);
    ComPtr<IUnknown> first;
    if (FAILED(families->get_Item(1, &first)) || !first || FAILED(first.As(&family)) || !family)
        return S_FALSE;
    *out = family.Detach();
    return S_OK;
}

// Matches the default can_ChooseFamily of false, under which family_ForChild does not get here. A
// host that overrides can_ChooseFamily alone would see the new child command end in E_ABORT for a
// person with several families.
HRESULT CEditHandlerImpl::choose_Family(IPerson*, IUnknown*, IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}

HRESULT CEditHandlerImpl::new_ChildOfSelection(LONG sex, IPerson** out) {
    ComPtr<IFamily> family;
    const HRESULT hr = family_ForChild(true, &family);
    // S_FALSE would pass SUCCEEDED in a caller, who would then take *out for a new child. It
    // becomes E_ABORT, while real failures keep their code.
    if (hr != S_OK) return FAILED(hr) ? hr : E_ABORT;
    return OnNewChild(sex, family.Get(), out);
}

// A sibling is made as a further child of the selected person's parents' family, so the manager
// call, the log and the display are those of OnNewChild.
HRESULT CEditHandlerImpl::new_SiblingOfSelection(LONG sex, IPerson** out) {
    ComPtr<IPerson> person;
    ComPtr<IFamily> parents;
    HRESULT hr = get_Selected(IID_PPV_ARGS(&person));
    if (FAILED(hr) || FAILED(hr = person->get_ParentFamily(&parents))) return hr;
    return OnNewChild(sex, parents.Get(), out);
}

void CEditHandlerImpl::do_NewChild(LONG sex) {
    ComPtr<IPerson> child;
    new_ChildOfSelection(sex, &child);
}

void CEditHandlerImpl::do_NewSibling(LONG sex) {
    ComPtr<IPerson> child;
    new_SiblingOfSelection(sex, &child);
}

// ---- the other commands

void CEditHandlerImpl::OnEditDelPartner() {
    // The selection has to answer as IFamily and as IPerson: the family tells who the person's
    // partner is. That partner is fetched before del_Partner, because afterwards the family may no
    // longer link the two, and it is the one shown at the end.
    handle("CEditHandlerImpl::OnEditDelPartner", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IFamily> family;
        ComPtr<IPerson> person, partner;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr) || FAILED(hr = get_Selected(IID_PPV_ARGS(&family))) ||
            FAILED(hr = get_Selected(IID_PPV_ARGS(&person))) ||
            FAILED(hr = family->get_Partner(person.Get(), &partner)) ||
            FAILED(hr = manager->del_Partner(partner.Get(), person.Get())))
            return hr;
        return show_Object(partner.Get());
    });
}

void CEditHandlerImpl::OnEditDelPerson() {
    ComPtr<IEditManager> manager;
    if (FAILED(get_EditManager(&manager))) return;
    ComPtr<IFamily> family;
    ComPtr<IPerson> person;
    // Both interfaces are asked for first because one selection can answer both. The person then
    // counts, and the family branch is left to selections that are not a person.
    const HRESULT familyFound = get_Selected(IID_PPV_ARGS(&family));
    const HRESULT personFound = get_Selected(IID_PPV_ARGS(&person));
    // The edit manager has asked and logged for itself: the results of its removals are not looked at.
    if (SUCCEEDED(familyFound) && family && personFound != S_OK) {
        // A family: its partnership ends.
        ComPtr<IPerson> first, second;
        family->get_Partners(&first, &second);
        (void)manager->del_Partner(first.Get(), second.Get());
        show_Object(first.Get());
        return;
    }
    if (FAILED(personFound) || !person) return;
    ComPtr<IFamily> parents;
    if (SUCCEEDED(person->get_ParentFamily(&parents)) && parents) {
        // A person leaves its parents' family and stays selected.
        (void)manager->del_Child(parents.Get(), person.Get());
        show_Object(person.Get());
        return;
    }
    // A person without parents leaves the tree (the root family).
    ComPtr<IUnknown> tree;
    ComPtr<IFamily> root;
    if (SUCCEEDED(get_Tree(&tree)) && tree && SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&root))))
        (void)manager->del_Child(root.Get(), person.Get());
}

void CEditHandlerImpl::OnEditEditPerson() {
    handle("CEditHandlerImpl::OnEditEditPerson", [&]() -> HRESULT {
        ComPtr<IPerson> person;
        ComPtr<IUnknown> tree;
        ComPtr<IEditManager> manager;
        HRESULT hr = get_Selected(IID_PPV_ARGS(&person));
        if (FAILED(hr) || FAILED(hr = get_Tree(&tree)) || FAILED(hr = get_EditManager(&manager)) ||
            FAILED(hr = manager->edit_Person(person.Get())))
            return hr;
        return show_Object(person.Get());
    });
}

void CEditHandlerImpl::OnEditFindPartner() {
    // The selected person is settled before the search opens, so a wrong selection does not cost
    // the user a search. The family that new_Partner returns is released; the person found is
    // shown.
    handle("CEditHandlerImpl::OnEditFindPartner", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IPerson> person, found;
        ComPtr<IFamily> family;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr) || FAILED(hr = get_Selected(IID_PPV_ARGS(&person))) ||
            FAILED(hr = manager->find_Person(&found)) ||
            FAILED(hr = manager->new_Partner(person.Get(), found.Get(), &family)))
            return hr;
        return show_Object(found.Get());
    });
}

void CEditHandlerImpl::OnEditFindSibling() {
    handle("CEditHandlerImpl::OnEditFindSibling", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IFamily> family;
        ComPtr<IPerson> person, found;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr)) return hr;
        // The command is offered for a person: the sibling joins that person's parents' family.
        if (FAILED(get_Selected(IID_PPV_ARGS(&family))) || !family) {
            family = nullptr;
            if (FAILED(hr = get_Selected(IID_PPV_ARGS(&person))) ||
                FAILED(hr = person->get_ParentFamily(&family)))
                return hr;
        }
        if (FAILED(hr = manager->find_Person(&found)) ||
            FAILED(hr = manager->new_Sibling(family.Get(), found.Get())))
            return hr;
        return show_Object(found.Get());
    });
}

void CEditHandlerImpl::OnEditFindChild() {
    // The selection itself must be a family, which matches the enabled state of 16417. Unlike in
    // family_ForChild, a selected person's families are not considered.
    handle("CEditHandlerImpl::OnEditFindChild", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IFamily> family;
        ComPtr<IPerson> found;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr) || FAILED(hr = get_Selected(IID_PPV_ARGS(&family))) ||
            FAILED(hr = manager->find_Person(&found)) ||
            FAILED(hr = manager->new_Child(family.Get(), found.Get())))
            return hr;
        return show_Object(found.Get());
    });
}

void CEditHandlerImpl::OnEditNewParents() {
    // The manager's result goes back as it is. The family it returns is released and show_Object
    // is not called, so this command does not move the selection.
    handle("CEditHandlerImpl::OnEditNewParents", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IPerson> person;
        ComPtr<IFamily> family;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr) || FAILED(hr = get_Selected(IID_PPV_ARGS(&person)))) return hr;
        return manager->new_Parents(person.Get(), &family);
    });
}

void CEditHandlerImpl::OnEditNewPartner() {
    // new_Partner returns the family and not the person it made. The new person is therefore read
    // from the family as the partner of the selected one, and then shown.
    handle("CEditHandlerImpl::OnEditNewPartner", [&]() -> HRESULT {
        ComPtr<IEditManager> manager;
        ComPtr<IPerson> person, partner;
        ComPtr<IFamily> family;
        HRESULT hr = get_EditManager(&manager);
        if (FAILED(hr) || FAILED(hr = get_Selected(IID_PPV_ARGS(&person))) ||
            FAILED(hr = manager->new_Partner(person.Get(), &family)) ||
            FAILED(hr = family->get_Partner(person.Get(), &partner)))
            return hr;
        return show_Object(partner.Get());
    });
}

void CEditHandlerImpl::OnEditNewPerson() {
    // Its failures are the edit manager's to report.
    ComPtr<IEditManager> manager;
    ComPtr<IPerson> person;
    if (SUCCEEDED(get_EditManager(&manager)) && SUCCEEDED(manager->new_PersonDefault(&person)))
        show_Object(person.Get());
}

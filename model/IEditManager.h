// The person editing operations: every change of persons and relations that a dialog, a list or a view
// makes goes through them. Each changing operation asks the user first (IEditConfirm) and lets the tree's
// checker look at the change; the tree then tells its listeners. Out arguments receive one reference.
//
// Names that stand twice: the first form takes an existing person, the second makes a new one.
#pragma once

#include "platform/com/unknown.h"

struct IDropDescription;
struct IFamily;
struct IPerson;

struct IEditManager : IUnknown {
    TAV_INTERFACE(IEditManager, IUnknown, "C113231C-B479-4C40-B649-B3C20584C489")
    // Lets the user pick a person in the search dialog; a cancelled search answers S_OK and leaves *out.
    [[nodiscard]] virtual HRESULT find_Person(IPerson** out) = 0;
    // Opens the tree's dialog for the person; tells the user when it cannot.
    [[nodiscard]] virtual HRESULT edit_Person(IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT configure_Object(IUnknown* object) = 0;
    // sex: 0 not given, 1 male, 2 female; any other value (-1) presets nothing.
    [[nodiscard]] virtual HRESULT new_Person(LONG sex, IPerson** out) = 0;
    [[nodiscard]] virtual HRESULT new_PersonDefault(IPerson** out) = 0;
    // E_NOTIMPL.
    [[nodiscard]] virtual HRESULT reserved_Operation(IUnknown* object) = 0;
    [[nodiscard]] virtual HRESULT xch_Sex(IPerson* person, LONG_PTR argument) = 0;
    [[nodiscard]] virtual HRESULT new_Child(IFamily* family, IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT new_Child(IFamily* family, LONG sex, IPerson** out) = 0;
    [[nodiscard]] virtual HRESULT del_Child(IFamily* family, IPerson* child) = 0;
    // E_INVALIDARG for a null argument, else E_NOTIMPL.
    [[nodiscard]] virtual HRESULT xch_Child(IFamily* family, IPerson* oldChild, IPerson* newChild,
                                            IUnknown* extra) = 0;
    // An existing family of the two is handed out without a question.
    [[nodiscard]] virtual HRESULT new_Partner(IPerson* person, IPerson* partner, IFamily** out) = 0;
    [[nodiscard]] virtual HRESULT new_Partner(IPerson* person, IFamily** out) = 0;
    [[nodiscard]] virtual HRESULT del_Partner(IPerson* person, IPerson* partner) = 0;
    [[nodiscard]] virtual HRESULT xch_Partner(IPerson* person, IPerson* oldPartner, IPerson* newPartner,
                                              IFamily** out) = 0;
    // The family is the sibling's parents' family.
    [[nodiscard]] virtual HRESULT new_Sibling(IFamily* family, IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT new_Sibling(IFamily* family, LONG sex, IPerson** out) = 0;
    // E_FAIL for the host's own person.
    [[nodiscard]] virtual HRESULT del_Sibling(IFamily* family, IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT xch_Sibling(IFamily* family, IPerson* oldChild, IPerson* newChild,
                                              IUnknown* extra) = 0;
    [[nodiscard]] virtual HRESULT new_Parent(IPerson* parent, IPerson* child, IFamily** out) = 0;
    [[nodiscard]] virtual HRESULT new_Parent(IPerson* child, IFamily** out) = 0;
    [[nodiscard]] virtual HRESULT new_Parents(IPerson* father, IPerson* mother, IPerson* child,
                                              IFamily** out) = 0;
    // Lets the user choose the parents; with one left empty the child leaves its parents' family.
    [[nodiscard]] virtual HRESULT new_Parents(IPerson* child, IFamily** out) = 0;
    [[nodiscard]] virtual HRESULT del_Parents(IFamily* family, IPerson* child) = 0;
    // A null old parent: the new parent's sex decides which one is replaced.
    [[nodiscard]] virtual HRESULT xch_Parent(IFamily* family, IPerson* oldParent, IPerson* newParent,
                                             IFamily** out) = 0;
    // Applies dropped objects to the object under the cursor: a person on a family becomes a child, a person
    // on a person a partner, files on a person its pictures.
    [[nodiscard]] virtual HRESULT drop_Objects(IDropDescription* drop) = 0;
};

inline constexpr const IID& IID_IEditManager = IEditManager::tav_iid;

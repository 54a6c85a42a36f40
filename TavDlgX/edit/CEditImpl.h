// The edit manager: the one place where dialogs, lists and views change persons and their relations. Before a
// change it asks the user (IEditConfirm and the host's own questions) and lets the tree's checker look at the
// planned change; afterwards the tree tells its listeners, so the manager keeps no copy of the data.
//
// It is a part of its host, not an object of its own: the host answers QueryInterface, AddRef and Release for
// both faces and supplies the host operations (owner window, tree, context, current object and person). The
// other host operations have a behaviour here that a host may replace. Listed as a face of an object
// template, it answers IEditManager, then IEditConfirm.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/IEditConfirm.h"
#include "model/IEditManager.h"
#include "model/IMessageNotify.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LeanObject.h"
#include "platform/win/types.h"

namespace common {
struct IAdviseList;
}
struct IDataChecker;
struct IFamilyTree;
struct IValidationResults;

class CEditImpl : public IEditConfirm, public IEditManager {
public:
    using tav_faces = com::FaceList<IEditManager, IEditConfirm>;

    // Yes, No and Cancel with the question icon; the user may have the answer remembered.
    static constexpr DWORD kQuestionStyle = 0x01000023;
    // The error icon with an OK button.
    static constexpr DWORD kErrorStyle = 0x10;
    // Sex values of the operations: no preset, not given, male, female.
    static constexpr LONG kNoSex = -1;

    CEditImpl();
    virtual ~CEditImpl();
    CEditImpl(const CEditImpl&) = delete;
    CEditImpl& operator=(const CEditImpl&) = delete;

    // The owner every box of the edit manager goes to first: the host's own message face, which lives as long
    // as the host (not counted, so that the host does not hold itself).
    void set_MessageOwner(IMessageNotify* owner) { messageOwner_ = owner; }
    IMessageNotify* message_Owner() const { return messageOwner_; }

    // IEditConfirm
    HRESULT ask_NewPerson() override;
    HRESULT ask_EditPerson(IUnknown* person) override;
    HRESULT ask_NewChild(IUnknown* family, IUnknown* child) override;
    HRESULT ask_NewPartner(IUnknown* person, IUnknown* partner) override;
    HRESULT ask_DelChild(IUnknown* family, IUnknown* child) override;
    HRESULT ask_Confirm4614(IUnknown* object) override;
    HRESULT ask_DelPartner(IUnknown* family) override;
    HRESULT ask_AddAttachments(IUnknown* person, IUnknown* attachments) override;

    // IEditManager
    HRESULT find_Person(IPerson** out) override;
    HRESULT edit_Person(IPerson* person) override;
    HRESULT configure_Object(IUnknown* object) override;
    HRESULT new_Person(LONG sex, IPerson** out) override;
    HRESULT new_PersonDefault(IPerson** out) override;
    HRESULT reserved_Operation(IUnknown* object) override;
    HRESULT xch_Sex(IPerson* person, LONG_PTR argument) override;
    HRESULT new_Child(IFamily* family, IPerson* person) override;
    HRESULT new_Child(IFamily* family, LONG sex, IPerson** out) override;
    HRESULT del_Child(IFamily* family, IPerson* child) override;
    HRESULT xch_Child(IFamily* family, IPerson* oldChild, IPerson* newChild, IUnknown* extra) override;
    HRESULT new_Partner(IPerson* person, IPerson* partner, IFamily** out) override;
    HRESULT new_Partner(IPerson* person, IFamily** out) override;
    HRESULT del_Partner(IPerson* person, IPerson* partner) override;
    HRESULT xch_Partner(IPerson* person, IPerson* oldPartner, IPerson* newPartner, IFamily** out) override;
    HRESULT new_Sibling(IFamily* family, IPerson* person) override;
    HRESULT new_Sibling(IFamily* family, LONG sex, IPerson** out) override;
    HRESULT del_Sibling(IFamily* family, IPerson* person) override;
    HRESULT xch_Sibling(IFamily* family, IPerson* oldChild, IPerson* newChild, IUnknown* extra) override;
    HRESULT new_Parent(IPerson* parent, IPerson* child, IFamily** out) override;
    HRESULT new_Parent(IPerson* child, IFamily** out) override;
    HRESULT new_Parents(IPerson* father, IPerson* mother, IPerson* child, IFamily** out) override;
    HRESULT new_Parents(IPerson* child, IFamily** out) override;
    HRESULT del_Parents(IFamily* family, IPerson* child) override;
    HRESULT xch_Parent(IFamily* family, IPerson* oldParent, IPerson* newParent, IFamily** out) override;
    HRESULT drop_Objects(IDropDescription* drop) override;

    // ---- Host operations. Those without a body here every host supplies.

    // The owner window of dialogs and questions; on failure the boxes have no owner.
    virtual HRESULT get_ParentWindow(HWND* out) = 0;
    // The object itself when it is a tree, else the tree of its root or of its parent.
    virtual HRESULT get_TreeOf(IUnknown* object, IFamilyTree** out);
    // The host's family tree (one that answers IFamilyTree).
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    // The application context handed to every settings dialog.
    virtual HRESULT get_Context(IUnknown** out) = 0;
    // The host's current object: a person, a family, a person list or the tree.
    virtual HRESULT get_Object(IUnknown** out) = 0;
    // get_Checker; else the checker of the first object's tree, else of the second object's.
    virtual HRESULT get_CheckerOf(IUnknown* first, IUnknown* second, IDataChecker** out);
    virtual HRESULT get_CheckerOf(IUnknown* object, IDataChecker** out);
    // A person checker of the host's own, or a failure.
    virtual HRESULT get_Checker(IDataChecker** out) = 0;
    // The host's current person, or a failure.
    virtual HRESULT get_Person(IPerson** out) = 0;
    // Shows the given objects.
    virtual HRESULT set_Objects(IUnknown* object, IUnknown* other) = 0;
    virtual HRESULT ask_NewParents(IUnknown* father, IUnknown* mother, IUnknown* child);
    virtual HRESULT ask_Confirm4621(IUnknown* object);
    virtual HRESULT ask_XchPartner(IUnknown* person, IUnknown* oldPartner, IUnknown* newPartner);
    virtual HRESULT ask_Confirm4612(IUnknown* first, IUnknown* second, IUnknown* third);
    // A veto before a sex change: S_OK.
    virtual HRESULT can_XchSex(IPerson* person);
    // Tells the user that the person could not be edited (text 4609): S_OK.
    virtual HRESULT show_EditError(IPerson* person);
    // Opens the report's own dialog; the answer is not looked at by the operations.
    virtual HRESULT show_Report(IUnknown* report);
    // An object of the class through the tree's object factory.
    virtual HRESULT create_TreeObject(REFCLSID clsid, IUnknown** out);
    virtual HRESULT create_Report(IUnknown** out);
    // An empty connection list: its connections go when it is released.
    virtual HRESULT create_ConnectionList(common::IAdviseList** out);
    // Applies what the host edits, showing the report when the apply was not clean.
    virtual HRESULT apply_All();
    virtual HRESULT apply_ForValidation();

    // Shows the question with the texts as its inserts (the host adds the closing text 4667); the button
    // pressed, 0 when no box could be shown.
    virtual int show_Question(HWND owner, DWORD style, UINT textId,
                              const std::vector<std::u16string>& texts) = 0;
    // Shows a box with the texts as its inserts and nothing added; the button pressed, 0 without a box.
    virtual int show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) = 0;

    // The questions as truth values, for hosts that ask before they call an operation.
    bool confirm_NewPerson() { return ask_NewPerson() == S_OK; }
    bool confirm_EditPerson(IUnknown* person) { return ask_EditPerson(person) == S_OK; }
    bool confirm_NewChild(IUnknown* family, IUnknown* child) { return ask_NewChild(family, child) == S_OK; }
    bool confirm_NewPartner(IUnknown* person, IUnknown* partner) {
        return ask_NewPartner(person, partner) == S_OK;
    }
    bool confirm_DelChild(IUnknown* family, IUnknown* child) { return ask_DelChild(family, child) == S_OK; }
    bool confirm_4614(IUnknown* object) { return ask_Confirm4614(object) == S_OK; }
    bool confirm_DelPartner(IUnknown* family) { return ask_DelPartner(family) == S_OK; }
    bool confirm_AddAttachments(IUnknown* person, IUnknown* attachments) {
        return ask_AddAttachments(person, attachments) == S_OK;
    }
    bool confirm_NewParents(IUnknown* father, IUnknown* mother, IUnknown* child) {
        return ask_NewParents(father, mother, child) == S_OK;
    }
    bool confirm_4621(IUnknown* object) { return ask_Confirm4621(object) == S_OK; }
    bool confirm_XchPartner(IUnknown* person, IUnknown* oldPartner, IUnknown* newPartner) {
        return ask_XchPartner(person, oldPartner, newPartner) == S_OK;
    }
    bool confirm_4612(IUnknown* first, IUnknown* second, IUnknown* third) {
        return ask_Confirm4612(first, second, third) == S_OK;
    }

protected:
    // Asks the question over the objects' texts: S_OK when it was answered with OK or Yes.
    HRESULT ask(UINT textId, std::initializer_list<IUnknown*> objects);

private:
    // The containing object's identity, through which the host's other faces are asked for.
    IUnknown* host_Unknown() { return static_cast<IEditManager*>(this); }
    HWND owner_Window();
    // Steps 3 to 5 of a checked change: the checker, a new report and the host's pending edits applied.
    HRESULT prepare_Check(IUnknown* first, IUnknown* second, ComPtr<IDataChecker>& checker,
                          ComPtr<IValidationResults>& report);
    // The apply of the host's IApply with a new report; showing the report when it was not clean.
    HRESULT apply_Host(bool forValidation);
    // A tree component asked for the interface.
    HRESULT tree_Component(LONG kind, REFIID iid, void** out);
    // new_Partner(person, partner, out family) and new_Child(family, person) without the logging wrapper.
    HRESULT link_Partner(IPerson* person, IPerson* partner, IFamily** out);
    HRESULT link_Child(IFamily* family, IPerson* person);
    HRESULT run_EditPerson(IPerson* person);
    HRESULT run_NewParent(IPerson* child, IFamily** out);
    HRESULT run_XchPartner(IPerson* person, IPerson* oldPartner, IPerson* newPartner, IFamily** out);
    HRESULT run_NewParents(IPerson* father, IPerson* mother, IPerson* child, IFamily** out);
    HRESULT add_Files(IPerson* person, IUnknown* attachments);

    IMessageNotify* messageOwner_ = nullptr;
};

// The text an object hands out through IStringable; "" without one.
std::u16string stringable_Text(IUnknown* object);

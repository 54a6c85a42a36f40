// The person editing commands of menus, context menus and toolbars (16407 to 16431), for every host that
// shows persons or families. The host routes its command range 16403 to 16443 here and supplies the edit
// manager and its selection; each command calls the edit manager on the selection and then shows the object
// that the change concerns. Ids of the range without a command here are left to the host.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEditManager;
struct IFamily;
struct IPerson;

class CEditHandlerImpl {
public:
    // The range a host routes here.
    static constexpr UINT kFirstCommand = 16403;
    static constexpr UINT kLastCommand = 16443;

    CEditHandlerImpl() = default;
    virtual ~CEditHandlerImpl() = default;
    CEditHandlerImpl(const CEditHandlerImpl&) = delete;
    CEditHandlerImpl& operator=(const CEditHandlerImpl&) = delete;

    // ---- The host's part.

    // A failure while the host does not allow editing; S_OK or S_FALSE otherwise.
    virtual HRESULT can_Edit() = 0;
    // The host's family tree; it answers IFamily as the root family.
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    // The edit manager to use, usually the host's own.
    virtual HRESULT get_EditManager(IEditManager** out) = 0;
    // The current selection as IPerson or IFamily; a failure when it does not answer that.
    virtual HRESULT get_Selected(REFIID iid, void** out) = 0;
    // Selects and shows the object; null clears the selection.
    virtual HRESULT show_Object(IUnknown* object) = 0;

    // ---- The commands.

    // Carries out a command of the range; false for an id that is not one of them.
    bool OnCommandRange(UINT id);
    // Whether a command of the range is enabled; false (and *enabled untouched) for an id that is not one.
    bool OnUpdateCommandRange(UINT id, bool* enabled);

    // A new child of sex (0 not given, 1 male, 2 female) in the selected family, or a new sibling of the
    // selected person; the child is shown.
    HRESULT new_ChildOfSelection(LONG sex, IPerson** out);
    HRESULT new_SiblingOfSelection(LONG sex, IPerson** out);
    HRESULT OnNewChild(LONG sex, IFamily* family, IPerson** out);
    // The family a new child goes into: the selected family; else the selected person's family, of several
    // the one the user picks when `ask` (the first one otherwise, to tell that there is one). S_FALSE with
    // no family when there is none or the user picked none.
    HRESULT family_ForChild(bool ask, IFamily** out);
    // Whether the host can ask which of a person's families (choose_Family); without, a person of several
    // families gets no new child until one of them is selected.
    virtual bool can_ChooseFamily() const { return false; }
    // Asks which of the person's families (an IItemCollection); S_FALSE when the user declines.
    virtual HRESULT choose_Family(IPerson* person, IUnknown* families, IFamily** out);
    void do_NewChild(LONG sex);
    void do_NewSibling(LONG sex);

    void OnEditDelPartner();
    void OnEditDelPerson();
    void OnEditEditPerson();
    void OnEditFindPartner();
    void OnEditFindSibling();
    void OnEditFindChild();
    void OnEditNewParents();
    void OnEditNewPartner();
    void OnEditNewPerson();

private:
    // Whether editing is allowed and the selection answers the interface.
    bool selection_Answers(REFIID iid);
    // Whether the selected person has a parents' family.
    bool selection_HasParents();
};

// The part of the edit manager that every edit dialog carries: the message owner its boxes go through and
// the questions it asks before a change (IEditConfirm and the host's own). The host supplies the box; each
// question passes its objects as their texts and is answered yes by OK or Yes.
//
// The editing operations themselves (finding, making and linking persons) belong to the person dialogs and
// are not part of it yet.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/IEditConfirm.h"
#include "model/IMessageNotify.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CEditImpl : public IEditConfirm {
public:
    // Yes, No and Cancel with the question icon; the user may have the answer remembered.
    static constexpr DWORD kQuestionStyle = 0x01000023;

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

    // The host's questions.
    virtual HRESULT ask_NewParents(IUnknown* father, IUnknown* mother, IUnknown* child);
    virtual HRESULT ask_Confirm4621(IUnknown* object);
    virtual HRESULT ask_XchPartner(IUnknown* person, IUnknown* oldPartner, IUnknown* newPartner);
    virtual HRESULT ask_Confirm4612(IUnknown* first, IUnknown* second, IUnknown* third);

    // The owner window of the boxes; null when the host has none.
    virtual HRESULT get_ParentWindow(HWND* out) = 0;
    // Shows the question with the texts as its inserts (the host adds the closing text); the button pressed,
    // 0 when no box could be shown.
    virtual int show_Question(HWND owner, DWORD style, UINT textId,
                              const std::vector<std::u16string>& texts) = 0;

protected:
    // Asks the question over the objects' texts: S_OK when it was answered with OK or Yes.
    HRESULT ask(UINT textId, std::initializer_list<IUnknown*> objects);

private:
    IMessageNotify* messageOwner_ = nullptr;
};

// The text an object hands out through IStringable; "" without one.
std::u16string stringable_Text(IUnknown* object);

// The component part every edit dialog carries, without any window code: the object and the other object it
// edits, the sub-dialogs hosted in its Panelnub controls, their aggregate modified and valid states, modes,
// validation and apply, settings and the stored window position. The window side (CDlgBase) supplies the
// windows through get_DlgItem and get_Window and the few window services below; everything else runs on a
// window-less dialog too.
//
//     class CNoteDlg : public CDlgBase, public CEditDlgBase, ... {
//         BOOL OnInitDialog() { ...; CEditDlgBase::OnInit_Ids({8306, 0}); }
//     };
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "model/IApply.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IConfigurable.h"
#include "model/IDialogId.h"
#include "model/IDialogMode.h"
#include "model/IEditDialog.h"
#include "model/IMessageNotify.h"
#include "model/IStateEvents.h"
#include "model/IValidate.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/IBusyNotify.h"
#include "platform/com/ListenerRelays.h"
#include "platform/win/types.h"

namespace common {
struct IAdviseList;
}

// The results validate_Object reads from a validator's flags: any of these bits is a warning.
inline constexpr LONG kValidationWarnings = 0xC9;

class CEditDlgBase : public IEditDialog,
                     public IApply,
                     public IValidate,
                     public IConfigurable,
                     public IDialogMode,
                     public IDialogId,
                     public IChildState,
                     public com::CConnectionContainerMember,
                     private com::IRelayHost {
public:
    CEditDlgBase();
    virtual ~CEditDlgBase();
    CEditDlgBase(const CEditDlgBase&) = delete;
    CEditDlgBase& operator=(const CEditDlgBase&) = delete;

    // IUnknown: the count is informational; the part lives and dies with its dialog object.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override { return static_cast<ULONG>(--refs_); }

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return modified_ ? S_OK : E_FAIL; }
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // IApply, IValidate: the sub-dialogs in registration order; classes call these first, then do their own.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override;
    HRESULT Validate(IUnknown* report, LONG* flags) override;

    // IConfigurable: the class-key section, "ctrl%x" per sub-dialog and "state" for the dialog's own.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    // IDialogMode
    HRESULT set_Mode(int mode) override;
    HRESULT get_Mode(int* out) override;
    HRESULT change_Mode(int mask, int bits) override;
    bool test_Mode(int bits, bool all) const { return all ? (mode_ & bits) == bits : (mode_ & bits) != 0; }

    // IDialogId
    HRESULT get_ID(int* out) override;
    HRESULT set_Focus(HWND* out) override;
    HRESULT get_Focus(HWND* out) override;

    // IChildState: the states of the dialog itself and of its sub-dialogs; a change of the aggregate is
    // told to the dialog's own IChildState listeners.
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;

    // The window side.
    virtual const char16_t* get_ClassKeyText() const = 0;
    virtual HRESULT get_DlgItem(HWND* out, int id) = 0;
    virtual HRESULT get_Window(HWND* out) = 0;
    // The control id of a window as its parent knows it.
    virtual HRESULT get_WindowId(HWND window, int* out) = 0;
    // The object of a hosted control (the control query "Panelnub:ControlQI"); E_FAIL without one.
    virtual HRESULT query_Control(HWND control, REFIID iid, void** out) = 0;
    // The window rectangle in screen coordinates, and moving the window there.
    virtual HRESULT get_WindowRect(RECT* out) = 0;
    virtual HRESULT move_Window(const RECT& rect) = 0;
    // Whether a stored rectangle shows on some display at all.
    virtual bool is_OnDisplay(const RECT& rect) = 0;
    // The window with the keyboard focus (null when none).
    virtual HWND get_FocusWindow() { return nullptr; }

    // "cls:0x%08x" over the 31-bit hash of the class's key text; made once.
    const std::u16string& get_ClassKey();

    // Sub-dialog registration; each ends in init_Dialog and returns its result.
    HRESULT OnInit(std::initializer_list<IUnknown*> subDialogs);
    HRESULT OnInit_Ids(std::initializer_list<int> ids);  // ids up to the first 0
    HRESULT OnInitSubItem(IUnknown* child);
    virtual HRESULT init_Dialog();
    // The dialog's own state.
    HRESULT mark_Modified(bool flag);
    HRESULT mark_Valid(bool flag);
    const std::vector<IUnknown*>& sub_Dialogs() const { return subDialogs_; }
    bool is_Initialised() const { return initialised_; }

    // Validation and apply with a report.
    virtual HRESULT validate_Object(IUnknown* object);
    virtual HRESULT apply_Object(IUnknown* object);
    HRESULT apply_Self() { return apply_Object(static_cast<IEditDialog*>(this)); }
    HRESULT validate_All();
    // The report of a validation run, and showing it to the user.
    virtual HRESULT create_Report(IUnknown** out);
    virtual HRESULT show_Report(IUnknown* report);
    // Asks whether an object with warnings is applied all the same; true for Yes.
    virtual bool confirm_Warnings(IUnknown* object) { return false; }

    // The dialog's own state, restored and saved within its settings section.
    virtual HRESULT load_State(IProperties*) { return S_OK; }
    virtual HRESULT save_State(IProperties*) { return S_OK; }
    virtual HRESULT OnModeChanged(int) { return S_OK; }
    HRESULT release_Objects();
    HRESULT clear_SubObjects();
    HRESULT OnSizeInit();
    HRESULT OnSizeDone();
    void OnDestroy();

    IUnknown* get_ObjectPtr() const { return object_.Get(); }
    IUnknown* get_OtherPtr() const { return other_.Get(); }
    // The store of the dialog settings; the registry store by default.
    virtual HRESULT open_Settings(IProperties** out);

    IStateEvents* state_Events() { return &stateNotify_; }
    IMessageNotify* message_Notify() { return &messageNotify_; }
    IBusyNotify* busy_Notify() { return &busyNotify_; }

private:
    IConnectionPointContainer* get_RelayContainer() override { return get_Container(); }
    IUnknown* get_RelayIdentity() override { return static_cast<IEditDialog*>(this); }

    // The broadcasters: each operation goes to the listeners advised at the dialog's container.
    class CStateNotify final : public com::CRelayFace<IStateEvents> {
    public:
        using CRelayFace::CRelayFace;
        HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
            return relay(&IChildState::set_Modified, flag, reporter, arg);
        }
        HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
            return relay(&IChildState::set_Valid, flag, reporter, arg);
        }
        IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
    };
    class CMessageNotify final : public com::CRelayFace<IMessageNotify> {
    public:
        using CRelayFace::CRelayFace;
        HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override {
            return relay(&IMessageEvents::OnMessage, kind, text, first, second);
        }
        IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
    };
    // Busy events reach every listener whatever each answers.
    template <class Face>
    class CBusyFace final : public com::CRelayFace<Face> {
    public:
        using com::CRelayFace<Face>::CRelayFace;
        HRESULT begin_Busy(const char16_t* text) override {
            return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::begin_Busy,
                                                                                    text);
        }
        HRESULT end_Busy() override {
            return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::end_Busy);
        }
        HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
            return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(
                &IBusyEvents::set_Progress, object, context);
        }
    };

    HRESULT set_State(std::map<IUnknown*, bool>& entries, bool& aggregate, bool any, BOOL flag,
                      IUnknown* reporter, LONG_PTR arg,
                      HRESULT (IChildState::*event)(BOOL, IUnknown*, LONG_PTR));
    IUnknown* own_Id();
    template <class Face, class Call>
    void for_Each_Sub(Call call);

    long refs_ = 0;
    std::vector<IUnknown*> subDialogs_;  // not counted: the hosting controls keep them
    ComPtr<common::IAdviseList> connections_;
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> other_;
    std::map<IUnknown*, bool> modifiedEntries_;
    std::map<IUnknown*, bool> validEntries_;
    std::u16string classKey_;
    int mode_ = -1;
    bool initialised_ = false;
    bool closing_ = false;
    bool modified_ = false;
    bool valid_ = true;
    CStateNotify stateNotify_{this};
    CMessageNotify messageNotify_{this};
    CBusyFace<IBusyEvents> busyEvents_{this};
    CBusyFace<IBusyNotify> busyNotify_{this};
};

// The interface of the object, else of the other object (one reference), else null.
IUnknown* query_ObjectOrOther(REFIID iid, IUnknown* object, IUnknown* other);

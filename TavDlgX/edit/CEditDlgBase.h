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
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "TavDlgX/dragdrop/CObjectNotifyRelay.h"
#include "TavDlgX/dragdrop/DropFaces.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/edit/DialogRelays.h"
#include "model/IApply.h"
#include "model/IAttachments.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IClipboardCommands.h"
#include "model/ICommandTarget.h"
#include "model/IConfigurable.h"
#include "model/IDialogEvents.h"
#include "model/IDialogId.h"
#include "model/IDialogMode.h"
#include "model/IEditDialog.h"
#include "model/IEventTypeList.h"
#include "model/IHelpTarget.h"
#include "model/IIconSource.h"
#include "model/IImageNotify.h"
#include "model/IMenuEvents.h"
#include "model/IMessageNotify.h"
#include "model/IObjectFactory.h"
#include "model/IObjectList.h"
#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"
#include "model/IStateEvents.h"
#include "model/ITreeHolder.h"
#include "model/IValidate.h"
#include "model/IWindowProvider.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/IBusyNotify.h"
#include "platform/com/LeanObject.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/com/ObjectGuard.h"
#include "platform/com/dragdrop.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

namespace common {
struct IAdviseList;
}
struct IPerson;
struct IObjectCollection;
struct IDropDescription;
// The shell's drag-image helpers: the platform has none, so they are never made.
struct IDropTargetHelper;
struct IDragSourceHelper;

// The results validate_Object reads from a validator's flags: any of these bits is a warning.
inline constexpr LONG kValidationWarnings = 0xC9;

// IUnknown: the listed faces in their order, IEditDialog the identity; then the faces of the members (the
// state, message, busy, image and object relays, the person and list events it ignores, the change
// notifications it passes to the tree) and the faces of the aggregated connection container, which lead
// back to the dialog.
//
// Lifetime: the part lives and dies with its dialog object, which the window's owner frees. When the window
// goes (OnDestroy) the part is disposed: it drops its connections, its guard (get_Guard) answers
// E_UNEXPECTED from then on, and so do its editing operations. A holder that may outlive the window keeps
// the guard, not a face: the sanitizer build stops when the dialog is freed while a reference is held, other
// builds log it.
class CEditDlgBase
    : public com::LeanObject<IEditDialog, IApply, IValidate, IConfigurable, IDialogMode, IDialogId,
                             IChildState, IDropTarget, IAttachments, IClipboardCommands, ICommandTarget,
                             IHelpTarget, IIconSource, IMenuEvents, ITreeHolder, IObjectFactory,
                             IWindowProvider, IStringable, IGuardedObject, CEditImpl>,
      private com::IRelayHost {
public:
    CEditDlgBase();
    ~CEditDlgBase() override;

    // The count, which also notes the dialog's class for the report of a holder left behind.
    ULONG AddRef() override {
        if (!freeing_) className_ = typeid(*this).name();
        return LeanObject::AddRef();
    }

    // IEditDialog
    [[nodiscard]] HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    [[nodiscard]] HRESULT get_Object(REFIID iid, void** out) override;
    [[nodiscard]] HRESULT is_Modified() override { return modified_ ? S_OK : S_FALSE; }
    [[nodiscard]] HRESULT validate() override;
    [[nodiscard]] HRESULT apply() override;
    [[nodiscard]] HRESULT reset() override;

    // IApply, IValidate: the sub-dialogs in registration order; classes call these first, then do their own.
    [[nodiscard]] HRESULT apply_All(IUnknown* report) override;
    [[nodiscard]] HRESULT apply_for_Validation(IUnknown* report) override;
    [[nodiscard]] HRESULT Validate(IUnknown* report, LONG* flags) override;

    // IConfigurable: the class-key section, "ctrl%x" per sub-dialog and "state" for the dialog's own.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    // IDialogMode
    [[nodiscard]] HRESULT set_Mode(int mode) override;
    [[nodiscard]] HRESULT get_Mode(int* out) override;
    [[nodiscard]] HRESULT change_Mode(int mask, int bits) override;
    bool test_Mode(int bits, bool all) const { return all ? (mode_ & bits) == bits : (mode_ & bits) != 0; }

    // IDialogId
    [[nodiscard]] HRESULT get_ID(int* out) override;
    [[nodiscard]] HRESULT set_Focus(HWND* out) override;
    [[nodiscard]] HRESULT get_Focus(HWND* out) override;

    // IChildState: the states of the dialog itself and of its sub-dialogs; a change of the aggregate is
    // told to the dialog's own IChildState listeners.
    [[nodiscard]] HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    [[nodiscard]] HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;

    // IDropTarget: the highlight and the drag images; the base accepts nothing (effect none).
    [[nodiscard]] HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    [[nodiscard]] HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    [[nodiscard]] HRESULT DragLeave() override;
    [[nodiscard]] HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // IClipboardCommands: copy (and cut, which removes nothing) puts the selected person's data there.
    [[nodiscard]] HRESULT cut() override { return copy(); }
    [[nodiscard]] HRESULT copy() override;
    [[nodiscard]] HRESULT paste() override { return E_FAIL; }
    [[nodiscard]] HRESULT can_Paste() override { return test_Mode(0x300, false) ? E_FAIL : S_OK; }

    // ICommandTarget
    [[nodiscard]] HRESULT OnCommand(UINT message, WPARAM wparam, LPARAM lparam) override;
    [[nodiscard]] HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override;

    // IHelpTarget: each goes to the tree's help viewer.
    [[nodiscard]] HRESULT set_HelpFile(const char16_t* name) override;
    [[nodiscard]] HRESULT search_Keyword(const char16_t* text, HWND window) override;
    HRESULT show_Help(LONG helpId, HWND window) override;
    [[nodiscard]] HRESULT show_Topic(const char16_t* topic, HWND window) override;

    // IIconSource
    [[nodiscard]] HRESULT get_Icon(HICON* icon) override;
    [[nodiscard]] HRESULT get_IconId(LONG* id) override;

    // IMenuEvents: a menu goes to the tree's menu sink, whose listeners may add to it.
    [[nodiscard]] HRESULT on_Menu(IUnknown* menu) override;
    IConnectionPointContainer* get_Connections() override { return get_Container(); }

    // ITreeHolder: the tree given, else the one of the other object, else the one of the object.
    [[nodiscard]] HRESULT get_Tree(IUnknown** out) override;
    [[nodiscard]] HRESULT set_Tree(IUnknown* tree) override;

    // IObjectFactory: the tree's factory, else the object's, else the other object's.
    [[nodiscard]] HRESULT create_Object(REFIID clsid, IUnknown** out) override;

    // IStringable: the text of the object, else of the other object.
    [[nodiscard]] HRESULT get_String(const char16_t** text) override;

    // IGuardedObject: the guard of the current window's life; a new window gets a new guard.
    [[nodiscard]] HRESULT get_Guard(IObjectGuard** out) override;
    bool is_Disposed() const { return disposed_; }

    // The aggregated connection container (without a reference); its faces lead back to the dialog.
    IConnectionPointContainer* get_Container() const { return containerFace_; }
    // Drops every connection of the container. The container itself stays while the dialog lives: its
    // faces are the dialog's, and holders of them count on the dialog.
    void renew_Container();

    // The registered sub-dialogs as a list that holds the dialog: items counted from 1, an enumerator in
    // registration order.
    [[nodiscard]] HRESULT get_SubDialogs(IObjectList** out);

    // An object offered by a sub-dialog or a drop (IDialogEvents slot 4): with offer handling on, the edit
    // manager acts on it first (a person becomes a child or partner, files are attached); then the offer
    // goes to the dialog's listeners, whose result is the answer.
    [[nodiscard]] HRESULT on_ObjectOffer(IDataObject* data);
    // What an offer describes: the description a drop object carries; the window side also reads other
    // dropped data.
    [[nodiscard]] virtual HRESULT read_Offer(IDataObject* data, IDropDescription** out);
    void set_OfferHandling(bool on) { offerHandling_ = on; }
    bool is_OfferHandling() const { return offerHandling_; }
    // The family tree's IChangeNotify, which the dialog's own change notifications are passed to.
    [[nodiscard]] HRESULT get_ChangeNotify(IChangeNotify** out);

    // The edit manager's host: the dialog's window as the owner of its boxes (E_POINTER without one).
    [[nodiscard]] HRESULT get_ParentWnd(HWND* out);
    [[nodiscard]] HRESULT get_ParentWindow(HWND* out) override { return get_ParentWnd(out); }
    int show_Question(HWND, DWORD, UINT, const std::vector<std::u16string>&) override { return 0; }
    int show_Box(HWND, DWORD, UINT, const std::vector<std::u16string>&) override { return 0; }
    // The object the dialog shows.
    [[nodiscard]] HRESULT get_Object(IUnknown** out) override;
    // The checker the object or the other object answers, else the one of their tree.
    [[nodiscard]] HRESULT get_Checker(IDataChecker** out) override;
    // The person the dialog's selection hands out.
    [[nodiscard]] HRESULT get_Person(IPerson** out) override;
    // The dialog's validated apply of itself and its pages.
    [[nodiscard]] HRESULT apply_All() override { return apply_Self(); }

    // The window side.
    virtual const char16_t* get_ClassKeyText() const = 0;
    [[nodiscard]] virtual HRESULT get_DlgItem(HWND* out, int id) = 0;
    [[nodiscard]] HRESULT get_Window(HWND* out) override = 0;
    // The control id of a window as its parent knows it.
    [[nodiscard]] virtual HRESULT get_WindowId(HWND window, int* out) = 0;
    // The object of a hosted control (the control query "Panelnub:ControlQI"); E_FAIL without one.
    [[nodiscard]] virtual HRESULT query_Control(HWND control, REFIID iid, void** out) = 0;
    // The window rectangle in screen coordinates, and moving the window there.
    [[nodiscard]] virtual HRESULT get_WindowRect(RECT* out) = 0;
    [[nodiscard]] virtual HRESULT move_Window(const RECT& rect) = 0;
    // Whether a stored rectangle shows on some display at all.
    virtual bool is_OnDisplay(const RECT& rect) = 0;
    // The window with the keyboard focus (null when none).
    virtual HWND get_FocusWindow() { return nullptr; }
    // The parent of a window, and whether a window lies inside another (null and false when unknown).
    virtual HWND parent_Of(HWND) { return nullptr; }
    virtual bool is_Inside(HWND, HWND) { return false; }
    // Sends a message to a window; the answer in *result.
    [[nodiscard]] virtual HRESULT send_Message(HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
        if (result) *result = 0;
        return E_NOTIMPL;
    }
    // Runs the window's own update handlers of a command (an id without one changes nothing).
    [[nodiscard]] virtual HRESULT update_Command(UINT, BOOL*, BOOL*) { return S_OK; }
    // Gives a control the focus, and selects its whole text when asked.
    [[nodiscard]] virtual HRESULT focus_Control(HWND, bool) { return E_NOTIMPL; }
    [[nodiscard]] virtual HRESULT enable_Window(HWND, bool) { return E_NOTIMPL; }
    // The message box of the library with the dialog's IMessageNotify as sink; the button pressed, 0 when
    // no box could be shown.
    virtual int show_Message(HWND owner, DWORD style, UINT textId, const char16_t* argument) { return 0; }
    // Adds the module's accelerator table for translate_Keys; the window side loads it.
    virtual void add_Accel(int tableId) {}
    // The module whose resources the dialog's icon and texts come from.
    virtual HINSTANCE get_ResourceModule() { return nullptr; }
    // The dialog's context object (the application context); none in the base.
    [[nodiscard]] HRESULT get_Context(IUnknown** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // The library's display entry point (DisplayObjectW) with the dialog's window as the owner.
    [[nodiscard]] virtual HRESULT display_Entry(REFIID, IUnknown*, IUnknown*, IUnknown*, HWND) {
        return E_NOTIMPL;
    }
    // The client rectangle, and the highlight frame over it shown or hidden.
    [[nodiscard]] virtual HRESULT get_ClientRect(RECT* out) {
        if (out) *out = RECT{};
        return E_NOTIMPL;
    }
    [[nodiscard]] virtual HRESULT show_TrackRect(const RECT&, bool) { return E_NOTIMPL; }
    // The menu-commands object for a context menu (title, menu resource, window).
    [[nodiscard]] virtual HRESULT create_MenuCommands(int dialogId, int menuId, HWND window, IUnknown** out) {
        return E_NOTIMPL;
    }

    // "cls:0x%08x" over the 31-bit hash of the class's key text; made once.
    const std::u16string& get_ClassKey();

    // Sub-dialog registration; each ends in init_Dialog and returns its result.
    HRESULT OnInit(std::initializer_list<IUnknown*> subDialogs);
    HRESULT OnInit_Ids(std::initializer_list<int> ids);  // ids up to the first 0
    HRESULT OnInitSubItem(IUnknown* child);
    [[nodiscard]] virtual HRESULT init_Dialog();
    // The dialog's own state.
    HRESULT mark_Modified(bool flag);
    HRESULT mark_Valid(bool flag);
    const std::vector<IUnknown*>& sub_Dialogs() const { return subDialogs_; }
    bool is_Initialised() const { return initialised_; }

    // Validation and apply with a report.
    [[nodiscard]] virtual HRESULT validate_Object(IUnknown* object);
    [[nodiscard]] virtual HRESULT apply_Object(IUnknown* object);
    [[nodiscard]] HRESULT apply_Self() { return apply_Object(static_cast<IEditDialog*>(this)); }
    [[nodiscard]] HRESULT validate_All();
    // The report of a validation run, and showing it to the user.
    [[nodiscard]] HRESULT create_Report(IUnknown** out) override;
    [[nodiscard]] HRESULT show_Report(IUnknown* report) override;
    // Asks whether an object with warnings is applied all the same; true for Yes.
    virtual bool confirm_Warnings(IUnknown* object);

    // Validation from a control's view: the findings as a balloon at the control, else the report.
    [[nodiscard]] HRESULT Validate(int controlId);
    // The "Validate" command: the success text at the control, or the failure with the dialog's text.
    HRESULT check_Input(int controlId, int textId);

    // User-interface services.
    virtual int get_IconResource() { return -1; }
    int get_IconInfo(int* id, HINSTANCE* module);
    // The dialog's template id; the window's control id in the base.
    [[nodiscard]] virtual HRESULT get_DialogId(int* out) { return get_ID(out); }
    // The menu resource of the dialog's context menu; none (-1) in the base.
    [[nodiscard]] virtual HRESULT get_MenuId(int* out) {
        if (out) *out = -1;
        return E_FAIL;
    }
    [[nodiscard]] HRESULT show_ContextMenu();
    HRESULT FireOnMenu(int menuId);
    HRESULT show_Help();
    [[nodiscard]] HRESULT show_CtrlHelp(HWND control);
    [[nodiscard]] HRESULT get_Viewer(IHelpTarget** out);
    HRESULT enable_Controls(bool enable, std::initializer_list<int> ids);
    // The interface of the object of the control with the id (the control query); a control that cannot
    // be reached is logged and its failure answered.
    [[nodiscard]] HRESULT get_Ctrl(REFIID iid, void** out, int controlId);
    // The dialog hosted in the control becomes a source that calls the listener for iid, kept in the list; a
    // control that cannot be reached is logged and its failure answered.
    [[nodiscard]] HRESULT add_ConnectionFromCtrl(common::IAdviseList* connections, int controlId,
                                                 IUnknown* listener, REFIID iid);
    // The dialog hosted in the control listens to the source for iid, kept in the list.
    [[nodiscard]] HRESULT add_ConnectionToCtrl(common::IAdviseList* connections, IUnknown* source,
                                               int controlId, REFIID iid);
    // This dialog listens to the control's dialog, or to a source, for iid (its image and object events pass
    // on to its own listeners).
    [[nodiscard]] HRESULT listen_ToCtrl(common::IAdviseList* connections, int controlId, REFIID iid);
    [[nodiscard]] HRESULT listen_To(common::IAdviseList* connections, IUnknown* source, REFIID iid);
    // The objects of the edit dialog hosted in the control window, or in the control with the id.
    [[nodiscard]] HRESULT set_Object(HWND control, IUnknown* object, IUnknown* other);
    [[nodiscard]] HRESULT internal_set_Object(int controlId, IUnknown* object, IUnknown* other);
    // Tells the dialog's parent the code as WM_NOTIFY from the dialog; the parent's answer.
    LRESULT notify_Parent(int code);
    // Enter for the control with the focus, when it lies inside the dialog; its answer, else 0.
    LRESULT forward_Enter();
    [[nodiscard]] HRESULT set_FocusCtrl(HWND* out, int id);
    // A hint shown once per key: never twice in a run, never again once it was shown.
    HRESULT ShowHint(int controlId, int textId, const char16_t* key);
    HRESULT ShowHint(int controlId, const char16_t* key) { return ShowHint(controlId, 4584, key); }
    // The find a tree of an object: the object's own, else its parents' root.
    [[nodiscard]] static HRESULT find_Tree(IUnknown* object, IUnknown** out);
    // The persons the dialog shows, by id.
    [[nodiscard]] HRESULT build_PersonCache();
    HRESULT drop_PersonCache();
    [[nodiscard]] HRESULT contains_Person(IPerson* const* persons);
    [[nodiscard]] static HRESULT share_Persons(IObjectCollection* first, IObjectCollection* second);
    // The persons the dialog shows, as a collection in id order over a copy of the cache.
    [[nodiscard]] HRESULT get_Persons(IObjectCollection** out);
    // IAttachments: the attachments of the persons the dialog shows, gathered in id order.
    [[nodiscard]] HRESULT get_Attachments(IUnknown** out) override;
    // Drag and drop: the dialog's window as a drop target, or the drop-target object of a control.
    [[nodiscard]] virtual HRESULT get_DropFormats(const CLIPFORMAT** out);
    [[nodiscard]] virtual HRESULT get_DropRegistrar(IDropRegistrar** out) {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // Drag images are not available on this platform: both answer E_FAIL.
    [[nodiscard]] HRESULT get_DropHelper(IDropTargetHelper** out);
    [[nodiscard]] HRESULT get_DragHelper(IDragSourceHelper** out);
    HRESULT register_DragDrop(bool enable);
    bool is_DropRegistered() const { return dropRegistered_; }
    // Turns the highlight of the client area on or off: each call flips it, as an XOR frame would.
    HRESULT draw_TrackRect(bool);
    bool is_TrackShown() const { return trackShown_; }
    const RECT& track_Rect() const { return trackRect_; }
    // Shows an object through the library's display entry point, with the dialog's tree as the other
    // object, or with the other object given.
    [[nodiscard]] HRESULT display_Object(REFIID iid, IUnknown* object);
    [[nodiscard]] HRESULT display_Object(REFIID iid, IUnknown* object, IUnknown* other);
    // Mails the object through the mail object of the dialog's factory, after its settings dialog.
    [[nodiscard]] HRESULT send_Mail(IUnknown* object);
    // The icon image: draws the icon as the largest centred square of a rectangle.
    IDisplayImage* icon_Image() { return &iconImage_; }

    // Whether editing through the dialog is allowed (by default it is); the person editing commands and
    // the edit menus of a dialog follow it.
    void allow_Editing(bool allowed) { editAllowed_ = allowed; }
    bool is_EditAllowed() const { return editAllowed_; }

    // The dialog's own state, restored and saved within its settings section.
    [[nodiscard]] virtual HRESULT load_State(IProperties*) { return S_OK; }
    [[nodiscard]] virtual HRESULT save_State(IProperties*) { return S_OK; }
    [[nodiscard]] virtual HRESULT OnModeChanged(int) { return S_OK; }
    HRESULT release_Objects();
    HRESULT clear_SubObjects();
    HRESULT OnSizeInit();
    HRESULT OnSizeDone();
    void OnDestroy();
    // The dispose step (OnDestroy runs it): connections dropped, the guard and the editing operations
    // answer E_UNEXPECTED; the objects stay until the dialog is freed.
    void dispose();

    IUnknown* get_ObjectPtr() const { return object_.Get(); }
    IUnknown* get_OtherPtr() const { return other_.Get(); }
    // The store of the dialog settings; the registry store by default.
    [[nodiscard]] virtual HRESULT open_Settings(IProperties** out);

    IStateEvents* state_Events() { return &stateNotify_; }
    IMessageNotify* message_Notify() { return &messageNotify_; }
    IBusyNotify* busy_Notify() { return &busyNotify_; }
    // The broadcaster of the dialog's object events to its IDialogEvents listeners.
    IObjectNotify* object_Notify() { return &objectNotify_; }
    // The face through which the dialog hears busy events and passes them on to its listeners.
    IBusyEvents* busy_Events() { return &busyEvents_; }
    // begin_Busy to the listeners with the text formatted by the wide printf rules, cut to one entry of the
    // general library's text ring (8191 characters); S_OK.
    [[nodiscard]] HRESULT fire_BeginBusyFormat(const char16_t* format, ...);

protected:
    // The edit manager answers IEditConfirm only: IEditManager is the tree's, not the dialog's.
    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return container_.Get(); }
    // The last Release frees nothing: the dialog object owns the part.
    void final_Release() override {}

    // Undoes the connections the dialog made as a listener, its sub-dialogs' included. The base's own
    // destructor comes after a derived dialog's members are gone, so a dialog that listens through a member
    // of its own (its QueryInterface answers a listener interface with it) calls this first in its
    // destructor.
    void drop_Connections();

private:
    IConnectionPointContainer* get_RelayContainer() override { return get_Container(); }
    IUnknown* get_RelayIdentity() override { return static_cast<IEditDialog*>(this); }

    // The person and list events of the tree, which the base hears and ignores.
    class CIgnoredEvents final : public com::MemberFace<IPersonEvents, IPersonListEvents, IChangeEvents> {
    public:
        using MemberFace::MemberFace;
        HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
        HRESULT OnPersonChanged(LONG_PTR) override { return S_OK; }
        HRESULT OnPersonsChanged(IUnknown*) override { return S_OK; }
        HRESULT OnPartnerReplaced(LONG_PTR, LONG_PTR) override { return S_OK; }
        HRESULT OnPersonListChanged(IUnknown*) override { return S_OK; }
        HRESULT OnItemChanged(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
        HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }
    };

    // The dialog's change notifications: each goes to the tree's, so that every listener of the tree hears
    // it; without a tree the failure is the answer.
    class CChangeForward final : public com::MemberFace<IChangeNotify> {
    public:
        explicit CChangeForward(CEditDlgBase* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // Defined beside `forward`: a template only that file instantiates.
        HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) override;
        HRESULT OnItemAdded(IUnknown* item) override;
        HRESULT OnItemRenamed(IUnknown* item, LONG_PTR value) override;
        HRESULT OnItemRemoved(IUnknown* item) override;
        IConnectionPointContainer* get_Connections() override { return owner_->get_Container(); }

    private:
        template <class... Params, class... Args>
        HRESULT forward(HRESULT (IChangeEvents::*event)(Params...), Args... args);
        CEditDlgBase* owner_;
    };

    // Picture events of sub-dialogs, heard and passed on to the dialog's listeners alike.
    class CImageRelay final : public com::CRelayFace<IImageNotify> {
    public:
        using CRelayFace::CRelayFace;
        HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) override {
            return relay(&IImageEvents::OnObjectChanged, object, value);
        }
        HRESULT OnObjectReleased(IUnknown* object) override {
            return relay(&IImageEvents::OnObjectReleased, object);
        }
        IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
    };

    // Object events heard from sub-dialogs and lists: passed on to the broadcaster, an offer through the
    // offer route first.
    class CObjectEvents final : public com::MemberFace<IDialogEvents> {
    public:
        explicit CObjectEvents(CEditDlgBase* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnDialogEvent(IUnknown* source) override { return notify().OnDialogEvent(source); }
        HRESULT OnPersonDropped(IDataObject* data) override { return owner_->on_ObjectOffer(data); }
        HRESULT OnDialogNotify(IUnknown* source, LONG_PTR arg) override {
            return notify().OnDialogNotify(source, arg);
        }
        HRESULT OnDialogChange(IUnknown* source, LONG_PTR arg) override {
            return notify().OnDialogChange(source, arg);
        }
        HRESULT OnObjectSelected(IUnknown* object) override { return notify().OnObjectSelected(object); }
        HRESULT OnDialogMessage(IUnknown* source, LONG_PTR first, LONG_PTR second, LONG_PTR third) override {
            return notify().OnDialogMessage(source, first, second, third);
        }

    private:
        IObjectNotify& notify() { return owner_->objectNotify_; }
        CEditDlgBase* owner_;
    };

    // The dialog is being freed: a reference still held is a holder left with a dangling pointer.
    void check_Holders();

    // The messages of the dialog go to the listeners advised at the dialog's container.
    class CMessageNotify final : public com::CRelayFace<IMessageNotify> {
    public:
        using CRelayFace::CRelayFace;
        HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override {
            return relay(&IMessageEvents::OnMessage, kind, text, first, second);
        }
        IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
    };

    [[nodiscard]] HRESULT set_State(std::map<IUnknown*, bool>& entries, bool& aggregate, bool any, BOOL flag,
                                    IUnknown* reporter, LONG_PTR arg,
                                    HRESULT (IChildState::*event)(BOOL, IUnknown*, LONG_PTR));
    IUnknown* own_Id();
    template <class Face, class Call>
    void for_Each_Sub(Call call);

    // The dialog's icon as an image: 32 × 32, drawn centred.
    class CIconImage final : public com::MemberFace<IDisplayImage> {
    public:
        explicit CIconImage(CEditDlgBase* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override { return owner_->get_IconResource() < 0 ? S_OK : S_FALSE; }
        HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
        HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
        HRESULT get_Size(int* width, int* height) override;
        HRESULT get_Rows(void**) override { return E_NOTIMPL; }
        HRESULT draw(HDC dc, const RECT* bounds) override;
        HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
        HRESULT get_Data(void** rows) override { return get_Rows(rows); }
        HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
        HRESULT release_Image() override { return S_OK; }

    private:
        CEditDlgBase* owner_;
    };

    // The aggregated container's inner unknown, and its container face (the dialog's count keeps it).
    ComPtr<IUnknown> container_;
    IConnectionPointContainer* containerFace_ = nullptr;
    ComPtr<com::CObjectGuard> guard_;
    ComPtr<IUnknown> tree_;
    ComPtr<IDataObject> dragData_;
    std::unique_ptr<std::map<LONG, ComPtr<IPerson>>> persons_;
    ComPtr<IDropRegistrar> dropRegistrar_;
    HWND dropWindow_ = nullptr;
    bool dropRegistered_ = false;
    RECT trackRect_{};
    bool trackShown_ = false;
    std::vector<IUnknown*> subDialogs_;  // not counted: the hosting controls keep them
    ComPtr<common::IAdviseList> connections_;
    // The context (often the tree) is released after the object: a tree's persons go with it.
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> object_;
    std::map<IUnknown*, bool> modifiedEntries_;
    std::map<IUnknown*, bool> validEntries_;
    std::u16string classKey_;
    int mode_ = -1;
    bool initialised_ = false;
    bool closing_ = false;
    bool modified_ = false;
    bool valid_ = true;
    bool editAllowed_ = true;
    bool offerHandling_ = false;
    bool disposed_ = false;
    // The dialog's class when it was last counted, for the report of a holder left behind.
    const char* className_ = nullptr;
    bool freeing_ = false;
    CStateRelayFace stateNotify_{this};
    CMessageNotify messageNotify_{this};
    CBusyRelayFace<IBusyEvents> busyEvents_{this};
    CBusyRelayFace<IBusyNotify> busyNotify_{this};
    CIconImage iconImage_{this};
    CIgnoredEvents ignoredEvents_{static_cast<IEditDialog*>(this)};
    CChangeForward changeForward_{this};
    CImageRelay imageRelay_{this};
    CObjectNotifyRelay objectNotify_{this};
    CObjectEvents objectEvents_{this};
};

// The interface of the object, else of the other object (one reference), else null.
IUnknown* query_ObjectOrOther(REFIID iid, IUnknown* object, IUnknown* other);

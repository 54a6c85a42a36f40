// The main frame's component object: how the dialogs of the dialog library, the other libraries and the
// program's views reach the main window. It is built on the edit-dialog part, whose interfaces it offers
// too, over the frame's window. It passes language requests to the language object, turns progress into
// the frame's busy state and status text, hands messages on, lists the dialog bars, shows context menus in
// the frame, takes dropped files and creates objects on request.
#pragma once

#include "TavDlgX/edit/CEditDlgBase.h"
#include "model/IBabel.h"
#include "model/IBusyEvents.h"
#include "model/IClassInfo.h"
#include "model/IDialogEvents.h"
#include "model/IDlgBarHost.h"
#include "model/IFileDropHost.h"
#include "model/IMenuHost.h"
#include "model/IMessageEvents.h"
#include "model/IObjectFactory.h"
#include "model/IProgressEvents.h"
#include "platform/com/ComExtension.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/MemberFace.h"

namespace quivet {

class CMainFrame;

class XInnerFrame final
    : public com::AddFaces<CEditDlgBase, IBabel, IProgressEvents, IBusyEvents, IMessageEvents, IDialogEvents,
                           IDlgBarHost, IMenuHost, IFileDropHost, IClassInfo> {
public:
    explicit XInnerFrame(CMainFrame* frame) : frame_(frame) {}
    // The frame is going: the part lets go of what it holds; every call fails or does nothing from now on.
    void detach();
    int nesting() const { return nesting_; }

    // IBabel (the language object's interface), each call passed to the language object.
    LPCWSTR get_Text(UINT id) override;
    LPCWSTR format_Text(UINT id, const DWORD_PTR* inserts) override;
    HRESULT translate_Window(HWND window) override;
    HRESULT translate_Menu(HMENU menu) override;
    // A change of language also drops the stored bar layout, so the bars come back with the new texts.
    bool set_Language(int index) override;
    int get_Language() override;
    bool translate_Dialog(HWND window) override;
    bool translate_Popup(HMENU menu) override;

    // IProgressEvents: to the busy bar; the outermost begin and end switch the frame's busy state.
    HRESULT begin(const char16_t* caption) override;
    HRESULT end() override;
    HRESULT set_Action(const char16_t* text) override;
    HRESULT set_Message(const char16_t* text) override;
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override;
    HRESULT end_Range(LONG id) override;
    HRESULT set_Pos(LONG id, LONG position) override;
    HRESULT is_Canceled() override;

    // IBusyEvents: the status text and the object shown, then the part's own listeners.
    HRESULT begin_Busy(const char16_t* text) override;
    HRESULT end_Busy() override;
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override;

    // IDialogEvents: heard from the bars; nothing to do.
    HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
    HRESULT OnPersonDropped(IDataObject*) override { return S_OK; }
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnDialogChange(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnObjectSelected(IUnknown*) override { return S_OK; }
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }

    // IMessageEvents
    HRESULT OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override;

    // IDlgBarHost: every bar but the busy bar; items by bar index 0-6.
    HRESULT enum_DlgBars(IObjectCollection** out) override;
    HRESULT get_DlgBarItem(IDlgBarItem** out, LONG index) override;

    // IObjectFactory: the interface of a fresh family tree, else what the tree's factory makes.
    HRESULT create_Object(REFIID iid, IUnknown** out) override;

    // IMenuHost
    HRESULT track_Menu(HMENU menu, POINT at, IUnknown* target) override;

    // IFileDropHost
    HRESULT get_Formats(const CLIPFORMAT** out) override;
    HRESULT drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // IClassInfo
    const char16_t* get_ClassName() override { return u"CMainFrame"; }
    const GUID* get_ClassId() override;

    // The edit-dialog part's window side: the frame's window and its children.
    const char16_t* get_ClassKeyText() const override { return u"MainFrame"; }
    HRESULT get_DlgItem(HWND* out, int id) override;
    HRESULT get_Window(HWND* out) override;
    HRESULT get_WindowId(HWND window, int* out) override;
    HRESULT query_Control(HWND control, REFIID iid, void** out) override;
    HRESULT get_WindowRect(RECT* out) override;
    HRESULT move_Window(const RECT&) override { return S_OK; }
    bool is_OnDisplay(const RECT&) override { return true; }

private:
    // IProgressSrc: each call to the component's own progress sink, then to the part's listeners.
    class CProgressSource final : public com::MemberFace<IProgressSrc> {
    public:
        explicit CProgressSource(XInnerFrame* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT begin(const char16_t* caption) override;
        HRESULT end() override;
        HRESULT set_Action(const char16_t* text) override;
        HRESULT set_Message(const char16_t* text) override;
        HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override;
        HRESULT end_Range(LONG id) override;
        HRESULT set_Pos(LONG id, LONG position) override;
        HRESULT is_Canceled() override;

    private:
        template <class... Params, class... Args>
        HRESULT both(HRESULT (IProgressEvents::*own)(Params...), HRESULT (IProgressSrc::*relayed)(Params...),
                     Args... args);
        XInnerFrame* owner_;
    };

    ~XInnerFrame() override = default;

    // IUnknown: the faces it answers in place of the edit-dialog part's, the part's, then the faces it adds.
    // Counted: holders may outlive the frame, the last Release frees it.
    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override;
    void final_Release() override { delete this; }

    IProgressEvents* bar_Sink() const;

    CMainFrame* frame_;
    int nesting_ = 0;
    CProgressSource source_{this};
};

}  // namespace quivet

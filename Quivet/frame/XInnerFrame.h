// The main frame's component object: how the dialogs of the dialog library, the other libraries and the
// program's views reach the main window. It passes language requests to the language object, turns
// progress into the frame's busy state and status text, hands messages on, lists the dialog bars, shows
// context menus in the frame, takes dropped files and creates objects on request.
#pragma once

#include <array>

#include "model/IBabel.h"
#include "model/IBusyEvents.h"
#include "model/IClassInfo.h"
#include "model/IDlgBarHost.h"
#include "model/IFileDropHost.h"
#include "model/IMenuHost.h"
#include "model/IMessageEvents.h"
#include "model/IObjectFactory.h"
#include "model/IProgressEvents.h"
#include "platform/com/ComObject.h"

namespace quivet {

class CMainFrame;

class XInnerFrame final
    : public com::ComObject<IBabel, IProgressEvents, IBusyEvents, IMessageEvents, IDlgBarHost, IObjectFactory,
                            IMenuHost, IFileDropHost, IClassInfo> {
public:
    explicit XInnerFrame(CMainFrame* frame) : frame_(frame) {}
    // The frame is going: every call fails or does nothing from now on.
    void detach() { frame_ = nullptr; }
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

    // IBusyEvents
    HRESULT begin_Busy(const char16_t* text) override;
    HRESULT end_Busy() override { return S_OK; }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override;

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

private:
    IProgressEvents* bar_Sink() const;

    CMainFrame* frame_;
    int nesting_ = 0;
};

}  // namespace quivet

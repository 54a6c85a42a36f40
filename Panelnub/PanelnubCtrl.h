// The dialog-hosting control: an empty child window into which the dialog library places one of its
// dialogs. It sizes the dialog to its own client area, routes Enter and Esc for it, and answers
// "Panelnub:ControlQI" through its site, so a container reaches the hosted dialog's interfaces through the
// control window alone. Empty, it paints light grey.
//
// The object is counted; its window holds one reference, given up once the window is gone. The site is part
// of the object and does not count. Its dispatch face (_DPanelnub) reads and writes the stock properties; its
// stock events (IStockEventNotify, and the mouse on its own window) reach the sinks advised on its
// _DPanelnubEvents connection point through their IDispatch.
#pragma once

#include <wx/event.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "model/IDialogSite.h"
#include "model/IEmbeddedDialog.h"
#include "model/IStockEventNotify.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"
#include "platform/com/dispatch.h"
#include "platform/ui/Window.h"
#include "platform/win/export.h"

class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

inline constexpr GUID kPanelnubClsid = com::make_guid("A0E21822-0AC1-4D56-9B4A-448D75ED36BC");
inline constexpr char16_t kPanelnubProgId[] = u"Panelnub.PanelnubCtrl.2";
inline constexpr GUID kPanelnubTypeLib = com::make_guid("01C2A469-47FF-485E-B344-53D776229590");
// The dispatch interface (_DPanelnub) and the event interface (_DPanelnubEvents), both dispatch-only.
inline constexpr GUID kPanelnubDispatchIid = com::make_guid("D9E570F0-62A0-420D-A882-4C8436C1D78D");
inline constexpr GUID kPanelnubEventsIid = com::make_guid("DA44793F-D657-48BF-B27C-AEC50F79F26F");
// The window class name of the control's slot.
inline constexpr char16_t kPanelnubClass[] = u"Panelnub";

class CPanelnubCtrl : public com::ComObject<IStockEventNotify, IDispatch>,
                      public com::CConnectionContainerMember,
                      public ui::Window {
public:
    CPanelnubCtrl();
    ~CPanelnubCtrl() override;

    // Makes the control window as a child of `parent`; the window then holds a reference to the object.
    bool Create(wxWindow* parent, int wxId, const wxPoint& at = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // The control of a window this class made, or null.
    static CPanelnubCtrl* from_Window(HWND window);

    // The site the hosted dialog and the "Panelnub:ControlQI" askers get (not counted).
    IDialogSite* site() { return &site_; }

    // Text and Caption: the hosted dialog window's title; dropped without one.
    void set_Text(std::u16string_view text);
    // The stock properties that read as constants; writing them is refused (CTL_E_SETNOTSUPPORTED).
    short get_BorderStyle() const { return 1; }
    short get_Appearance() const { return 0; }
    LONG get_ReadyState() const { return readyState_; }

    // IStockEventNotify: each fires its stock event on the event connection point and answers S_OK.
    HRESULT fire_KeyDown(short* key, short shift) override;
    HRESULT fire_KeyUp(short* key, short shift) override;
    HRESULT fire_KeyPress(short* character) override;
    HRESULT fire_MouseDown(short button, short shift, LONG x, LONG y) override;
    HRESULT fire_MouseUp(short button, short shift, LONG x, LONG y) override;
    HRESULT fire_MouseMove(short button, short shift, LONG x, LONG y) override;
    HRESULT fire_Click() override;
    HRESULT fire_DblClick() override;
    // Error (number, description by reference, code, source, help file, help id, cancel display by
    // reference); unless a sink cancels the display, the description is shown over the control.
    HRESULT fire_Error(HRESULT code, const char16_t* description, DWORD helpId) override;
    HRESULT fire_ReadyStateChange() override;

    // _DPanelnub: no type information; the stock properties by name and by dispatch id.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

    // Places the dialog window at the control's client area when that changed since the last placement.
    void place();
    // How often the dialog window was moved (tests: the same bounds move it once).
    int get_MoveCount() const { return moves_; }

    // Key routing for a key event whose window lies in the control; true when the key is consumed.
    bool route_Key(wxKeyEvent& event);

private:
    // Not counted: the control owns it. What the site does not answer, the hosted dialog's identity does.
    class Site final : public com::StaticObject<com::LeanObject<IDialogSite>> {
    public:
        explicit Site(CPanelnubCtrl& owner) : owner_(owner) {}
        HRESULT set_Dialog(IEmbeddedDialog* dialog) override;
        HRESULT send_Message(LRESULT* result, UINT message, WPARAM w, LPARAM l) override;
        HRESULT send_Command(UINT id) override;
        HRESULT get_DialogID(UINT* out) override;

    private:
        IUnknown* get_Inner() const override;

        CPanelnubCtrl& owner_;
    };
    class KeyFilter;

    // The dialog's window (made on first ask), or null.
    HWND dialog_Window();
    void attach_Dialog(IEmbeddedDialog* dialog);
    void on_Paint(wxPaintEvent& event);
    void on_Size(wxSizeEvent& event);
    // The stock mouse handling of the control's own window: MouseDown, MouseUp and Click, MouseMove.
    void on_LeftDown(wxMouseEvent& event);
    void on_LeftUp(wxMouseEvent& event);
    void on_Motion(wxMouseEvent& event);
    void OnDestroy() override;

    // The dispatch face answers _DPanelnub's id; the connection container answers for the event point.
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return get_Container(); }
    // Calls every sink of the event point with the arguments, the first argument first.
    void fire_Event(DISPID id, std::initializer_list<VARIANT> arguments);
    HRESULT get_Property(DISPID id, VARIANT* result);
    HRESULT put_Property(DISPID id, const VARIANT& value);

    Site site_;
    ComPtr<IEmbeddedDialog> dialog_;
    ComPtr<IUnknown> identity_;
    HWND dialogWindow_ = nullptr;
    RECT last_{};
    int moves_ = 0;
    // The stock Font, an IFont a container handed over (null until then).
    ComPtr<IUnknown> font_;
    LONG readyState_ = READYSTATE_LOADING;
    // The buttons pressed on the control's own window (1 left).
    short buttons_ = 0;
    std::unique_ptr<KeyFilter> keys_;
};

// Writes the control's class keys (CLSID, ProgID, type library) into the registry with this library as the
// class's in-process server, and removes them.
extern "C" TAV_EXPORT HRESULT DllRegisterServer();
extern "C" TAV_EXPORT HRESULT DllUnregisterServer();

// The dialog-hosting control: an empty child window into which the dialog library places one of its
// dialogs. It sizes the dialog to its own client area, routes Enter and Esc for it, and answers
// "Panelnub:ControlQI" through its site, so a container reaches the hosted dialog's interfaces through the
// control window alone. Empty, it paints light grey.
//
// The object is counted; its window holds one reference, given up once the window is gone. The site is part
// of the object and does not count.
#pragma once

#include <wx/event.h>

#include <memory>
#include <string>

#include "model/IDialogSite.h"
#include "model/IEmbeddedDialog.h"
#include "model/IStockEventNotify.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LeanObject.h"
#include "platform/com/StaticObject.h"
#include "platform/ui/Window.h"
#include "platform/win/export.h"

class wxPaintEvent;
class wxSizeEvent;

inline constexpr GUID kPanelnubClsid = com::make_guid("A0E21822-0AC1-4D56-9B4A-448D75ED36BC");
inline constexpr char16_t kPanelnubProgId[] = u"Panelnub.PanelnubCtrl.2";
inline constexpr GUID kPanelnubTypeLib = com::make_guid("01C2A469-47FF-485E-B344-53D776229590");
// The window class name of the control's slot.
inline constexpr char16_t kPanelnubClass[] = u"Panelnub";

class CPanelnubCtrl : public com::ComObject<IStockEventNotify>, public ui::Window {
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
    // The stock properties that cannot be written: E_NOTIMPL-like refusal, nothing changes.
    short get_BorderStyle() const { return 1; }
    short get_Appearance() const { return 0; }

    // IStockEventNotify: the stock events fire nothing here (no container listens), each answers S_OK.
    HRESULT fire_KeyDown(short*, short) override { return S_OK; }
    HRESULT fire_KeyUp(short*, short) override { return S_OK; }
    HRESULT fire_KeyPress(short*) override { return S_OK; }
    HRESULT fire_MouseDown(short, short, LONG, LONG) override { return S_OK; }
    HRESULT fire_MouseUp(short, short, LONG, LONG) override { return S_OK; }
    HRESULT fire_MouseMove(short, short, LONG, LONG) override { return S_OK; }
    HRESULT fire_Click() override { return S_OK; }
    HRESULT fire_DblClick() override { return S_OK; }
    HRESULT fire_Error(HRESULT, const char16_t*, DWORD) override { return S_OK; }
    HRESULT fire_ReadyStateChange() override { return S_OK; }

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
    void OnDestroy() override;

    Site site_;
    ComPtr<IEmbeddedDialog> dialog_;
    ComPtr<IUnknown> identity_;
    HWND dialogWindow_ = nullptr;
    RECT last_{};
    int moves_ = 0;
    std::unique_ptr<KeyFilter> keys_;
};

// Writes the control's class keys (CLSID, ProgID, type library) into the registry with this library as the
// class's in-process server, and removes them.
extern "C" TAV_EXPORT HRESULT DllRegisterServer();
extern "C" TAV_EXPORT HRESULT DllUnregisterServer();

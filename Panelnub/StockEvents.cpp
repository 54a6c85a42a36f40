// The control's stock events: fired on its _DPanelnubEvents connection point to every advised sink's
// IDispatch, and the mouse on the control's own window.
#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "Panelnub/PanelnubCtrl.h"
#include "platform/com/bstr.h"
#include "platform/ui/MessageBox.h"

namespace {

// The button and shift codes of the stock mouse events.
constexpr short kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr short kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// The masks are separate bits, so Shift with Alt gives 1 | 4 = 5.
short shift_State(const wxMouseEvent& event) {
    return static_cast<short>((event.ShiftDown() ? kShiftMask : 0) | (event.ControlDown() ? kCtrlMask : 0) |
                              (event.AltDown() ? kAltMask : 0));
}

// Reads the buttons from the event, not from buttons_, so a button pressed outside the control
// shows up as well. Left and middle together give 5.
short button_State(const wxMouseEvent& event) {
    return static_cast<short>((event.LeftIsDown() ? kLeftButton : 0) |
                              (event.RightIsDown() ? kRightButton : 0) |
                              (event.MiddleIsDown() ? kMiddleButton : 0));
}

VARIANT short_Arg(short value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT long_Arg(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// Carries the whole 32-bit code under its own variant type, so a sink can tell it from a plain
// number.
VARIANT code_Arg(HRESULT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = value;
    return v;
}

// The variant only points at the caller's value, which must outlive the call; a sink can write to
// it. `type` has to fit T, as nothing here checks the pair.
template <class T>
VARIANT ref_Arg(VARTYPE type, T* value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type | VT_BYREF;
    if constexpr (std::is_same_v<T, short>)
        v.piVal = value;
    else if constexpr (std::is_same_v<T, BSTR>)
        v.pbstrVal = value;
    else
        v.pboolVal = value;
    return v;
}

// A text argument: the variant owns its BSTR.
VARIANT text_Arg(std::u16string_view text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // The length is passed on because a string view need not end in a null.
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

}  // namespace

// The variants are copied as plain structures, so their strings and referenced values still belong
// to the caller, who frees them afterwards. MouseDown's button, shift, x, y reach Invoke as y, x,
// shift, button.
void CPanelnubCtrl::fire_Event(DISPID id, std::initializer_list<VARIANT> arguments) {
    IConnectionPointContainer* container = get_Container();
    if (!container) return;
    // Invoke takes the arguments last first.
    std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
    std::reverse(reversed.begin(), reversed.end());
    // There are no named arguments, and an event without arguments, such as Click, passes a null
    // array with a count of 0.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    auto call = [&](IDispatch* sink) {
        // A sink's failure does not keep the event from the others.
        VARIANT ignored;
        // A sink may return a value of its own; it gets an initialised variant, which is cleared
        // after the call so that nothing leaks.
        VariantInit(&ignored);
        (void)sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &ignored, nullptr, nullptr);
        (void)VariantClear(&ignored);
        return S_OK;
    };
    com::CCallOnSink<IDispatch, decltype(call)> callback(call);
    // E_NOINTERFACE: nobody ever asked for the event point, so nobody listens.
    (void)com::fire_Connections(kPanelnubEventsIid, container, &callback);
}

// The key goes by reference, so a change made by a sink is visible to the caller on return. Null
// is refused because the sinks would be handed that pointer.
HRESULT CPanelnubCtrl::fire_KeyDown(short* key, short shift) {
    if (!key) return E_POINTER;
    fire_Event(DISPID_KEYDOWN, {ref_Arg(VT_I2, key), short_Arg(shift)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_KeyUp(short* key, short shift) {
    if (!key) return E_POINTER;
    fire_Event(DISPID_KEYUP, {ref_Arg(VT_I2, key), short_Arg(shift)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_KeyPress(short* character) {
    if (!character) return E_POINTER;
    fire_Event(DISPID_KEYPRESS, {ref_Arg(VT_I2, character)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_MouseDown(short button, short shift, LONG x, LONG y) {
    fire_Event(DISPID_MOUSEDOWN, {short_Arg(button), short_Arg(shift), long_Arg(x), long_Arg(y)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_MouseUp(short button, short shift, LONG x, LONG y) {
    fire_Event(DISPID_MOUSEUP, {short_Arg(button), short_Arg(shift), long_Arg(x), long_Arg(y)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_MouseMove(short button, short shift, LONG x, LONG y) {
    fire_Event(DISPID_MOUSEMOVE, {short_Arg(button), short_Arg(shift), long_Arg(x), long_Arg(y)});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_Click() {
    fire_Event(DISPID_CLICK, {});
    return S_OK;
}

HRESULT CPanelnubCtrl::fire_DblClick() {
    fire_Event(DISPID_DBLCLICK, {});
    return S_OK;
}

// The number argument is just the low word of the code: 0x80040201 is sent as 0x0201, or 513, with
// the full code in its own argument. The message box waits until the sinks have had their chance
// to cancel it.
HRESULT CPanelnubCtrl::fire_Error(HRESULT code, const char16_t* description, DWORD helpId) {
    // The source is the control's module; the help file only with a help id.
    static constexpr char16_t kSource[] = u"Panelnub", kHelpFile[] = u"Panelnub.hlp";
    // A BSTR of its own, not a view of `description`, because a sink may free and replace a string
    // it gets by reference.
    BSTR text = SysAllocString(description ? description : u"");
    VARIANT_BOOL cancelDisplay = VARIANT_FALSE;
    VARIANT source = text_Arg(kSource), helpFile = text_Arg(helpId ? kHelpFile : u"");
    fire_Event(DISPID_ERROREVENT,
               {short_Arg(static_cast<short>(code & 0xFFFF)), ref_Arg(VT_BSTR, &text), code_Arg(code), source,
                helpFile, long_Arg(static_cast<LONG>(helpId)), ref_Arg(VT_BOOL, &cancelDisplay)});
    (void)VariantClear(&source);
    (void)VariantClear(&helpFile);
    // A sink may have changed the description.
    if (cancelDisplay == VARIANT_FALSE)
        ui::MessageBoxW(IsWindow() ? hwnd() : nullptr,
                        text ? std::u16string_view(text, SysStringLen(text)) : u"", kSource,
                        MB_OK | MB_ICONERROR);
    // Frees whatever string is there now, a sink's replacement included, and only after the
    // message box has read it.
    SysFreeString(text);
    return S_OK;
}

// Sends the state as it stands, so readyState_ has to be changed before this is called.
HRESULT CPanelnubCtrl::fire_ReadyStateChange() {
    fire_Event(DISPID_READYSTATECHANGE, {long_Arg(readyState_)});
    return S_OK;
}

void CPanelnubCtrl::on_LeftDown(wxMouseEvent& event) {
    event.Skip();
    wxWindow* panel = wx();
    if (!panel) return;
    // With the capture, the release reaches the panel even when the pointer has left it. It is
    // taken for the first press only, as a window must not capture twice.
    if (buttons_ == 0 && !panel->HasCapture()) panel->CaptureMouse();
    buttons_ |= kLeftButton;
    (void)fire_MouseDown(kLeftButton, shift_State(event), event.GetX(), event.GetY());
}

// MouseUp comes before Click. Dragging out and letting go at (-5, 10) fires MouseUp alone, since
// that point lies outside the client area.
void CPanelnubCtrl::on_LeftUp(wxMouseEvent& event) {
    event.Skip();
    wxWindow* panel = wx();
    // A release without a recorded press is not reported: the button went down elsewhere, or the
    // capture was lost in between.
    if (!panel || !(buttons_ & kLeftButton)) return;
    buttons_ &= ~kLeftButton;
    if (buttons_ == 0 && panel->HasCapture()) panel->ReleaseMouse();
    (void)fire_MouseUp(kLeftButton, shift_State(event), event.GetX(), event.GetY());
    // A click is a press and a release over the control.
    if (wxRect(panel->GetClientSize()).Contains(event.GetPosition())) (void)fire_Click();
}

// Fires for movement without a pressed button as well; the button argument is then 0.
void CPanelnubCtrl::on_Motion(wxMouseEvent& event) {
    event.Skip();
    (void)fire_MouseMove(button_State(event), shift_State(event), event.GetX(), event.GetY());
}

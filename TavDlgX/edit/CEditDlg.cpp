/*
 * Connects the edit dialog logic to real windows, mostly by turning handles into wxWidgets windows
 * and wx geometry into RECTs. Lookups that find no window generally answer E_INVALIDARG, and a
 * null out pointer gives E_POINTER. Besides these queries it routes command states, shows
 * messages, paints the tracking frame and turns keys into commands through the accelerator tables
 * loaded by add_Accel.
 */
#include "TavDlgX/edit/CEditDlg.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include <string>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "appcontext/CAppContext.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/messages.h"

CEditDlg::CEditDlg(UINT templateId, IUnknown* context, HWND parent, bool gripper)
    : CDlgBase(templateId, context, parent, gripper) {}

CEditDlg::~CEditDlg() = default;

// The base's own description wins. Only when it fails or leaves none is the data itself
// interpreted, against the dialog's tree if there is one.
HRESULT CEditDlg::read_Offer(IDataObject* data, IDropDescription** out) {
    if (SUCCEEDED(CEditDlgBase::read_Offer(data, out)) && *out) return S_OK;
    if (!data) return E_INVALIDARG;
    ComPtr<IUnknown> tree;
    (void)get_Tree(&tree);  // null without a tree
    return CDropData(data, tree.Get()).get_Description(out);
}

HRESULT CEditDlg::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = hwnd();
    // E_POINTER also stands for a dialog without a handle; E_INVALIDARG means that the handle no
    // longer names a window.
    if (!*out) return E_POINTER;
    // By the handle: while the window is being destroyed (OnDestroy stores its place) it is still a window,
    // until its destroy message has been handled.
    if (!ui::IsWindow(*out)) {
        *out = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

// A missing dialog window and an unknown id look the same to the caller: null and E_INVALIDARG.
HRESULT CEditDlg::get_DlgItem(HWND* out, int id) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? GetDlgItem(id) : nullptr;
    return *out ? S_OK : E_INVALIDARG;
}

HRESULT CEditDlg::get_WindowId(HWND window, int* out) {
    if (!out) return E_POINTER;
    if (!ui::IsWindow(window)) return E_INVALIDARG;
    *out = ui::GetDlgCtrlID(window);
    return S_OK;
}

HRESULT CEditDlg::query_Control(HWND control, REFIID iid, void** out) {
    return ui::send_ControlQI(control, tavdlgx::registered().controlQI, iid, out);
}

HRESULT CEditDlg::get_WindowRect(RECT* out) {
    wxWindow* window = ui::window_Of(hwnd());
    if (!out) return E_POINTER;
    if (!window) return E_INVALIDARG;
    // wxRect's right and bottom are the last pixels inside, while a RECT ends one past them: at x
    // 100 and width 50, GetRight() is 149 and the RECT's right 150.
    const wxRect rect = window->GetScreenRect();
    *out = RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
    return S_OK;
}

// The rectangle is in screen coordinates, as get_WindowRect gives it. A child is positioned
// relative to its parent's client area, so with that area starting at x 200, a left edge of 250
// becomes 50; a top-level window keeps the screen position.
HRESULT CEditDlg::move_Window(const RECT& rect) {
    wxWindow* window = wx();
    if (!window) return E_INVALIDARG;
    wxPoint at(rect.left, rect.top);
    if (window->GetParent() && !window->IsTopLevel()) at = window->GetParent()->ScreenToClient(at);
    window->SetSize(at.x, at.y, rect.right - rect.left, rect.bottom - rect.top);
    window->Refresh();
    return S_OK;
}

// Any overlap with one display's client area is enough; the rectangle need not fit on it.
bool CEditDlg::is_OnDisplay(const RECT& rect) {
    const wxRect wanted(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetClientArea().Intersects(wanted)) return true;
    return false;
}

HWND CEditDlg::get_FocusWindow() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? ui::hwnd_Of(focus) : nullptr;
}

HWND CEditDlg::parent_Of(HWND window) {
    return ui::GetParent(window);
}

// The walk starts at the parent, so a window is not inside itself, and a null window is inside
// nothing.
bool CEditDlg::is_Inside(HWND outer, HWND window) {
    for (HWND up = window ? ui::GetParent(window) : nullptr; up; up = ui::GetParent(up))
        if (up == outer) return true;
    return false;
}

// The result is written only when the message was sent; on E_INVALIDARG it keeps the caller's
// value.
HRESULT CEditDlg::send_Message(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* result) {
    if (!ui::IsWindow(window)) return E_INVALIDARG;
    const LRESULT answer = ui::SendMessage(window, message, w, l);
    if (result) *result = answer;
    return S_OK;
}

// Both flags go in as well as out: the caller passes the current state, and it comes back
// unchanged when no stop on the route handles the id. The first stop that handles it ends the
// search. Any nonzero check value comes back as checked.
HRESULT CEditDlg::update_Command(UINT id, BOOL* enabled, BOOL* checked) {
    ui::CmdUI state;
    state.id = id;
    state.enabled = *enabled != FALSE;
    state.check = *checked ? 1 : 0;
    // Only a handler changes the state: commands without one are not disabled here.
    for (ui::ICommandRoute* stop : command_Route())
        if (stop && stop->OnCmdMsg(id, &state)) break;
    *enabled = state.enabled;
    *checked = state.check != 0;
    return S_OK;
}

HRESULT CEditDlg::focus_Control(HWND control, bool selectAll) {
    wxWindow* window = ui::window_Of(control);
    if (!window) return E_INVALIDARG;
    window->SetFocus();
    // EM_SETSEL from 0 to -1 selects the whole text, so selectAll is meant for edit controls.
    if (selectAll) ui::SendMessage(control, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    return S_OK;
}

HRESULT CEditDlg::enable_Window(HWND control, bool enable) {
    wxWindow* window = ui::window_Of(control);
    if (!window) return E_INVALIDARG;
    window->Enable(enable);
    return S_OK;
}

int CEditDlg::show_Message(HWND owner, DWORD style, UINT textId, const char16_t* argument) {
    return TavMessageBoxW(message_Notify(), owner, style, textId, argument ? argument : u"");
}

HINSTANCE CEditDlg::get_ResourceModule() {
    HMODULE module = nullptr;
    if (CAppContext* context = get_AppContext()) context->get_Module(&module);
    return module;
}

HRESULT CEditDlg::create_MenuCommands(int dialogId, int menuId, HWND window, IUnknown** out) {
    return tavdlgx::create_MenuCommands(out, load_String(static_cast<UINT>(dialogId)),
                                        static_cast<UINT>(menuId), window);
}

HRESULT CEditDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(template_Id());
    return S_OK;
}

// The context travels as a plain integer, and the cast takes no reference, so the caller must keep
// it alive during the call.
HRESULT CEditDlg::display_Entry(REFIID iid, IUnknown* object, IUnknown* other, IUnknown* context,
                                HWND owner) {
    return DisplayObjectW(iid, object, other, reinterpret_cast<LONG_PTR>(context), owner);
}

// String 4667 is appended behind the caller's texts, so its position depends on their number:
// after two texts it is the third insert.
int CEditDlg::show_Question(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) {
    std::vector<std::u16string> inserts = texts;
    inserts.push_back(load_String(4667));
    return show_Box(owner, style, textId, inserts);
}

int CEditDlg::show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) {
    return show_MessageTexts(message_Owner(), owner, style, textId, texts);
}

HRESULT CEditDlg::get_ClientRect(RECT* out) {
    wxWindow* window = wx();
    if (!out) return E_POINTER;
    if (!window) return E_INVALIDARG;
    const wxSize size = window->GetClientSize();
    *out = RECT{0, 0, size.x, size.y};
    return S_OK;
}

// The arguments are not used: paint_Track reads track_Rect() and is_TrackShown() when the paint
// event arrives, so those must already hold the new state. The handler is bound once, on first
// use, and the refresh also removes a frame drawn earlier.
HRESULT CEditDlg::show_TrackRect(const RECT&, bool) {
    wxWindow* window = wx();
    if (!window) return E_INVALIDARG;
    if (!trackBound_) {
        window->Bind(wxEVT_PAINT, &CEditDlg::paint_Track, this);
        trackBound_ = true;
    }
    window->Refresh();
    return S_OK;
}

void CEditDlg::paint_Track(wxPaintEvent&) {
    wxWindow* window = wx();
    // The paint DC is created even when no frame is shown: a paint handler has to create one, or
    // on Windows the area stays invalid and paint events keep coming.
    wxPaintDC dc(window);
    if (!is_TrackShown()) return;
    const RECT& rect = track_Rect();
    wxRendererNative::Get().DrawFocusRect(
        window, dc, wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

// A missing table is logged and left out, and the dialog works on without it. Tables are searched
// in the order they were added.
void CEditDlg::add_Accel(int tableId) {
    HMODULE module = get_ResourceModule();
    auto table = ui::AccelTable::load(module, static_cast<UINT>(tableId));
    if (!table) {
        log_EditFailure(
            ("CEditDlgBase::add_Accel: no accelerator resource " + std::to_string(tableId)).c_str(), E_FAIL);
        return;
    }
    accelerators_.push_back(std::move(*table));
}

// Answers whether the key is used up. The first table that knows the key decides, and its command
// has been handled by the time SendMessage returns; 0 means that the table has no entry for it.
bool CEditDlg::translate_Keys(const ui::KeyMsg& key) {
    if (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN) return false;
    for (const ui::AccelTable& table : accelerators_) {
        const UINT command = table.translate(key);
        if (command == 0) continue;
        ui::SendMessage(hwnd(), WM_COMMAND, command, 0);
        // Escape is reported as not used up even after its command was sent, so the caller goes on
        // handling it.
        return key.vk != VK_ESCAPE;
    }
    return false;
}

// CEditDlgBase comes first because it stores the window's place, which needs a window that still
// exists.
void CEditDlg::OnDestroy() {
    CEditDlgBase::OnDestroy();
    CDlgBase::OnDestroy();
}

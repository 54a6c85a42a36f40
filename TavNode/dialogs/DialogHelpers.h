// Helpers the box designer's dialogs share: texts, headings, derived fonts, small icons, class ids in
// registry form, the dialog library's pages hosted in a dialog control, and context menus whose command
// states follow the dialog.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class wxFont;
struct IClassInfo;
struct IDesignerManager;

namespace node {

// The translated text of the id, else this library's own text of it, else "".
const char16_t* dialog_Text(UINT id);
// Lets the language object translate the window and its controls; false without one.
bool translate_Controls(HWND window);

// Gives each label of the dialog the highlight colour and a bold copy of its font, half as tall again.
void emphasize_Labels(HWND dialog, std::initializer_list<int> ids);
// The window's font with the weight, slant and underline, its height times numerator / denominator; false
// when the window has no font or the fraction is empty.
bool create_DerivedFont(wxFont& font, HWND window, bool bold, bool italic, bool underline, int numerator,
                        int denominator);
// The window's small icon: the library's icon of that id.
void set_SmallIcon(HWND window, UINT iconId);

// Whether the dialog's check box or radio button is set.
bool is_Checked(HWND dialog, int id);
// Enables or disables the dialog's control.
void enable_Control(HWND dialog, int id, bool enable);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::u16string guid_Text(const GUID& id);

// The information box on a class: "<class name>\nCLSID:{...}", titled with the text of the id.
void show_ClassInformation(HWND window, IClassInfo* entry, UINT captionId);

// A designer manager (the library's export).
HRESULT create_DesignerManager(ComPtr<IDesignerManager>& out);

// The dialog library's page of that kind inside the dialog control, for the object.
HRESULT create_DialogControl(int kind, HWND control, IUnknown* object);
// An interface of the page inside a dialog control.
HRESULT query_ControlInterface(HWND control, REFIID iid, void** out);
template <class T>
HRESULT query_ControlInterface(HWND control, ComPtr<T>& out) {
    return query_ControlInterface(control, T::tav_iid,
                                  reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

// The first popup of the library's menu at the screen point, its items' states asked from the window first;
// the chosen command goes to the window. E_FAIL when there is no such menu.
HRESULT track_MenuResource(UINT menuId, POINT at, HWND window);
// Gives each popup whose caption is "0x" and a hexadecimal text number that text (sub-menus first); a popup
// whose text is missing keeps its caption.
void prepare_Popups(HMENU menu);
// The states of the menu's items as the window's command handlers tell them.
void update_MenuUI(HMENU menu, HWND window);

}  // namespace node

/*
 * Gives the dialogs shared help with texts, fonts, icons, control states, messages and popup
 * menus. Callers pass window handles and control ids, which are turned into wx windows; a missing
 * window makes the helper do nothing or answer false. Window and menu translation goes through the
 * application context's language and is left out when there is none. Apart from one registered
 * message number, nothing is remembered between calls.
 */
#include "TavNode/dialogs/DialogHelpers.h"

#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstdlib>
#include <optional>

#include "TavNode/module/NodeModule.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IBoxDesign.h"
#include "model/IClassInfo.h"
#include "platform/com/guid.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/ui/Commands.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"

// The library's export, called directly as the design objects' own code does.
extern "C" HRESULT CreateDesignerManagerW(IUnknown** out);

namespace node {

// Tries load_String first and the module's own string table second. The result is never null: an
// id found in neither gives an empty text.
const char16_t* dialog_Text(UINT id) {
    const char16_t* text = load_String(id);
    if (text && *text) return text;
    // The library's tables are static data: their texts end in a terminator.
    if (auto own = res::find_String(win::this_Module(), id)) return own->data();
    return u"";
}

bool translate_Controls(HWND window) {
    CAppContext* context = get_AppContext();
    IBabel* language = context ? context->get_Language() : nullptr;
    return language && SUCCEEDED(language->translate_Window(window));
}

// Builds the new font from the window's present one and scales it by numerator / denominator. The
// output font is left untouched when the window, its font or the ratio is unusable.
bool create_DerivedFont(wxFont& font, HWND window, bool bold, bool italic, bool underline, int numerator,
                        int denominator) {
    wxWindow* owner = ui::window_Of(window);
    if (!owner || denominator <= 0 || numerator <= 0) return false;
    wxFont derived = owner->GetFont();
    if (!derived.IsOk()) return false;
    derived.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    derived.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    derived.SetUnderlined(underline);
    // Uses the fractional size so that nothing is rounded off: 9 points at 3/2 become 13.5.
    derived.SetFractionalPointSize(derived.GetFractionalPointSize() * numerator / denominator);
    font = derived;
    return font.IsOk();
}

// Makes the labels bold, half as large again and highlighted. The size builds on the label's
// present font, so a second call would enlarge it again, from 9 to 13.5 and then to 20.25 points.
void emphasize_Labels(HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids) {
        const HWND label = ui::GetDlgItem(dialog, id);
        wxWindow* window = ui::window_Of(label);
        wxFont font;
        if (!window || !create_DerivedFont(font, label, true, false, false, 3, 2)) continue;
        window->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        window->SetFont(font);
        // Drops the cached best size so that the minimum size below is measured with the new font.
        window->InvalidateBestSize();
        window->SetMinSize(window->GetBestSize());
    }
}

void set_SmallIcon(HWND window, UINT iconId) {
    // Only a top-level window carries an icon; for other windows the call has no effect.
    auto* top = dynamic_cast<wxTopLevelWindow*>(ui::window_Of(window));
    if (!top) return;
    const wxBitmapBundle icon = ui::LoadIcon(win::this_Module(), static_cast<int>(iconId), 16);
    if (icon.IsOk()) top->SetIcon(icon.GetIcon(wxSize(16, 16)));
}

// Answers for check boxes and radio buttons; a missing control or one of another kind counts as
// not checked.
bool is_Checked(HWND dialog, int id) {
    wxWindow* window = ui::window_Of(ui::GetDlgItem(dialog, id));
    if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->IsChecked();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
    return false;
}

void enable_Control(HWND dialog, int id, bool enable) {
    if (wxWindow* window = ui::window_Of(ui::GetDlgItem(dialog, id))) window->Enable(enable);
}

std::u16string guid_Text(const GUID& id) {
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    char16_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return text;
}

void show_ClassInformation(HWND window, IClassInfo* entry, UINT captionId) {
    if (!entry) return;
    const char16_t* name = entry->get_ClassName();
    const GUID* id = entry->get_ClassId();
    const std::u16string text =
        std::u16string(name ? name : u"") + u"\nCLSID:" + (id ? guid_Text(*id) : std::u16string());
    ui::MessageBoxW(window, text, dialog_Text(captionId), MB_OK | MB_ICONINFORMATION);
}

HRESULT create_DesignerManager(ComPtr<IDesignerManager>& out) {
    ComPtr<IUnknown> manager;
    const HRESULT hr = CreateDesignerManagerW(&manager);
    // Success without an object is turned into E_FAIL, so the caller does not mistake it for a
    // usable manager.
    if (FAILED(hr) || !manager) return FAILED(hr) ? hr : E_FAIL;
    return manager.As(&out);
}

HRESULT create_DialogControl(int kind, HWND control, IUnknown* object) {
    CAppContext* context = get_AppContext();
    if (!context) return E_FAIL;
    return context->init_Dialog(kind, control, object);
}

HRESULT query_ControlInterface(HWND control, REFIID iid, void** out) {
    // Registering the same name gives the same number throughout the session, so sender and
    // control agree on it without a shared constant; the static asks for it only once.
    static const UINT message = RegisterWindowMessageW(u"Panelnub:ControlQI");
    return ui::send_ControlQI(control, message, iid, out);
}

void update_MenuUI(HMENU menu, HWND window) {
    ui::update_MenuCommands(menu, window);
}

// Replaces popup captions of the form "0x" plus hexadecimal digits by the text with that id,
// submenus first. A caption "0x1F" is looked up as id 31.
void prepare_Popups(HMENU menu) {
    const int count = ui::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        HMENU sub = ui::GetSubMenu(menu, pos);
        if (!sub) continue;
        prepare_Popups(sub);
        const std::optional<std::u16string> caption =
            ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        // A bare "0x" has no digits to read, hence the minimum of three characters; other captions
        // are left as they are.
        if (!caption || caption->size() < 3 || caption->compare(0, 2, u"0x") != 0) continue;
        const UINT id =
            static_cast<UINT>(std::strtoul(text::to_Utf8(caption->substr(2)).c_str(), nullptr, 16));
        const char16_t* text = id ? dialog_Text(id) : u"";
        // A caption whose digits give 0, or whose id has no text, stays unchanged. The submenu's
        // handle is passed again so that the item remains a popup.
        if (text && *text)
            ui::ModifyMenuW(menu, static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP,
                            reinterpret_cast<UINT_PTR>(sub), text);
    }
}

HRESULT track_MenuResource(UINT menuId, POINT at, HWND window) {
    HMENU menu = ui::LoadMenu(win::this_Module(), menuId);
    if (!ui::IsMenu(menu)) return E_FAIL;
    CAppContext* context = get_AppContext();
    // Translation and command states are applied to the whole menu before its popup is shown,
    // since tracking does not return until the popup closes.
    if (IBabel* language = context ? context->get_Language() : nullptr) language->translate_Menu(menu);
    update_MenuUI(menu, window);
    HRESULT hr = E_FAIL;
    // The commands sit in the resource's first popup, not on its top level. S_OK means that this
    // popup was there to show, not that a command was chosen.
    if (HMENU popup = ui::GetSubMenu(menu, 0)) {
        ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
        hr = S_OK;
    }
    // Destroying the menu also destroys its submenus, so the popup needs no call of its own.
    ui::DestroyMenu(menu);
    return hr;
}

}  // namespace node

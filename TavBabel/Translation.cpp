#include "TavBabel/Translation.h"

#include <wx/window.h>

#include <algorithm>
#include <string>

#include "platform/resources/menus.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/menus/Menus.h"

namespace babel {

namespace {

bool starts_NoCase(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && text::equals_NoCase(text.substr(0, start.size()), start);
}

void translate_Control(HWND window, const TextSource& text) {
    const ui::WindowInfo info = ui::get_WindowInfo(window);
    // Edit fields keep what the user typed.
    if (starts_NoCase(info.className, u"edit")) return;
    const bool button = starts_NoCase(info.className, u"button");
    if (!button && !starts_NoCase(info.className, u"static")) return;
    const int id = ui::GetDlgCtrlID(window);
    // 65535 is the id of controls without their own; it names no text.
    if (id <= 0 || id == 65535) return;
    std::u16string_view message = text(static_cast<UINT>(id));
    if (button) message = message.substr(0, message.find(u'\t'));
    if (message.empty()) return;
    // Texts come as the message tables write them: a line end is "%n".
    std::u16string caption(message);
    for (std::size_t at = 0; (at = caption.find(u"%n", at)) != std::u16string::npos;)
        caption.replace(at, 2, u"\n");
    ui::SetWindowText(window, caption);
}

void walk(HWND window, const TextSource& text) {
    translate_Control(window, text);
    wxWindow* wx = ui::window_Of(window);
    if (!wx) return;
    for (wxWindow* child : wx->GetChildren()) {
        // Owned top-level windows are no children of the window.
        if (child->IsTopLevel()) continue;
        walk(ui::hwnd_Of(child), text);
    }
}

// Where the first line of a text ends: at a carriage return or line feed, or at "%n", the line end as the
// message tables write it (texts are read with their escapes as written).
std::size_t line_End(std::u16string_view text) {
    return std::min(text.find_first_of(u"\r\n"), text.find(u"%n"));
}

bool is_Hex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

std::optional<UINT> popup_TextId(std::u16string_view label) {
    if (label.size() < 3 || label[0] != u'0' || (label[1] != u'x' && label[1] != u'X')) return std::nullopt;
    label.remove_prefix(2);
    if (label.size() > 8) return std::nullopt;
    UINT number = 0;
    for (char16_t c : label) {
        if (!is_Hex(c)) return std::nullopt;
        const UINT digit = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        number = number << 4 | digit;
    }
    return number;
}

void translate_Controls(HWND window, const TextSource& text) {
    if (!ui::IsWindow(window)) return;
    walk(window, text);
}

void translate_MenuItems(HMENU menu, const TextSource& text) {
    constexpr UINT kKept =
        MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_RADIOCHECK | MF_DEFAULT;
    for (int pos = ui::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
        const UINT position = static_cast<UINT>(pos);
        HMENU sub = ui::GetSubMenu(menu, pos);
        UINT state = ui::GetMenuState(menu, position, MF_BYPOSITION);
        // A popup's high byte is its item count, not flags.
        if (sub && state != static_cast<UINT>(-1)) state &= 0xFF;
        const bool plain =
            state != static_cast<UINT>(-1) && (state & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0;
        if (plain) {
            std::optional<UINT> number;
            if (sub) {
                if (auto label = ui::get_MenuString(menu, position, MF_BYPOSITION))
                    number = popup_TextId(*label);
            } else {
                number = ui::GetMenuItemID(menu, pos);
            }
            if (number && *number) {
                std::u16string_view caption = text(*number);
                caption = caption.substr(0, line_End(caption));
                // Without a text the item keeps its caption, as windows do.
                if (!caption.empty()) {
                    const std::u16string copy(caption);
                    const UINT flags = MF_BYPOSITION | MF_STRING | (state & kKept) | (sub ? MF_POPUP : 0);
                    ui::ModifyMenuW(menu, position, flags,
                                    sub ? reinterpret_cast<UINT_PTR>(sub) : static_cast<UINT_PTR>(*number),
                                    copy.c_str());
                }
            }
        }
        if (sub) translate_MenuItems(sub, text);
    }
}

}  // namespace babel

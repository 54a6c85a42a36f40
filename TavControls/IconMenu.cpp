/*
 * Builds a popup menu from command ids and remembers each command's text, icon and sizes.
 * AppendMenu needs a handle from CreatePopupMenu or Attach first. Entries are made on demand by
 * item_For, which loads the icon; the text comes only with AppendMenu, so an item is measured
 * after it is appended.
 */
#include "TavControls/IconMenu.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>

#include "TavCommon/pictures/CSharedIcons.h"
#include "TavControls/ControlWindow.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/Menus.h"

TAV_IMPLEMENT_DYNAMIC(CTavMenu, CObject)

namespace {

// Margins of the item: 2 pixels on each side of the icon, 2 between icon column and text, 2 after the text
// (width + 8) and 2 above and below the taller of both (height + 4).
constexpr int kExtraWidth = 8, kExtraHeight = 4;

}  // namespace

CTavMenu::CTavMenu(int sizeType) : sizeType_(sizeType) {}

CTavMenu::~CTavMenu() {
    if (menu_) ui::DestroyMenu(menu_);
}

bool CTavMenu::CreatePopupMenu() {
    // An existing handle, attached or made earlier, is kept and counts as success.
    if (!menu_) menu_ = ui::CreatePopupMenu();
    return menu_ != nullptr;
}

SIZE CTavMenu::item_Size(const SIZE& icon, const SIZE& text) {
    // Icon 16 by 16 and text 50 by 13 give 74 by 20; without an icon the same text gives 58 by 17.
    return SIZE{text.cx + icon.cx + kExtraWidth, std::max(icon.cy, text.cy) + kExtraHeight};
}

CTavMenu::Item& CTavMenu::item_For(UINT id) {
    // Entries are never removed and each has its own allocation, so references to them hold while
    // the menu object lives.
    auto& slot = items_[id];
    if (!slot) {
        slot = std::make_shared<Item>();
        const auto type = static_cast<CSharedIcons::TYPES>(sizeType_);
        slot->iconSize = CSharedIcons::GetIconSize(type);
        slot->icon = controls::take_Icon(CSharedIcons::LoadIconW(id, type));
        // Without an icon its nominal size must not widen the item.
        if (!slot->icon.IsOk()) slot->iconSize = SIZE{0, 0};
    }
    return *slot;
}

bool CTavMenu::AppendMenu(UINT flags, UINT id, LPCWSTR text) {
    if (!menu_) return false;
    std::u16string shown = text ? std::u16string(text) : std::u16string();
    // A text from the caller skips this block, so no entry is made for it here.
    if (!text && !(flags & MF_SEPARATOR)) {
        Item& item = item_For(id);
        item.text = controls::translate(id);
        shown = item.text;
        // The toolkit's menus show a command's image beside its text.
        if (item.icon.IsOk())
            ui::CommandImages::instance().add(static_cast<int>(id), wxBitmapBundle(item.icon));
    }
    return ui::AppendMenuW(menu_, flags, id, (flags & MF_SEPARATOR) ? nullptr : shown.c_str()) != FALSE;
}

SIZE CTavMenu::MeasureItem(UINT id) {
    Item& item = item_For(id);
    // The measured width doubles as the "already measured" mark; an empty text is measured again
    // at each call.
    if (item.textSize.cx <= 0) {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        const wxSize extent = dc.GetTextExtent(ui::to_Wx(item.text));
        item.textSize = SIZE{extent.x, extent.y};
        item.itemSize = item_Size(item.iconSize, item.textSize);
    }
    return item.itemSize;
}

const std::u16string& CTavMenu::get_Text(UINT id) {
    return item_For(id).text;
}

const wxBitmap& CTavMenu::get_Icon(UINT id) {
    return item_For(id).icon;
}

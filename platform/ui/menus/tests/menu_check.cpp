/*
 * Reads a menu back through its handle, item by item by position, either to write it down as text
 * or to hold a built wx menu against it. The text form covers one level and gives a popup's item
 * count, while the comparison calls itself for each popup and so reaches every depth. Neither
 * changes the menu, so a test can call both after each change.
 */
#include "platform/ui/menus/tests/menu_check.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "platform/text/text.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/Menus.h"

namespace uitest {

std::vector<std::string> lines_Of(HMENU menu) {
    std::vector<std::string> lines;
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        const UINT state = ui::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        // The text is fetched before the kind of item is known, so a separator has to yield a
        // value too; value() throws when there is none.
        const std::string text =
            text::to_Utf8(ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value());
        std::string line;
        // The popup test has to come first. A popup of 8 items has 8 << 8 = 0x0800 in its state,
        // which is the value of MF_SEPARATOR, so the file popup would otherwise be written as "-".
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            line = "popup " + text + " (" + std::to_string(ui::GetMenuItemCount(sub)) + ")";
            EXPECT_EQ(state >> 8, static_cast<UINT>(ui::GetMenuItemCount(sub))) << line;
        } else if (state & MF_SEPARATOR) {
            line = "-";
        } else {
            line = std::to_string(ui::GetMenuItemID(menu, pos)) + " " + text;
        }
        // Both flags lie in the low byte, so a popup's item count above it does not disturb them.
        if (state & MF_GRAYED) line += " grayed";
        if (state & MF_CHECKED) line += " checked";
        lines.push_back(line);
    }
    return lines;
}

// A failed ASSERT leaves just the current call: after one in a sub-menu, the parent's remaining
// items are still compared.
void expect_Built(HMENU menu, wxMenu* built) {
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->GetMenuItemCount(), static_cast<size_t>(ui::GetMenuItemCount(menu)));
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        SCOPED_TRACE("position " + std::to_string(pos));
        const wxMenuItem* item = built->FindItemByPosition(static_cast<size_t>(pos));
        const UINT state = ui::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        HMENU sub = ui::GetSubMenu(menu, pos);
        // A popup's state holds its item count in the high byte, where a separator's flag would be.
        if (!sub && (state & MF_SEPARATOR)) {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        const std::u16string text = ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value();
        // Without a tab, find gives npos and substr keeps the whole text.
        wxString label = ui::to_Wx(std::u16string_view(text).substr(0, text.find(u'\t')));
        if (label.empty()) label = " ";
        EXPECT_EQ(item->GetItemLabel(), label);
        EXPECT_EQ(item->GetItemLabel().Find("Strg"), wxNOT_FOUND);
        EXPECT_EQ(item->IsEnabled(), (state & (MF_GRAYED | MF_DISABLED)) == 0);
        EXPECT_EQ(item->IsCheckable() && item->IsChecked(), (state & MF_CHECKED) != 0);
        if (sub) {
            ASSERT_TRUE(item->IsSubMenu());
            expect_Built(sub, item->GetSubMenu());
        } else {
            EXPECT_FALSE(item->IsSubMenu());
            EXPECT_EQ(static_cast<UINT>(ui::WxIds::to_Control(item->GetId())), ui::GetMenuItemID(menu, pos));
        }
    }
}

}  // namespace uitest

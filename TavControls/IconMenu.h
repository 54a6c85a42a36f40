// A popup menu whose items show the shared icon of their command beside the translated command name. The
// toolkit's menus draw themselves: the icons go to the command images the menus show, and the item size
// keeps the arithmetic of an owner-drawn item (what a caller may ask of MeasureItem).
#pragma once

#include <map>
#include <memory>
#include <string>

#include <wx/bitmap.h>

#include "TavControls/RuntimeClass.h"
#include "platform/win/types.h"

class CTavMenu : public CObject {
    TAV_DECLARE_DYNAMIC(CTavMenu)
public:
    // Icon size type: 0 small, 1 medium, 2 large.
    explicit CTavMenu(int sizeType);
    ~CTavMenu() override;
    CTavMenu(const CTavMenu&) = delete;
    CTavMenu& operator=(const CTavMenu&) = delete;

    // The menu handle the object destroys with itself (made by CreatePopupMenu, or attached).
    bool CreatePopupMenu();
    void Attach(HMENU menu) { menu_ = menu; }
    HMENU get_Handle() const { return menu_; }

    // Appends the item; with a null text (not a separator) its text is the translation of the command id and
    // its icon the command's shared icon.
    bool AppendMenu(UINT flags, UINT id, LPCWSTR text);
    // The size an item of the command takes: text + icon + 8 wide, the taller of both + 4 high.
    SIZE MeasureItem(UINT id);
    // The item's text and icon (an invalid bitmap when the command has no shared icon).
    const std::u16string& get_Text(UINT id);
    const wxBitmap& get_Icon(UINT id);

    // The item size of an icon and a text of these sizes.
    static SIZE item_Size(const SIZE& icon, const SIZE& text);

private:
    struct Item {
        std::u16string text;
        wxBitmap icon;
        SIZE iconSize{};
        SIZE textSize{};
        SIZE itemSize{};
    };
    Item& item_For(UINT id);

    HMENU menu_ = nullptr;
    int sizeType_;
    std::map<UINT, std::shared_ptr<Item>> items_;
};

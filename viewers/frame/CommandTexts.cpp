/*
 * Turns texts of the text library into menu items, popup captions, tool tips and status prompts.
 * prepare_Menu() walks a loaded menu and replaces its texts in place, using first_Line() for
 * commands and popup_Caption() for popups. An empty library text leaves a command's resource text
 * standing.
 */
#include "viewers/frame/CommandTexts.h"

#include <algorithm>

#include "platform/text/scan.h"
#include "platform/ui/menus/Menus.h"
#include "viewers/module/ViewerModule.h"

namespace viewers {

namespace {

struct Caption {
    UINT id;
    std::u16string_view text;
};
// What the popups show when the text library has no caption.
constexpr Caption kCaptions[] = {
    {0x3000, u"&Ansicht"},        {0x3004, u"&Bild"},    {0x3005, u"&Drehen"},
    {0x300c, u"&Transformation"}, {0x300e, u"&Datei"},   {0x300f, u"&Bearbeiten"},
    {0x3012, u"&Hilfe"},          {0x301f, u"&Plugins"}, {0x3020, u"&Filter"},
};

// Without a break this is npos, which substr() in first_Line() takes as the whole text.
size_t line_Break(std::u16string_view text) {
    return text.find_first_of(u"\r\n");
}

}  // namespace

std::u16string first_Line(std::u16string_view text) {
    return std::u16string(text.substr(0, line_Break(text)));
}

// Cutting after the LF also handles CR LF: "&Open\r\nOpens a &file" gives "Opens a file". A text
// without a break, "&Copy\tCtrl+C", gives "Copy".
std::u16string status_Prompt(std::u16string_view text) {
    const size_t cut = text.find(u'\n');
    std::u16string prompt(cut == std::u16string_view::npos ? text : text.substr(cut + 1));
    std::erase(prompt, u'&');
    return prompt.substr(0, prompt.find_first_of(u"\r\n\t"));
}

std::u16string tool_Tip(std::u16string_view text) {
    return first_Line(text).substr(0, 80);
}

std::u16string popup_Caption(std::u16string_view resourceText) {
    unsigned number = 0;
    const std::u16string source(resourceText);
    // A name that doesn't scan as a number is already a caption and comes back unchanged. "0x300e"
    // asks the library for text 0x300e and falls back to "&Datei"; an unlisted number leaves the
    // name itself.
    if (text::scan(source.c_str(), u"0x%x", &number) != 1) return source;
    const std::u16string text = load_String(number);
    if (!text.empty()) return first_Line(text);
    auto known =
        std::find_if(std::begin(kCaptions), std::end(kCaptions), [&](auto& c) { return c.id == number; });
    return known != std::end(kCaptions) ? std::u16string(known->text) : source;
}

void prepare_Menu(HMENU menu) {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        const auto text = ui::get_MenuString(menu, pos, MF_BYPOSITION);
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            // Inner popups come first; the same handle is then passed back so that the popup keeps
            // its submenu while its caption changes.
            prepare_Menu(sub);
            if (text)
                ui::ModifyMenuW(menu, pos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                                popup_Caption(*text).c_str());
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        // Separators have id 0, and -1 means the item has no command id.
        if (id == 0 || id == UINT(-1)) continue;
        const std::u16string translated = first_Line(load_String(id));
        if (!translated.empty())
            ui::ModifyMenuW(menu, pos, MF_BYPOSITION | MF_STRING, id, translated.c_str());
    }
}

}  // namespace viewers

// The toolkit's standard dialogs, called on the UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/services.h"

class wxWindow;

namespace ui {

// The window a dialog without a known owner belongs to: the active window, else the top window, else any
// shown one, else none; never a splash window.
wxWindow* default_Owner();
// The top-level window of the owner's handle; the default owner for a handle that names no window, or one
// that is going (a dialog it owned would go with it).
wxWindow* owner_Of(HWND owner);

bool show_YesNo(std::u16string_view question, std::u16string_view caption);
// One of the items, chosen in a list; its index, -1 when the user cancelled.
int choose_One(std::u16string_view caption, std::u16string_view prompt,
               const std::vector<std::u16string>& items, HWND owner = nullptr);
Answer show_YesNoCancel(std::u16string_view question, std::u16string_view caption, HWND owner);
void show_Information(std::u16string_view text, std::u16string_view caption, HWND owner);
// A save dialog's name typed without an extension gets the first extension of the chosen type.
std::optional<std::u16string> show_FileDialog(const FileDialogRequest& request);
// The path with the first extension of the patterns ("*.tif;*.tiff" gives ".tif") when its name has none;
// a pattern without one ("*.*", "*") leaves it as it is.
std::u16string with_FilterExtension(std::u16string path, std::u16string_view patterns);
std::optional<std::u16string> show_FolderDialog(std::u16string_view title, std::u16string_view initial,
                                                HWND owner);
// A list to choose one item from (the toolkit's single choice dialog); nullopt when cancelled or empty.
std::optional<std::size_t> show_ChoiceDialog(std::u16string_view title, std::u16string_view prompt,
                                             const std::vector<std::u16string>& items, std::size_t initial,
                                             HWND owner);
// The print setup dialog: printer, paper, orientation and copies. The choices go into the request; false when
// cancelled.
bool show_PrintSetupDialog(PrintSetupRequest& request);

// The page margins, in 1/100 mm.
struct MarginsRequest {
    HWND owner = nullptr;
    LONG left = 0, top = 0, right = 0, bottom = 0;
};
// The page setup's margins dialog (fields in millimetres, 0 to 1 m); the margins go into the request; false
// when cancelled, and the request is then unchanged.
bool show_MarginsDialog(MarginsRequest& request);

}  // namespace ui

// The dialogs and the wait cursor of the system-services object, shown through the GUI layer. Without a
// display the dialogs answer as if cancelled.
#include <string>

#include "general/DialogTexts.h"
#include "general/General.h"
#include "general/GuiBridge.h"
#include "general/TextRing.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace general {

// A missing text or a missing display counts as the answer no.
bool CGeneral::ask_YesNo(LPCWSTR question, LPCWSTR caption) {
    if (!question || !caption) return false;
    ui::IGuiServices* gui = get_Gui();
    return gui && gui->ask_YesNo(question, caption);
}

LPCWSTR CGeneral::get_FileName(bool open, LPCWSTR filter, LPCWSTR initialFile, HWND owner) {
    // Checked before the dialog opens, so the user is not asked for a name that could not be
    // returned.
    if (!ring_Attached()) return nullptr;
    ui::FileDialogRequest request;
    request.open = open;
    request.owner = owner;
    if (filter) request.filters = parse_Filter(text::view(filter));
    std::u16string initial;
    if (initialFile) {
        // Cut to 259 units, the room of a PATH_SIZE buffer without its terminator.
        initial = normalized(text::view(initialFile).substr(0, PATH_SIZE - 1));
        request.initialFile = win::from_NativePath(win::to_NativePath(initial));
    }
    // The first filter decides the default extension. The initial file's own is considered when
    // there are no filters at all, not when the first filter yields none.
    std::u16string extension =
        !request.filters.empty() ? extension_Of(request.filters.front().second) : extension_Of(initial);
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return nullptr;
    auto chosen = gui->ask_FileName(request);
    // Cancelling and an empty answer look the same to the caller.
    if (!chosen || chosen->empty()) return nullptr;
    return ring_Put(with_DefaultExtension(std::move(*chosen), extension));
}

std::u16string CGeneral::ask_FindFile(std::u16string_view name) {
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return {};
    ui::FileDialogRequest request;
    request.open = true;
    request.title = u"Find File";
    request.initialFile = win::from_NativePath(win::to_NativePath(name));
    // The last dot gives the filter, so "a.b.dll" offers "*.dll"; a name without a dot gets no
    // filter.
    std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string_view::npos) {
        std::u16string pattern = u"*" + std::u16string(name.substr(dot));
        request.filters.emplace_back(pattern, pattern);
    }
    // A cancelled dialog turns into the empty text that find_File checks for.
    return gui->ask_FileName(request).value_or(std::u16string());
}

LPCWSTR CGeneral::get_FolderName(LPCWSTR title, LPCWSTR initialFolder, HWND owner) {
    if (!ring_Attached()) return nullptr;
    std::u16string initial = initial_Folder(text::view(initialFolder));
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return nullptr;
    // A null or empty title is replaced by a fixed one.
    auto chosen = gui->ask_FolderName(title && *title ? std::u16string_view(title) : u"GetFolderName",
                                      win::from_NativePath(win::to_NativePath(initial)), owner);
    if (!chosen || chosen->empty()) return nullptr;
    return ring_Put(folder_Result(*chosen));
}

// The cursor changes outside the lock: showing it may wait for the UI thread.
int CGeneral::begin_WaitCursor() {
    bool show = false;
    int depth;
    {
        std::lock_guard lock(mutex_);
        // The outermost call alone shows the cursor: two nested begins return 1 and 2, their ends
        // 1 and 0, and the GUI is told at the first begin and the last end.
        show = waitDepth_ <= 0;
        waitDepth_ = show ? 1 : waitDepth_ + 1;
        depth = waitDepth_;
    }
    if (show) {
        if (ui::IGuiServices* gui = get_Gui()) gui->set_BusyCursor(true);
    }
    return depth;
}

int CGeneral::end_WaitCursor() {
    bool restore = false;
    int depth;
    {
        std::lock_guard lock(mutex_);
        restore = --waitDepth_ <= 0;
        // An end without a begin would leave -1 behind; at zero the next begin counts from 1
        // again.
        if (restore) waitDepth_ = 0;
        depth = waitDepth_;
    }
    // Done after the lock is released, for the same reason as in begin_WaitCursor.
    if (restore) {
        if (ui::IGuiServices* gui = get_Gui()) gui->set_BusyCursor(false);
    }
    return depth;
}

}  // namespace general

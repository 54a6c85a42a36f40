// The dialogs and the wait cursor of the system-services object, shown through the GUI layer. Without a
// display the dialogs answer as if cancelled.
#include <string>

#include "general/General.h"
#include "general/GuiBridge.h"
#include "general/TextRing.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace general {

namespace {

// "Text (*.txt)|*.txt|All (*.*)|*.*|" as pairs; the list ends at the first empty piece.
std::vector<std::pair<std::u16string, std::u16string>> parse_Filter(std::u16string_view filter) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t bar = filter.find(u'|', start);
        if (bar == std::u16string_view::npos) bar = filter.size();
        if (bar == start) break;
        pieces.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) filters.emplace_back(pieces[i], pieces[i + 1]);
    return filters;
}

// The text behind the last dot, or empty.
std::u16string extension_Of(std::u16string_view text) {
    std::size_t dot = text.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(text.substr(dot + 1));
}

// The dialog adds the default extension to a name typed without one.
std::u16string with_DefaultExtension(std::u16string path, std::u16string_view extension) {
    if (extension.empty() || extension.find_first_of(u"*?;") != std::u16string_view::npos) return path;
    std::size_t separator = path.find_last_of(u"\\/");
    std::u16string_view name = separator == std::u16string::npos ? std::u16string_view(path)
                                                                 : std::u16string_view(path).substr(separator + 1);
    if (name.find(u'.') == std::u16string_view::npos) {
        path += u'.';
        path += extension;
    }
    return path;
}

}  // namespace

bool CGeneral::ask_YesNo(LPCWSTR question, LPCWSTR caption) {
    if (!question || !caption) return false;
    ui::IGuiServices* gui = get_Gui();
    return gui && gui->ask_YesNo(question, caption);
}

LPCWSTR CGeneral::get_FileName(bool open, LPCWSTR filter, LPCWSTR initialFile, HWND owner) {
    if (!ring_Attached()) return nullptr;
    ui::FileDialogRequest request;
    request.open = open;
    request.owner = owner;
    if (filter) request.filters = parse_Filter(text::view(filter));
    std::u16string initial;
    if (initialFile) {
        initial = text::view(initialFile).substr(0, PATH_SIZE - 1);
        normalize_Path(initial.data());
        initial.resize(text::length(initial.c_str()));
        request.initialFile = win::from_NativePath(win::to_NativePath(initial));
    }
    std::u16string extension = !request.filters.empty() ? extension_Of(request.filters.front().second)
                                                        : extension_Of(initial);
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return nullptr;
    auto chosen = gui->ask_FileName(request);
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
    std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string_view::npos) {
        std::u16string pattern = u"*" + std::u16string(name.substr(dot));
        request.filters.emplace_back(pattern, pattern);
    }
    return gui->ask_FileName(request).value_or(std::u16string());
}

LPCWSTR CGeneral::get_FolderName(LPCWSTR title, LPCWSTR initialFolder, HWND owner) {
    if (!ring_Attached()) return nullptr;
    std::u16string initial(initialFolder ? text::view(initialFolder) : std::u16string_view());
    normalize_Path(initial.data());
    initial.resize(text::length(initial.c_str()));
    // A trailing separator goes, unless it ends a drive ("C:\").
    if (initial.size() > 1 && initial.back() == u'\\' && initial[initial.size() - 2] != u':') initial.pop_back();
    ui::IGuiServices* gui = get_Gui();
    if (!gui) return nullptr;
    auto chosen = gui->ask_FolderName(title && *title ? std::u16string_view(title) : u"GetFolderName",
                                      win::from_NativePath(win::to_NativePath(initial)), owner);
    if (!chosen || chosen->empty()) return nullptr;
    std::u16string folder = *chosen + u"/";
    normalize_Path(folder.data());
    folder.resize(text::length(folder.c_str()));
    return ring_Put(folder);
}

// The cursor changes outside the lock: showing it may wait for the UI thread.
int CGeneral::begin_WaitCursor() {
    bool show = false;
    int depth;
    {
        std::lock_guard lock(mutex_);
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
        if (restore) waitDepth_ = 0;
        depth = waitDepth_;
    }
    if (restore) {
        if (ui::IGuiServices* gui = get_Gui()) gui->set_BusyCursor(false);
    }
    return depth;
}

}  // namespace general

#include "platform/ui/StandardDialogs.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <algorithm>

#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// A splash window goes when its time is up and would take the dialogs it owns with it; a destroyed window
// goes at the next idle time (a top-level window waits in the pending-delete list).
bool can_Own(wxWindow* window) {
    return window && !dynamic_cast<SplashFrame*>(window) && !window->IsBeingDeleted() &&
           !wxPendingDelete.Member(window);
}

// The index of the type chosen in a file dialog, -1 for none. GTK may hold no filter at all (it drops the
// one that hides a file chosen for it), and wx then asserts and answers the first type; here it answers none.
int chosen_Filter(const wxFileDialog& dialog) {
    static bool missing;
    missing = false;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { missing = true; });
    const int chosen = dialog.GetFilterIndex();
    wxSetAssertHandler(previous);
    return missing ? -1 : chosen;
}

// The extension of the first "*.ext" of the patterns ("*.html;*.htm" gives "html"); empty for none.
std::u16string first_Extension(std::u16string_view patterns) {
    const std::u16string_view first = patterns.substr(0, patterns.find(u';'));
    if (!first.starts_with(u"*.")) return {};
    const std::u16string_view extension = first.substr(2);
    if (extension.empty() || extension.find_first_of(u"*?") != std::u16string_view::npos) return {};
    return std::u16string(extension);
}

// Whether one of the patterns is "*.<extension>" (letters compared without case), or matches everything.
bool has_Pattern(std::u16string_view patterns, const std::u16string& extension) {
    const wxString wanted = to_Wx(extension).Lower();
    for (const wxString& pattern : wxSplit(to_Wx(std::u16string(patterns)), ';', '\0')) {
        const wxString trimmed = wxString(pattern).Trim(true).Trim(false).Lower();
        if (trimmed == "*" || trimmed == "*.*" || trimmed == "*." + wanted) return true;
    }
    return false;
}

}  // namespace

wxWindow* default_Owner() {
    if (wxWindow* active = wxGetActiveWindow(); active && can_Own(wxGetTopLevelParent(active)))
        return wxGetTopLevelParent(active);
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (can_Own(top)) return top;
    for (wxWindow* window : wxTopLevelWindows)
        if (can_Own(window) && window->IsShown()) return window;
    return nullptr;
}

wxWindow* owner_Of(HWND owner) {
    wxWindow* window = window_Of(owner);
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return can_Own(top) ? top : default_Owner();
}

bool show_YesNo(std::u16string_view question, std::u16string_view caption) {
    wxMessageDialog dialog(nullptr, to_Wx(question), to_Wx(caption),
                           wxYES_NO | wxICON_QUESTION | wxSTAY_ON_TOP);
    return dialog.ShowModal() == wxID_YES;
}

int choose_One(std::u16string_view caption, std::u16string_view prompt,
               const std::vector<std::u16string>& items, HWND owner) {
    wxArrayString choices;
    for (const std::u16string& item : items)
        choices.Add(to_Wx(item));
    wxSingleChoiceDialog dialog(owner_Of(owner), to_Wx(prompt), to_Wx(caption), choices);
    if (items.empty() || dialog.ShowModal() != wxID_OK) return -1;
    return dialog.GetSelection();
}

Answer show_YesNoCancel(std::u16string_view question, std::u16string_view caption, HWND owner) {
    wxMessageDialog dialog(owner_Of(owner), to_Wx(question), to_Wx(caption),
                           wxYES_NO | wxCANCEL | wxICON_QUESTION);
    switch (dialog.ShowModal()) {
        case wxID_YES:
            return Answer::yes;
        case wxID_NO:
            return Answer::no;
        default:
            return Answer::cancel;
    }
}

void show_Information(std::u16string_view text, std::u16string_view caption, HWND owner) {
    wxMessageDialog dialog(owner_Of(owner), to_Wx(text), to_Wx(caption), wxOK | wxICON_INFORMATION);
    dialog.ShowModal();
}

std::optional<std::u16string> show_FileDialog(const FileDialogRequest& request) {
    wxString wildcard;
    for (const auto& [description, patterns] : request.filters) {
        if (!wildcard.empty()) wildcard += "|";
        wildcard += to_Wx(description) + "|" + to_Wx(patterns);
    }
    if (wildcard.empty()) wildcard = wxFileSelectorDefaultWildcardStr;
    wxFileName initial(to_Wx(request.initialFile));
    // A save offers the name with the extension of the type it shows first: an export must not offer the
    // family file's own name under another type, where Save and Replace would write over it.
    if (!request.open && !request.filters.empty() && initial.HasExt() &&
        !has_Pattern(request.filters.front().second, from_Wx(initial.GetExt())))
        if (const std::u16string extension = first_Extension(request.filters.front().second);
            !extension.empty())
            initial.SetExt(to_Wx(extension));
    long style = request.open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString title = request.title.empty() ? wxString(wxFileSelectorPromptStr) : to_Wx(request.title);
    wxFileDialog dialog(owner_Of(request.owner), title, initial.GetPath(), initial.GetFullName(), wildcard,
                        style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    std::u16string path = from_Wx(dialog.GetPath());
    // As on Windows, a name saved without an extension gets that of the type the user chose.
    if (request.open || request.filters.empty()) return path;
    const int chosen = chosen_Filter(dialog);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < request.filters.size())
        path = with_FilterExtension(std::move(path), request.filters[chosen].second);
    return path;
}

std::u16string with_FilterExtension(std::u16string path, std::u16string_view patterns) {
    const std::size_t slash = path.find_last_of(u"/\\");
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    if (nameStart == path.size() || path.find(u'.', nameStart) != std::u16string::npos) return path;
    const std::u16string_view first = patterns.substr(0, patterns.find(u';'));
    if (!first.starts_with(u"*.")) return path;
    const std::u16string_view extension = first.substr(2);
    if (extension.empty() || extension.find_first_of(u"*?") != std::u16string_view::npos) return path;
    path += u'.';
    path += extension;
    return path;
}

std::optional<std::u16string> show_FolderDialog(std::u16string_view title, std::u16string_view initial,
                                                HWND owner) {
    wxDirDialog dialog(owner_Of(owner), to_Wx(title), to_Wx(initial),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return from_Wx(dialog.GetPath());
}

std::optional<std::size_t> show_ChoiceDialog(std::u16string_view title, std::u16string_view prompt,
                                             const std::vector<std::u16string>& items, std::size_t initial,
                                             HWND owner) {
    if (items.empty()) return std::nullopt;
    wxArrayString choices;
    for (const std::u16string& item : items)
        choices.Add(to_Wx(item));
    wxSingleChoiceDialog dialog(owner_Of(owner), to_Wx(prompt), to_Wx(title), choices);
    dialog.SetSelection(static_cast<int>(std::min(initial, items.size() - 1)));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    const int chosen = dialog.GetSelection();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= items.size()) return std::nullopt;
    return static_cast<std::size_t>(chosen);
}

}  // namespace ui

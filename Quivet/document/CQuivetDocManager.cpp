/*
 * Puts the program's own prompt, template choice and recent list behind wxWidgets' document
 * manager. An open path comes from the prompt or from the recent list, and one that no template
 * claims falls back to the first template. The recent list lives in the wxFileHistory and is
 * mirrored in the profile: it is read back once at construction and written again after each
 * addition or removal. Both directions do nothing while there is no history object.
 */
#include "Quivet/document/CQuivetDocManager.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include <string>
#include <vector>

#include "Quivet/document/FilePrompts.h"
#include "platform/registry/profile.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"

namespace quivet {

namespace {

constexpr int kRecentFiles = 8;
// The profile's list of recently used files, "File1" the newest.
constexpr const char16_t* kRecentSection = u"Recent File List";

// The profile counts from one: index 0 gives "File1" and index 7 gives "File8".
std::u16string entry_Name(size_t index) {
    return u"File" + text::from_Utf8(std::to_string(index + 1));
}

}  // namespace

wxDocTemplate* CQuivetDocManager::SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path,
                                                     long, bool) {
    // The first template is the answer whatever filter the user chose, so an empty list has to be
    // refused before the prompt is shown.
    if (count < 1) return nullptr;
    wxWindow* top = wxTheApp->GetTopWindow();
    std::u16string chosen = prompt_OpenPath(top ? ui::hwnd_Of(top) : nullptr);
    if (chosen.empty()) return nullptr;  // cancelled: nothing happens
    path = wxString::FromUTF8(text::to_Utf8(chosen));
    return templates[0];
}

wxDocTemplate* CQuivetDocManager::FindTemplateForPath(const wxString& path) {
    // A file of any name reaches the document, whose open says why it cannot be read.
    if (wxDocTemplate* found = wxDocManager::FindTemplateForPath(path)) return found;
    return GetTemplates().empty() ? nullptr
                                  : static_cast<wxDocTemplate*>(GetTemplates().GetFirst()->GetData());
}

wxString CQuivetDocManager::MakeNewDocumentName() {
    // The counter only goes up, so closing "Quivet1" does not free its name for the next document.
    return wxString::Format("Quivet%d", ++made_);
}

wxFileHistory* CQuivetDocManager::OnCreateFileHistory() {
    return new wxFileHistory(kRecentFiles);
}

void CQuivetDocManager::load_RecentFiles() {
    wxFileHistory* history = GetFileHistory();
    if (!history) return;
    std::vector<wxString> files;
    for (size_t index = 0; index < static_cast<size_t>(kRecentFiles); ++index) {
        const std::u16string file =
            registry::GetProfileStringW(kRecentSection, entry_Name(index).c_str(), u"");
        // Gaps close up: with File1 and File3 set and File2 empty, two files are loaded. They are
        // added to the history directly, not through the manager's AddFileToHistory, so loading
        // does not write the profile.
        if (!file.empty()) files.push_back(wxString::FromUTF8(text::to_Utf8(file)));
    }
    // The oldest first: each one added goes to the top.
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        history->AddFileToHistory(*file);
}

void CQuivetDocManager::save_RecentFiles() {
    wxFileHistory* history = GetFileHistory();
    if (!history) return;
    // All eight slots are visited, also those past the end of the history: with three files, File4
    // to File8 are written with null.
    for (size_t index = 0; index < static_cast<size_t>(kRecentFiles); ++index) {
        const std::u16string file = index < history->GetCount()
                                        ? text::from_Utf8(history->GetHistoryFile(index).utf8_string())
                                        : std::u16string();
        registry::WriteProfileStringW(kRecentSection, entry_Name(index).c_str(),
                                      file.empty() ? nullptr : file.c_str());
    }
}

void CQuivetDocManager::AddFileToHistory(const wxString& file) {
    wxDocManager::AddFileToHistory(file);
    // Saved after the base class has changed the list, otherwise the profile would lag one change
    // behind.
    save_RecentFiles();
}

void CQuivetDocManager::RemoveFileFromHistory(size_t index) {
    wxDocManager::RemoveFileFromHistory(index);
    save_RecentFiles();
}

}  // namespace quivet

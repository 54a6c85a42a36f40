#include "Quivet/document/CQuivetDocManager.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include "Quivet/document/FilePrompts.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"

namespace quivet {

namespace {

constexpr int kRecentFiles = 8;

}  // namespace

wxDocTemplate* CQuivetDocManager::SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path,
                                                     long, bool) {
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
    return wxString::Format("Quivet%d", ++made_);
}

wxFileHistory* CQuivetDocManager::OnCreateFileHistory() {
    return new wxFileHistory(kRecentFiles);
}

}  // namespace quivet

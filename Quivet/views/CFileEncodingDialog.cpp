/*
 * Adds a choice of text encoding to the toolkit's save dialog. The encoding's name goes from the
 * object's IFileEncoding into the panel's choice, and on OK back through take_Selection into the
 * dialog, from where prompt_SaveWithEncoding hands it to the object. The panel is built only while
 * the dialog runs, so set_Encoding must be called before ShowModal.
 */
#include "Quivet/views/CFileEncodingDialog.h"

#include <wx/choice.h>
#include <wx/filename.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/res/MainResources.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/streams.h"

namespace quivet {

namespace {

constexpr UINT kGedcomFiles = 4421, kZipFiles = 4420;

// The dialog being shown: the toolkit's area creator is a plain function.
CFileEncodingDialog* g_showing = nullptr;

// Each entry is a label and its pattern, parted by "|". When the label's text is missing the
// pattern stands in for it, as in "*.ged|*.ged", since an empty label would leave a nameless
// filter.
wxString filter_Text() {
    auto entry = [](UINT id, const char* pattern) {
        const char16_t* text = load_String(id);
        wxString label = text && *text ? ui::to_Wx(text) : wxString(pattern);
        return label + "|" + pattern;
    };
    return entry(kGedcomFiles, "*.ged") + "|" + entry(kZipFiles, "*.zip");
}

}  // namespace

CFileEncodingPanel::CFileEncodingPanel(IFileEncoding* encoding)
    : ui::Dialog(kFileEncodingTemplate), encoding_(encoding) {
    link_ViewTemplates();
}

bool CFileEncodingPanel::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kChoice));
    if (encoding_ && choice) {
        ComPtr<IStringList> names;
        int count = 0;
        if (SUCCEEDED(encoding_->enum_Encodings(&names)) && names && SUCCEEDED(names->get_Count(&count))) {
            // The list counts from 1. An entry that cannot be read is skipped, and the others are
            // still offered.
            for (int i = 1; i <= count; ++i) {
                ComPtr<IStringable> item;
                const char16_t* text = nullptr;
                if (SUCCEEDED(names->get_Item(i, &item)) && item && SUCCEEDED(item->get_String(&text)) &&
                    text)
                    choice->Append(ui::to_Wx(text));
            }
        }
        const char16_t* current = nullptr;
        HRESULT hr = encoding_->get_Encoding(&current);
        if (FAILED(hr)) {
            tavlog::log_Failure(doc_Logger(),
                                CLogContext("CFileEncodingDialog::OnInitDialog", __FILE__, __LINE__), hr);
        } else if (current) {
            // Kept even when the list below does not contain it, so the object's current encoding
            // stays the answer until the user picks another.
            selectedName_ = current;
            const int index = choice->FindString(ui::to_Wx(current), true);
            if (index != wxNOT_FOUND) choice->SetSelection(index);
        }
    }
    ComPtr<IBabel> babel;
    if (CAppContext* context = get_AppContext(); context && SUCCEEDED(context->get_Babel(&babel)) && babel)
        babel->translate_Window(hwnd());
    // The explanation on the tooltip colours; the others keep theirs.
    ui::show_AsInfo(ui::window_Of(GetDlgItem(kExplanation)));
    // One column of the three, each as wide as the area.
    ui::apply_Panes(wx(),
                    ui::vpane(4) << ui::item(kLabel, ui::grow_h) << ui::item(kChoice, ui::grow_h)
                                 << ui::item(kExplanation, ui::grow_h),
                    4);
    return true;
}

void CFileEncodingPanel::take_Selection() {
    // With nothing selected the name taken in OnInitDialog stays.
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kChoice));
    if (choice && choice->GetSelection() != wxNOT_FOUND)
        selectedName_ = ui::from_Wx(choice->GetStringSelection());
}

CFileEncodingDialog::CFileEncodingDialog(wxWindow* owner, const std::u16string& current)
    : wxFileDialog(owner, wxFileSelectorPromptStr, wxFileName(ui::to_Wx(current)).GetPath(),
                   wxFileName(ui::to_Wx(current)).GetFullName(), filter_Text(),
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT) {
    SetExtraControlCreator(&CFileEncodingDialog::create_Panel);
}

CFileEncodingDialog::~CFileEncodingDialog() {
    // Clears the pointer only when it is this dialog's, so that destroying another dialog does not
    // take the area from the one being shown.
    if (g_showing == this) g_showing = nullptr;
}

void CFileEncodingDialog::set_Encoding(IUnknown* object) {
    // The old object and name go first: an object without IFileEncoding then leaves both empty
    // instead of showing the encoding of the one before.
    encoding_.Reset();
    if (object) object->QueryInterface(IID_PPV_ARGS(&encoding_));
    selectedName_.clear();
    const char16_t* current = nullptr;
    if (encoding_ && SUCCEEDED(encoding_->get_Encoding(&current)) && current) selectedName_ = current;
}

wxWindow* CFileEncodingDialog::create_Panel(wxWindow* parent) {
    // Outside ShowModal there is no dialog to take the encoding from, so no area is made.
    if (!g_showing) return nullptr;
    g_showing->panel_ = std::make_unique<CFileEncodingPanel>(g_showing->encoding_.Get());
    if (!g_showing->panel_->Create(kFileEncodingTemplate, ui::hwnd_Of(parent))) {
        // ShowModal tests panel_, so a panel without a window must not stay there. The dialog then
        // works without the area and keeps the name from set_Encoding.
        g_showing->panel_.reset();
        return nullptr;
    }
    return g_showing->panel_->wx();
}

int CFileEncodingDialog::ShowModal() {
    g_showing = this;
    const int answer = wxFileDialog::ShowModal();
    g_showing = nullptr;
    // The choice can be read only while the panel's window still exists. After a cancel, or
    // without the area, selectedName_ stays as it was before the dialog was shown.
    if (answer == wxID_OK && panel_ && panel_->IsWindow()) {
        panel_->take_Selection();
        selectedName_ = panel_->selected_Name();
    }
    return answer;
}

std::u16string CFileEncodingDialog::path() const {
    return ui::from_Wx(GetPath());
}

std::u16string prompt_SaveWithEncoding(const std::u16string& current, HWND owner, IUnknown* object) {
    CFileEncodingDialog dialog(ui::owner_Of(owner), current);
    dialog.set_Encoding(object);
    // A cancel returns before the object is touched, so its encoding changes only with an OK.
    if (dialog.ShowModal() != wxID_OK) return {};
    ComPtr<IFileEncoding> encoding;
    // An empty choice keeps the object's encoding: an empty name would write no character set.
    if (!dialog.selected_Name().empty() && object &&
        SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&encoding))))
        // An encoding the object refuses leaves the one it had, and the file is written in that.
        (void)encoding->put_Encoding(dialog.selected_Name().c_str());
    return dialog.path();
}

}  // namespace quivet

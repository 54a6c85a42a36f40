/*
 * Opens one file at a time as a child window of a pane and keeps the reason when that fails. open
 * checks the path, chooses a route by the class and then by the extension, and hands over to
 * open_Pdf or open_RichText; office files are converted to PDF on the way. At most one of view_
 * and text_ is set, because open closes the former document first, and get_Frame reads whichever
 * it is. Once the path is known not to be empty, failures go through fail, which clears what is
 * half open before storing the reason.
 */
#include "TavDlgX/notes/CActiveDocumentHost.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include <wx/utils.h>
#include <wx/window.h>

#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/notes/CRichEditDlg.h"
#include "platform/com/classes.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/widgets/DocumentView.h"
#include "platform/win/path.h"

namespace {

constexpr CLSID kRichTextDocument = com::make_guid("7402326E-F6AE-4550-825C-8E454D11F2E2");
constexpr int kRichTextKind = 53;

// Why a document is not shown: the program's texts, in German where no language object answers.
enum ReasonText : UINT {
    kNoFile = 18710,
    kNoViewForKind = 18711,
    kNotConverted = 18712,
    kNoViewForFiles = 18713,
    kNoWindow = 18714,
    kNoViewer = 18715,
    kTimedOut = 18716,
    kNotOpened = 18717,
    kNotOpenedBecause = 18718,
    kTextNotShown = 18719,
    kTextNotRead = 18720,
};

// Takes the loaded text, or the German one when none is loaded or it is empty, and replaces the
// first "%1": "in %1 Sekunden" with "30" becomes "in 30 Sekunden". The insert itself is not
// searched, so a "%1" inside it stays.
std::u16string reason_Text(ReasonText id, std::u16string_view german, std::u16string_view insert = {}) {
    const char16_t* translated = load_String(id);
    std::u16string text(translated && *translated ? std::u16string_view(translated) : german);
    if (const auto at = text.find(u"%1"); at != std::u16string::npos) text.replace(at, 2, insert);
    return text;
}

// The file's extension in lower case, without the dot; empty when it has none.
std::u16string extension_Of(std::u16string_view file) {
    // A dot before the last slash belongs to a folder: "/a.b/readme" has its dot at 2 and its
    // slash at 5 or earlier, so the result is empty. "/a/REPORT.PDF" gives "pdf", and a name
    // ending in a dot gives an empty extension. Letters outside A to Z keep their case.
    const std::size_t dot = file.rfind(u'.'), slash = file.rfind(u'/');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
    std::u16string extension(file.substr(dot + 1));
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return extension;
}

}  // namespace

// Constructor and destructor are defined here because the header just declares the two pointed-to
// classes, and deleting them needs the full types.
CActiveDocumentHost::CActiveDocumentHost() = default;

CActiveDocumentHost::~CActiveDocumentHost() {
    close();
}

// Registers the class once per process, also when several threads call at the same time, and needs
// no host object. Callers that look up the ProgID call this first.
const CLSID& CActiveDocumentHost::rich_TextClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        // An object of the class is the rich-text pane.
        (void)com::register_Class(kRichTextDocument, u"WordPad.Document.1", u"WordPad.Document",
                                  [](IUnknown* outer, REFIID iid, void** out) -> HRESULT {
                                      if (!out) return E_POINTER;
                                      *out = nullptr;
                                      // The pane cannot be part of an outer object, which COM
                                      // expects to be refused with this code.
                                      if (outer) return CLASS_E_NOAGGREGATION;
                                      ComPtr<IEmbeddedDialog> dialog;
                                      const HRESULT hr =
                                          tavdlgx::create_DialogOfKind(kRichTextKind, &dialog, nullptr);
                                      if (FAILED(hr)) return hr;
                                      // QueryInterface takes the caller's own reference; the local
                                      // one goes at the end of the function, so an object without
                                      // the wanted interface is released again.
                                      return dialog->QueryInterface(iid, out);
                                  });
    });
    return kRichTextDocument;
}

wxWindow* CActiveDocumentHost::get_Frame() const {
    if (view_) return view_->window();
    // A rich-text pane whose window is gone has no frame to lay out.
    if (text_ && text_->IsWindow()) return text_->wx();
    return nullptr;
}

// Closes first, so a caller may fail with a pane already stored in text_. Returning the code lets
// callers leave with a single statement.
HRESULT CActiveDocumentHost::fail(std::u16string reason, HRESULT hr) {
    close();
    error_ = std::move(reason);
    return hr;
}

HRESULT CActiveDocumentHost::open(const char16_t* file, REFCLSID classId, wxWindow* parent, const RECT& rect,
                                  bool activate) {
    wxBusyCursor wait;
    // This comes before any check, so even a call with an empty path leaves nothing shown and no
    // old reason.
    close();
    error_.clear();
    if (!file || !*file) return E_INVALIDARG;
    // Attachments may be stored with '\' and relative to the current folder.
    const std::u16string path = win::get_FullPath(file);
    // With an error code the check does not throw; a folder or an unreachable path simply counts
    // as no file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(std::filesystem::path(win::to_NativePath(path)), ignored))
        return fail(reason_Text(kNoFile, u"Die Datei gibt es nicht."));
    // From here on the pointer refers to the local full path, which lives until the function
    // returns.
    file = path.c_str();
    // Every document here shows in place: one that cannot is not opened.
    (void)activate;
    const std::u16string extension = extension_Of(file);
    HRESULT hr = E_FAIL;
    // A given class outranks the extension: a "pdf" file opened with the rich-text class goes to
    // the rich-text pane.
    if (classId == rich_TextClass())
        hr = open_RichText(file, parent);
    else if (classId != CLSID_NULL)
        return fail(reason_Text(kNoViewForKind, u"Für die Art dieses Dokuments gibt es hier keine Ansicht."));
    else if (extension == u"pdf")
        hr = open_Pdf(file, parent);
    // Rich text is the rich-text document's own format.
    else if (extension == u"rtf")
        hr = open_RichText(file, parent);
    else if (pixelon::is_OfficeDocument(file)) {
        std::u16string pdf;
        if (FAILED(pixelon::convert_ToPdf(file, &pdf)))
            return fail(
                reason_Text(kNotConverted,
                            u"LibreOffice hat das Dokument nicht in PDF umgewandelt: es ist nicht "
                            u"installiert, die Umwandlung ist fehlgeschlagen oder hat zu lange gedauert."));
        hr = open_Pdf(pdf, parent);
    } else
        return fail(reason_Text(kNoViewForFiles, u"Für Dateien dieser Art gibt es hier keine Ansicht."));
    // The helper has already stored its reason, so the code is just passed on.
    if (FAILED(hr)) return hr;
    if (wxWindow* frame = get_Frame())
        frame->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return S_OK;
}

HRESULT CActiveDocumentHost::open_Pdf(const std::u16string& pdf, wxWindow* parent) {
    if (!parent)
        return fail(
            reason_Text(kNoWindow, u"Das Dokument hat kein Fenster, in dem es angezeigt werden kann."));
    std::unique_ptr<ui::DocumentView> view = ui::create_DocumentView(parent, kFrameId);
    if (!view) return fail(reason_Text(kNoViewer, u"Die Dokumentansicht (evince) ist nicht installiert."));
    std::u16string reason;
    // view_ is set after the load has succeeded. Until then the view is a local one that close
    // does not know.
    if (!view->load(pdf, std::chrono::seconds(kLoadSeconds), &reason)) {
        // fail would not find this window, so it is destroyed here.
        if (wxWindow* window = view->window()) window->Destroy();
        // "timeout" is a marker and not a text for the user; it is exchanged for a sentence with
        // the number of seconds. Other reasons are put into the message as they come.
        if (reason == u"timeout")
            return fail(reason_Text(kTimedOut, u"Das Dokument ließ sich nicht in %1 Sekunden öffnen.",
                                    text::from_Utf8(std::to_string(kLoadSeconds))));
        return fail(reason.empty() ? reason_Text(kNotOpened, u"Das Dokument lässt sich nicht öffnen.")
                                   : reason_Text(kNotOpenedBecause,
                                                 u"Das Dokument lässt sich nicht öffnen: %1", reason));
    }
    view_ = std::move(view);
    return S_OK;
}

HRESULT CActiveDocumentHost::open_RichText(const char16_t* file, wxWindow* parent) {
    if (!parent)
        return fail(
            reason_Text(kNoWindow, u"Das Dokument hat kein Fenster, in dem es angezeigt werden kann."));
    auto text = std::make_unique<CRichEditDlg>(context_.Get());
    if (!text->Create(kRichEditTemplate, ui::hwnd_Of(parent)))
        return fail(reason_Text(kTextNotShown, u"Der Text des Dokuments kann nicht angezeigt werden."));
    // The pane's layout finds the frame by this id.
    text->wx()->SetId(kFrameId);
    // Stored before the file is read, so that fail destroys the window when reading goes wrong.
    text_ = std::move(text);
    if (FAILED(text_->load_File(file)))
        return fail(reason_Text(kTextNotRead, u"Der Text des Dokuments lässt sich nicht lesen."));
    return S_OK;
}

// May be called repeatedly: both pointers are null afterwards. The window goes before the object
// that knows it.
void CActiveDocumentHost::close() {
    if (view_) {
        if (wxWindow* window = view_->window()) window->Destroy();
        view_.reset();
    }
    if (text_) {
        if (text_->IsWindow()) text_->DestroyWindow();
        text_.reset();
    }
}

/*
 * Shows pages of a compiled help file in an embedded browser, with the toolbar and browser made at
 * the first paint. A page is reached by name through show_Page or by map id through show_Topic;
 * both call follow_Language first, so a language change takes effect at the next page, then build
 * an address for navigate. helpFile_ is the book in use, foundFile_ the one the search returned,
 * and the cached map table belongs to helpFile_ and is dropped when the book changes. Until
 * create_Panes has made a browser, both answer E_POINTER.
 */
#include "TavDlgX/help/CHtmlHelpDlg.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/help/HelpFileLookup.h"
#include "TavDlgX/services/HelpStorage.h"
#include "TavDlgX/services/UiLogger.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/com/ChmStorage.h"
#include "platform/com/HelpAddress.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/win/module.h"

namespace {

constexpr char16_t kStartupHelp[] = u"Vozizidid.chm";
constexpr char16_t kStartPage[] = u"index.html";
constexpr int kNormalImages = 8204, kImageWidth = 20;
constexpr COLORREF kImageMask = RGB(255, 0, 255);
constexpr int kToolbarWidth = 250;

// The pages of a help file: "its:<file>::<page>".
std::u16string page_Address(const std::u16string& helpFile, const std::u16string& page) {
    return u"its:" + helpFile + u"::" + page;
}

// The help file's map table and topic names through the compiled help file reader.
class CHelpFileReader final : public CHtmlHelpDlg::HelpStorage {
public:
    HRESULT check_File(const std::u16string& helpFile) override {
        // The storage is opened just for its result code, which show_Page uses to tell a missing
        // file from an unreadable one. The two readers below replace that code with
        // STG_E_PATHNOTFOUND.
        CHelpStorage storage;
        return storage.open(helpFile.c_str());
    }
    HRESULT read_MapTable(const std::u16string& helpFile,
                          std::vector<CHtmlHelpDlg::MapEntry>& table) override {
        CHelpStorage storage;
        if (FAILED(storage.open(helpFile.c_str()))) return STG_E_PATHNOTFOUND;
        ComPtr<IStream> ivb;
        if (FAILED(storage.open_Stream(u"#IVB", &ivb))) return STG_E_FILENOTFOUND;
        return chm::read_MapTable(ivb.Get(), table);
    }
    HRESULT read_String(const std::u16string& helpFile, std::uint32_t offset, std::u16string& name) override {
        CHelpStorage storage;
        if (FAILED(storage.open(helpFile.c_str()))) return STG_E_PATHNOTFOUND;
        CHelpStrings strings(storage);
        char16_t buffer[kMaxTopicName] = {};
        if (!strings.read(offset, buffer, kMaxTopicName)) return STG_E_READFAULT;
        name = chm::topic_Name(storage.storage(), buffer);
        return S_OK;
    }

private:
    static constexpr std::size_t kMaxTopicName = 1024;
};

// A language text, or the German one where the language's table has none.
std::u16string text_Or(UINT id, std::u16string_view fallback) {
    const char16_t* text = load_String(id);
    return text && *text ? std::u16string(text) : std::u16string(fallback);
}

// Prepares texts for the page built in show_Failure. Each character is looked at once, so an
// ampersand written as part of an entity is not escaped again.
std::u16string html_Escaped(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        switch (c) {
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'&':
                out += u"&amp;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

CHtmlHelpDlg::CHtmlHelpDlg(IUnknown* context)
    : CEditDlg(kHtmlHelpTemplate, context, nullptr), storage_(std::make_unique<CHelpFileReader>()) {}

CHtmlHelpDlg::~CHtmlHelpDlg() = default;

// The help file is the pane's text, before the dialog's own: IStringable is one of the base's listed faces,
// so the pane answers it in the walk.
void* CHtmlHelpDlg::walk_Faces(REFIID iid) {
    if (iid == com::iid_of<IStringable>) return static_cast<IStringable*>(&string_);
    return CEditDlg::walk_Faces(iid);
}

void* CHtmlHelpDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    return CEditDlg::query_Face(iid);
}

HRESULT CHtmlHelpDlg::set_HelpFile(const char16_t* name) {
    // The name is copied before anything changes, because a caller may pass the pointer it got
    // from get_Text, which points into helpFile_. Null counts as an empty name, for which the
    // search finds nothing.
    const std::u16string given = name ? name : u"";
    const auto ask = [this](const std::u16string& message) {
        return ui::MessageBoxW(hwnd(), message, u"", MB_OKCANCEL | MB_ICONERROR) == IDOK;
    };
    std::u16string found = tavdlgx::resolve_HelpFile(given, ask);
    // Another file has its own map table.
    mapTable_.clear();
    mapLoaded_ = false;
    // Clearing foundFile_ stops follow_Language from replacing the name as given. That name stays
    // in helpFile_, so show_Page can test it and name it in the failure page.
    if (found.empty()) {
        foundFile_.clear();
        helpFile_ = given;
        return E_FAIL;
    }
    foundFile_ = std::move(found);
    helpFile_ = foundFile_;
    follow_Language();
    return S_OK;
}

HRESULT CHtmlHelpDlg::on_ToolbarCommand(int id) {
    switch (id) {
        case kStart:
            // A start page with a colon counts as a full address and goes to the browser
            // unchanged, as does any start page while there is no help file. Otherwise an empty
            // page falls back to the start map id, with S_FALSE when that is 0, and a plain name
            // such as index.html goes through show_Page.
            if (helpFile_.empty() || startPage_.find(u':') != std::u16string::npos)
                return navigate(startPage_);
            if (startPage_.empty()) return startMapId_ != 0 ? show_Topic(startMapId_) : S_FALSE;
            return show_Page(startPage_);
        case kBack:
            return browser_ && browser_->go_Back() ? S_OK : E_FAIL;
        case kForward:
            return browser_ && browser_->go_Forward() ? S_OK : E_FAIL;
        case kPrint:
            return browser_ && browser_->execute(ui::WebBrowser::print) ? S_OK : E_FAIL;
        default:
            return S_FALSE;
    }
}

void CHtmlHelpDlg::on_TitleChange(const std::u16string& title) {
    if (!IsWindow()) return;
    ui::SetWindowText(GetDlgItem(kTitle), title.c_str());
    // The page's title comes after the layout: the pane grows to show it whole, and the bar around it
    // follows.
    if (wxWindow* label = ui::window_Of(GetDlgItem(kTitle))) {
        label->InvalidateBestSize();
        label->SetMinSize(label->GetBestSize());
        wx()->Layout();
    }
}

void CHtmlHelpDlg::on_CommandStateChange(int command, bool enable) {
    if (!toolbar_) return;
    if (command == kCanBack) toolbar_->EnableTool(kBack, enable);
    if (command == kCanForward) toolbar_->EnableTool(kForward, enable);
}

void CHtmlHelpDlg::follow_Language() {
    // Without a found file, helpFile_ keeps the given name. Otherwise the lookup starts from
    // foundFile_ and not from helpFile_, so a second language change does not build on the first
    // language's book.
    if (foundFile_.empty()) return;
    // The help of the program's language where it has its own book; another book has its own map table.
    std::u16string file = chm::language_HelpFile(foundFile_, get_LanguageIndex());
    if (file == helpFile_) return;
    helpFile_ = std::move(file);
    mapTable_.clear();
    mapLoaded_ = false;
}

HRESULT CHtmlHelpDlg::show_Page(const std::u16string& page) {
    if (!browser_) return E_POINTER;
    follow_Language();
    if (helpFile_.empty()) return STG_E_FILENOTFOUND;
    // The file is checked before navigating because navigate reports success as soon as the
    // browser has the address, so a bad file would go unnoticed here. Without a storage the check
    // is skipped.
    if (const HRESULT hr = storage_ ? storage_->check_File(helpFile_) : S_OK; FAILED(hr)) {
        show_Failure(hr);
        return hr;
    }
    return navigate(page_Address(helpFile_, page));
}

void CHtmlHelpDlg::show_Failure(HRESULT reason) {
    const bool missing = reason == STG_E_FILENOTFOUND || reason == STG_E_PATHNOTFOUND;
    const std::u16string heading = text_Or(kNoHelpText, u"Die Hilfe kann nicht angezeigt werden");
    const std::u16string why =
        missing ? text_Or(kHelpMissingText, u"Die Hilfedatei wurde nicht gefunden:")
                : text_Or(kHelpUnreadableText, u"Die Hilfedatei ist keine lesbare kompilierte Hilfedatei:");
    TAV_LOG_WARN(get_UiLogger(),
                 "CHtmlHelpDlg::show_Page failed, reason: "
                     << (missing ? "the help file is missing: " : "the help file cannot be read: ")
                     << text::to_Utf8(helpFile_));
    if (!browser_) return;
    browser_->write_Page(
        u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + html_Escaped(heading) +
        u"</title></head><body style=\"font-family:sans-serif\"><h3>" + html_Escaped(heading) + u"</h3><p>" +
        html_Escaped(why) + u"<br><code>" + html_Escaped(helpFile_) + u"</code></p></body></html>");
}

// Turns a map id into a page in two steps: the map table gives the offset of the name, and
// read_String fetches the name at that offset. With the entry (100, 40) and the name intro.htm at
// offset 40, show_Topic(100) in a.chm opens its:a.chm::intro.htm. An id that is not in the table
// gives E_FAIL.
HRESULT CHtmlHelpDlg::show_Topic(std::uint32_t mapId) {
    if (!browser_) return E_POINTER;
    // This has to come before the table is read, as it may switch to another book and mark the
    // table as not loaded.
    follow_Language();
    if (helpFile_.empty()) return STG_E_PATHNOTFOUND;
    // The table is read once; a reading that failed is tried again next time.
    if (!mapLoaded_) {
        if (!storage_) return STG_E_PATHNOTFOUND;
        std::vector<MapEntry> table;
        if (const HRESULT hr = storage_->read_MapTable(helpFile_, table); FAILED(hr)) return hr;
        mapTable_ = std::move(table);
        mapLoaded_ = true;
    }
    const auto entry = std::find_if(mapTable_.begin(), mapTable_.end(),
                                    [mapId](const MapEntry& e) { return e.first == mapId; });
    if (entry == mapTable_.end()) return E_FAIL;
    std::u16string name;
    if (const HRESULT hr = storage_->read_String(helpFile_, entry->second, name); FAILED(hr)) return hr;
    return navigate(page_Address(helpFile_, name));
}

HRESULT CHtmlHelpDlg::navigate(const std::u16string& url) {
    if (!browser_) return E_POINTER;
    browser_->navigate(url);
    return S_OK;
}

void CHtmlHelpDlg::make_Toolbar() {
    int fontHeight = 0;
    if (const wxFont font = wx()->GetFont(); font.IsOk())
        fontHeight = std::abs(font.GetPixelSize().GetHeight());
    // The bar gets lower as the font gets taller, but not below 24: a font 16 pixels high gives
    // 34, one of 30 gives 24 instead of 20. With no usable font the height is 50.
    toolbar_ =
        new wxToolBar(wx(), kToolbar, wxPoint(0, 0), wxSize(kToolbarWidth, std::max(24, 50 - fontHeight)),
                      wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER);
    const std::vector<wxBitmap> images =
        ui::load_ImageStrip(win::this_Module(), kNormalImages, kImageWidth, kImageMask);
    // The toolkit's tool bars light their tools up themselves: the hot strip (8203) has no use here.
    for (int id = kStart; id <= lastButton_; ++id) {
        // Images are taken by the distance from kStart, so kPrint, 65283, takes image 3. An id
        // past the end of the strip gets a plain bitmap of the same width, so its tool is still
        // added.
        const std::size_t index = static_cast<std::size_t>(id - kStart);
        const wxBitmap image = index < images.size() ? images[index] : wxBitmap(kImageWidth, kImageWidth);
        toolbar_->AddTool(id, wxString(), image);
    }
    for (const auto& [id, tip] : {std::pair{kStart, u"Startseite"},
                                  {kBack, u"Zur\u00fcck"},
                                  {kForward, u"Vorw\u00e4rts"},
                                  {kPrint, u"Drucken"}})
        toolbar_->SetToolShortHelp(id, ui::to_Wx(tip));
    toolbar_->Realize();
    toolbar_->Bind(wxEVT_TOOL,
                   [this](wxCommandEvent& event) { handle_Command(static_cast<UINT>(event.GetId())); });
}

void CHtmlHelpDlg::create_Panes() {
    if (panesMade_ || !IsWindow()) return;
    // The flag goes up before the controls are made, because making them may lead to another
    // paint, which must not enter here a second time.
    panesMade_ = true;
    wxBusyCursor wait;
    browser_ = ui::create_WebBrowser(wx(), kBrowser);
    if (browser_ && !browser_->window()) browser_.reset();
    make_Toolbar();
    using ui::item;
    if (browser_) {
        ui::WebBrowser::Events events;
        events.title = [this](const std::u16string& title) { on_TitleChange(title); };
        events.history = [this](bool back, bool forward) {
            on_CommandStateChange(kCanBack, back);
            on_CommandStateChange(kCanForward, forward);
        };
        // The events are set after the toolbar is made and before the first page is opened, so the
        // first title and history states find their controls and are not lost.
        browser_->set_Events(std::move(events));
        ui::apply_Panes(
            wx(),
            ui::vpane(2) << (ui::hpane(5) << item(kToolbar) << item(kTitle, ui::grow_h | ui::centre))
                         << item(kBrowser, ui::grow),
            0);
        // The result can be ignored: if the file is not found, its name is still in helpFile_, and
        // show_Page below checks it.
        set_HelpFile(kStartupHelp);
        startPage_ = kStartPage;
        show_Page(startPage_);
    } else {
        ui::apply_Panes(wx(), ui::hpane(5) << item(kToolbar) << item(kTitle, ui::grow_h | ui::centre), 0);
        ui::SetWindowText(GetDlgItem(kTitle), load_String(kNoBrowserText));
    }
}

bool CHtmlHelpDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The browser and the tool bar are made at the first paint; later the tool bar's place is painted in
    // the button face colour.
    wx()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        create_Panes();
        event.Skip();
    });
    commands().on(kStart, [this] { on_ToolbarCommand(kStart); });
    commands().on(kBack, [this] { on_ToolbarCommand(kBack); });
    commands().on(kForward, [this] { on_ToolbarCommand(kForward); });
    commands().on(kPrint, [this] { on_ToolbarCommand(kPrint); });
    OnInit({});
    return true;
}

void CHtmlHelpDlg::OnDestroy() {
    // The callbacks hold this pane, so they are taken away before the browser goes. Afterwards
    // browser_ is null and navigation answers E_POINTER.
    if (browser_) browser_->set_Events({});
    browser_.reset();
    CEditDlg::OnDestroy();
}

HRESULT CHtmlHelpDlg::CStringFace::get_String(const char16_t** text) {
    // The caller gets a pointer into helpFile_, not a copy. It holds until the help file changes,
    // which show_Page can bring about after a language change just as set_HelpFile can.
    if (!text) return E_POINTER;
    *text = owner_->helpFile_.c_str();
    return S_OK;
}

HRESULT CHtmlHelpDlg::CTextFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->helpFile_.c_str();
    return S_OK;
}

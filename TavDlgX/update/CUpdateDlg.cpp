/*
 * Shows the installed and the offered version of an update and, at the press of one button,
 * downloads the installer, opens its address or opens its web page. set_Objects brings in the
 * update object, which fills the labels and the embedded browser. A download runs on worker_,
 * whose reports are posted to the UI thread and arrive there as calls on progress_, which drive
 * the gauge and the busy state. The dialog and the worker share the flags cancel, gone and working
 * through a shared_ptr, so a report that comes late can still read them after the dialog has
 * ended.
 */
#include "TavDlgX/update/CUpdateDlg.h"

#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/update/UpdateDownload.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/error.h"
#include "platform/win/shell.h"

namespace {

// Opens an address with the desktop's program for it.
HRESULT shell_Open(const std::u16string& address, HWND owner) {
    const HINSTANCE result = ShellExecuteW(owner, u"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW signals success by a value above 32. The error code is read at once, before
    // another call can replace it, and a zero code still ends as a failure.
    if (reinterpret_cast<INT_PTR>(result) > 32) return S_OK;
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// The one opener for all dialogs, created at first use; set_Opener exchanges it through this
// reference.
CUpdateDlg::Opener& opener() {
    static CUpdateDlg::Opener open = shell_Open;
    return open;
}

// The version's text (its second slot).
std::u16string version_Text(IVersionInfo* version) {
    const char16_t* text = nullptr;
    return version && SUCCEEDED(version->get_Version(&text)) && text ? std::u16string(text)
                                                                     : std::u16string();
}

// The version's web page: the third slot, which an offered version fills with the address of its page.
HRESULT version_Page(IVersionInfo* version, std::u16string& page) {
    const char16_t* text = nullptr;
    // The version must not be null; open_Page and show_Page test it before they call. An empty
    // address counts as a failure, so the page is only written on success.
    const HRESULT hr = version->get_Folder(&text);
    if (FAILED(hr)) return hr;
    if (!text || !*text) return E_FAIL;
    page = text;
    return S_OK;
}

// Where the offered installer lies (its attachment's file).
HRESULT version_Location(IVersionInfo* version, std::u16string& location) {
    ComPtr<IAttachment> attachment;
    // A null version and one without an attachment both give E_NOINTERFACE, which open_Location
    // turns into E_INVALIDARG.
    if (!version || FAILED(version->QueryInterface(IID_PPV_ARGS(&attachment))) || !attachment)
        return E_NOINTERFACE;
    const char16_t* file = nullptr;
    const HRESULT hr = attachment->get_File(&file);
    if (FAILED(hr)) return hr;
    if (!file || !*file) return E_FAIL;
    location = file;
    return S_OK;
}

// The product name as a plain file name: no folder part can slip in.
std::u16string file_Name(std::u16string name) {
    // Separators, colons and control characters become underscores, so "a/b:c" turns into "a_b_c".
    // Names that would be empty or mean a folder become "Update".
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20) c = u'_';
    if (name.empty() || name == u"." || name == u"..") name = u"Update";
    return name;
}

}  // namespace

bool is_WebAddress(const std::u16string& address) {
    for (std::u16string_view scheme : {u"http://", u"https://", u"ftp://", u"ftps://"})
        if (address.size() > scheme.size() &&
            text::equals_NoCase(std::u16string_view(address).substr(0, scheme.size()), scheme))
            return true;
    return false;
}

// The worker's reports, handed to the panel on the UI thread while its window lives.
class CUpdateDlg::CWorkerReport final : public tavdlgx::DownloadReport {
public:
    // The owner is a plain pointer that does not keep the dialog alive. It may be followed only on
    // the UI thread and after gone was found false.
    CWorkerReport(CUpdateDlg* owner, std::shared_ptr<Shared> shared)
        : owner_(owner), shared_(std::move(shared)) {}

    HRESULT begin() override { return is_Gone() ? E_FAIL : S_OK; }
    // A progress bar that refuses a report only shows less; the download goes on all the same.
    void set_Range(long low, long high) override {
        post([low, high](IProgressEvents& sink) { (void)sink.add_Range(0, low, high, nullptr); });
    }
    void set_Pos(long percent) override {
        post([percent](IProgressEvents& sink) { (void)sink.set_Pos(0, percent); });
    }
    void reset() override {
        post([](IProgressEvents& sink) { sink.end_Range(0); });
    }
    // Reads the flag that run_Chosen, OnDestroy and the destructor set; E_ABORT is how their wish
    // to stop reaches the download.
    HRESULT is_Cancelled() override { return shared_->cancel ? E_ABORT : S_OK; }
    bool is_Gone() override { return shared_->gone; }
    // The end is told with the result, when the worker is done.
    void end() override {}

    void finish(HRESULT result) {
        CUpdateDlg* owner = owner_;
        std::shared_ptr<Shared> shared = shared_;
        // working falls on the worker thread right away, while running_ falls only when the posted
        // end() has run. The result is stored before end(), so it is in place once the panel is
        // idle again.
        shared->working = false;
        ui::UiDispatcher::instance().post([owner, shared, result] {
            if (shared->gone) return;
            owner->lastDownload_ = result;
            owner->progress_.end();
        });
    }

private:
    template <class Call>
    void post(Call call) {
        // The lambda takes copies instead of this, because the report may be destroyed with the
        // worker's function before the UI thread gets to the call.
        CUpdateDlg* owner = owner_;
        std::shared_ptr<Shared> shared = shared_;
        ui::UiDispatcher::instance().post([owner, shared, call] {
            if (!shared->gone) call(owner->progress_);
        });
    }

    CUpdateDlg* owner_;
    std::shared_ptr<Shared> shared_;
};

CUpdateDlg::CUpdateDlg(IUnknown* context) : CEditDlg(kUpdateTemplate, context, nullptr) {}

// The flags must be set before the join: without cancel the destructor would wait for the whole
// download, and without gone a queued report would reach a destroyed dialog.
CUpdateDlg::~CUpdateDlg() {
    shared_->gone = true;
    shared_->cancel = true;
    if (worker_.joinable()) worker_.join();
}

// An empty opener brings shell_Open back. The previous one is returned so that the caller can
// restore it.
CUpdateDlg::Opener CUpdateDlg::set_Opener(Opener open) {
    Opener old = std::move(opener());
    opener() = open ? std::move(open) : Opener(shell_Open);
    return old;
}

void* CUpdateDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IProgressEvents>) return static_cast<IProgressEvents*>(&progress_);
    return CEditDlg::query_Face(iid);
}

HRESULT CUpdateDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    info_.Reset();
    // Attach adds no reference, so the one from the query becomes info_'s own. If neither object
    // offers the interface, info_ stays null and update_Enabled turns the panel off.
    info_.Attach(static_cast<IUpdateInfo*>(query_ObjectOrOther(com::iid_of<IUpdateInfo>, object, other)));
    if (info_) show_Update(info_.Get());
    update_Enabled();
    return hr;
}

HRESULT CUpdateDlg::show_Update(IUpdateInfo* info) {
    if (!info) return E_INVALIDARG;
    ComPtr<IVersionInfo> installed, available;
    // The results of both calls are not tested: a version that stays null leaves its label blank,
    // and a missing offered version makes show_Page return E_INVALIDARG.
    info->get_LocalVersion(&installed);
    info->get_RemoteVersion(&available);
    set_VersionText(kInstalled, installed.Get());
    set_VersionText(kAvailable, available.Get());
    // The update object answers 0 (S_OK) when the offered version is the newer one.
    availableNewer_ = info->is_Current() == S_OK;
    // Must follow the assignment of availableNewer_, from which available_Colour() picks the
    // background.
    refresh_Labels();
    return show_Page(available.Get());
}

HRESULT CUpdateDlg::set_VersionText(int controlId, IVersionInfo* version) {
    if (!IsWindow()) return E_POINTER;
    ui::SetWindowText(GetDlgItem(controlId), version_Text(version).c_str());
    return S_OK;
}

wxColour CUpdateDlg::available_Colour() const {
    return availableNewer_ ? ui::info_Face() : wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
}

wxColour CUpdateDlg::installed_Colour() const {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_MENU);
}

void CUpdateDlg::refresh_Labels() {
    if (!IsWindow()) return;
    // During a download the labels keep the standard colours.
    const bool plain = running_ > 0;
    for (const auto& [id, colour] :
         {std::pair{kAvailable, available_Colour()}, {kInstalled, installed_Colour()}})
        if (wxWindow* label = ui::window_Of(GetDlgItem(id))) {
            // An invalid wxColour puts the control back to its default colour, which also undoes
            // the highlight of an earlier call.
            label->SetBackgroundColour(plain ? wxColour() : colour);
            // The information face needs its own text colour.
            label->SetForegroundColour(!plain && colour == ui::info_Face() ? ui::info_Text() : wxColour());
            label->Refresh();
        }
}

wxGauge* CUpdateDlg::progress() const {
    return IsWindow() ? ui::control_Of<wxGauge>(GetDlgItem(kProgress)) : nullptr;
}

void CUpdateDlg::enable_Panel(bool enable) {
    if (!IsWindow()) return;
    enable_Window(GetDlgItem(kMenuButton), enable);
    // The gauge is off in both cases; only set_Busy turns it on, after this call.
    enable_Window(GetDlgItem(kProgress), false);
    enable_Controls(enable, {kTitle, kInstalledCaption, kInstalled, kAvailableCaption, kAvailable, kDownload,
                             kOpenLocation, kBrowser, kRun, kOpenPage, 0});
}

void CUpdateDlg::update_Enabled() {
    // Needs S_OK exactly: S_FALSE is a success code too, but leaves the panel off.
    enable_Panel(info_ && info_->is_Beta() == S_OK);
}

void CUpdateDlg::set_Busy(bool begin) {
    // A count, not a flag, so each begin needs its end. After two begins and one end it is 1, and
    // the button still offers to cancel.
    running_ += begin ? 1 : -1;
    enable_Panel(running_ < 1);
    if (!IsWindow()) return;
    // enable_Panel(false) has just turned off the run button as well. It comes back on here
    // because during a download it is the way to cancel.
    if (running_ > 0) {
        enable_Window(GetDlgItem(kProgress), true);
        enable_Window(GetDlgItem(kRun), true);
    }
    ui::SetWindowText(GetDlgItem(kRun), load_String(running_ > 0 ? kCancelText : kRunText));
    refresh_Labels();
}

HRESULT CUpdateDlg::run_Chosen() {
    // The same button starts and cancels. Setting the flag while idle does no harm, since
    // download() clears it before a new worker starts.
    shared_->cancel = true;
    // A running download stops at its next report.
    if (running_ > 0) return S_OK;
    const auto checked = [this](int id) {
        auto* radio = IsWindow() ? ui::control_Of<wxRadioButton>(GetDlgItem(id)) : nullptr;
        return radio && radio->GetValue();
    };
    // S_FALSE remains when no choice is checked, or when there is no window to ask.
    HRESULT hr = S_FALSE;
    if (checked(kDownload)) hr = ask_Download();
    if (checked(kOpenLocation)) hr = open_AvailableLocation();
    if (checked(kOpenPage)) hr = open_AvailablePage();
    return hr;
}

HRESULT CUpdateDlg::ask_Download() {
    IGeneral* general = tavdlgx::general();
    if (!general) return E_FAIL;
    const char16_t* folder = general->get_FolderName(load_String(kFolderTitle), nullptr, hwnd());
    // No folder name means nothing was chosen, and the download is not begun.
    if (!folder || !*folder) return E_FAIL;
    return download(folder, info_.Get());
}

// Only starts the transfer: S_OK says that the worker runs, and its outcome arrives later in
// lastDownload_. Everything that can fail early is done before the shared flags and the busy state
// change, so an early return leaves nothing to undo.
HRESULT CUpdateDlg::download(const std::u16string& folder, IUpdateInfo* info) {
    if (!info || folder.empty()) return E_INVALIDARG;
    wxBusyCursor wait;
    std::u16string target = folder;
    // Adds a separator only where one is missing: "C:/Temp" and "C:/Temp/" lead to the same
    // target.
    if (target.back() != u'/' && target.back() != u'\\') target += u'/';
    target += file_Name(load_String(kProductText)) + u".exe";
    ComPtr<IVersionInfo> available;
    HRESULT hr = info->get_RemoteVersion(&available);
    if (FAILED(hr)) return hr;
    std::u16string location;
    if (FAILED(hr = version_Location(available.Get(), location))) return hr;
    // One download at a time: the last one may still be closing its file.
    if (shared_->working) return E_PENDING;
    // A finished thread stays joinable until it is joined. As working is already false, it has
    // left download_File and the wait is short.
    if (worker_.joinable()) worker_.join();
    shared_->cancel = false;
    // Must be set before the thread starts, because finish() clears it there. Set afterwards, a
    // very short download could leave it true and block every later one with E_PENDING.
    shared_->working = true;
    progress_.begin(nullptr);
    // The address and the target are captured as copies, because this method returns while the
    // worker still uses them. The report is shared and lives as long as the thread's function.
    worker_ = std::jthread([report = std::make_shared<CWorkerReport>(this, shared_), location, target] {
        report->finish(tavdlgx::download_File(location, target, *report));
    });
    return S_OK;
}

HRESULT CUpdateDlg::open_Location(IVersionInfo* version) {
    std::u16string location;
    HRESULT hr = version_Location(version, location);
    if (FAILED(hr)) return hr == E_NOINTERFACE ? E_INVALIDARG : hr;
    // A local installer would be run by its opener: only web and FTP addresses are opened.
    if (!is_WebAddress(location)) return E_ACCESSDENIED;
    return opener()(location, hwnd());
}

HRESULT CUpdateDlg::open_AvailableLocation() {
    if (!info_) return E_POINTER;
    ComPtr<IVersionInfo> available;
    const HRESULT hr = info_->get_RemoteVersion(&available);
    return FAILED(hr) ? hr : open_Location(available.Get());
}

HRESULT CUpdateDlg::open_Page(IVersionInfo* version) {
    if (!version) return E_INVALIDARG;
    std::u16string page;
    const HRESULT hr = version_Page(version, page);
    if (FAILED(hr)) return hr;
    // The address comes from the update object, so any other scheme, such as a file path, is
    // refused before the opener sees it.
    if (!is_WebAddress(page)) return E_ACCESSDENIED;
    return opener()(page, hwnd());
}

HRESULT CUpdateDlg::open_AvailablePage() {
    if (!info_) return E_POINTER;
    ComPtr<IVersionInfo> available;
    const HRESULT hr = info_->get_RemoteVersion(&available);
    return FAILED(hr) ? hr : open_Page(available.Get());
}

HRESULT CUpdateDlg::navigate(const std::u16string& url) {
    // Without a browser the call still succeeds and the page is simply not shown.
    if (browser_) browser_->navigate(url);
    return S_OK;
}

HRESULT CUpdateDlg::show_Page(IVersionInfo* version) {
    if (!version) return E_INVALIDARG;
    std::u16string page;
    const HRESULT hr = version_Page(version, page);
    return FAILED(hr) ? hr : navigate(page);
}

void CUpdateDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // When no browser can be created, an empty panel takes its place, so the control exists for
    // the layout. browser_ is then null, which navigate() allows for.
    builder.custom(kBrowser, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        browser_ = ui::create_WebBrowser(parent, wxId);
        if (browser_ && browser_->window()) return browser_->window();
        browser_.reset();
        return new wxPanel(parent, wxId);
    });
}

bool CUpdateDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    emphasize_Labels(hwnd(), {kTitle, 0});
    // The button is measured with its text: the panes take each control's size when they are applied.
    ui::SetWindowText(GetDlgItem(kRun), load_String(kRunText));
    using ui::item;
    ui::apply_Panes(wx(),
                    ui::vpane(4) << (ui::hpane(5) << item(kTitle, ui::grow_h) << item(kMenuButton, ui::top))
                                 << (ui::hpane(5) << item(kInstalledCaption) << item(kInstalled, ui::grow_h))
                                 << (ui::hpane(5) << item(kAvailableCaption) << item(kAvailable, ui::grow_h))
                                 << item(kDownload) << item(kOpenLocation) << item(kOpenPage)
                                 << (ui::hpane(5) << item(kRun) << item(kProgress, ui::grow_h | ui::centre))
                                 << item(kBrowser, ui::grow),
                    5);
    // Checks one choice from the start, so the run button has something to do.
    if (auto* radio = ui::control_Of<wxRadioButton>(GetDlgItem(kDownload))) radio->SetValue(true);
    commands().on(kRun, [this] { run_Chosen(); });
    commands().on(kMenuButton, [] {});
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    refresh_Labels();
    OnInit({});
    // Comes last, so that the state of the controls follows the update object, or its absence,
    // once they are all set up.
    update_Enabled();
    return true;
}

void CUpdateDlg::OnDestroy() {
    // A running download stops at its next report; later reports find the window gone.
    shared_->cancel = true;
    shared_->gone = true;
    browser_.reset();
    CEditDlg::OnDestroy();
}

// The start and the end of a progress move the count in set_Busy, so they must come in pairs.
HRESULT CUpdateDlg::CProgressFace::begin(const char16_t*) {
    owner_->set_Busy(true);
    return S_OK;
}

HRESULT CUpdateDlg::CProgressFace::end() {
    owner_->set_Busy(false);
    return S_OK;
}

HRESULT CUpdateDlg::CProgressFace::add_Range(LONG, LONG low, LONG high, const char16_t*) {
    // The gauge counts from zero, so only the width of the range matters: 10 to 110 gives 100. An
    // empty or reversed range becomes 1, which keeps the gauge's range above zero.
    if (wxGauge* gauge = owner_->progress()) gauge->SetRange(std::max<LONG>(1, high - low));
    return S_OK;
}

HRESULT CUpdateDlg::CProgressFace::end_Range(LONG) {
    if (wxGauge* gauge = owner_->progress()) gauge->SetValue(0);
    return S_OK;
}

HRESULT CUpdateDlg::CProgressFace::set_Pos(LONG, LONG position) {
    // A position outside the gauge is pulled to its nearest end: with a range of 100, 150 shows as
    // 100 and -5 as 0.
    if (wxGauge* gauge = owner_->progress()) gauge->SetValue(std::clamp<int>(position, 0, gauge->GetRange()));
    return S_OK;
}

HRESULT CUpdateDlg::CProgressFace::is_Canceled() {
    // The same flag the worker reads, so a caller that reports through this interface learns of a
    // cancel too.
    return owner_->shared_->cancel ? E_ABORT : S_OK;
}

// The update panel: the installed and the offered version side by side, the offered one on the info colour
// when it is newer, its page in a browser, and three ways to fetch it: download the installer into a chosen
// folder (with progress, the button cancels), open its download location, or open its page. Downloaded files
// are only stored, never run.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IProgressEvents.h"
#include "model/IUpdateInfo.h"
#include "model/IVersionInfo.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/widgets/WebBrowser.h"

class wxGauge;

inline constexpr UINT kUpdateTemplate = 8917;

class CUpdateDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kTitle = 8721, kInstalledCaption = 8545, kInstalled = 8543,
                         kAvailableCaption = 8526, kAvailable = 8523, kDownload = 8327, kOpenLocation = 8328,
                         kOpenPage = 8329, kRun = 8720, kBrowser = 8454, kProgress = 8590;
    // Library texts: the cancel button, the product name (the installer's file name), the folder
    // dialog's title and the run button.
    static constexpr UINT kCancelText = 2, kProductText = 4096, kFolderTitle = 4365, kRunText = 8720;

    explicit CUpdateDlg(IUnknown* context);
    // A running download is stopped and waited for.
    ~CUpdateDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CUpdateDlg"; }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    HRESULT show_Update(IUpdateInfo* info);
    HRESULT set_VersionText(int controlId, IVersionInfo* version);
    void enable_Panel(bool enable);
    void update_Enabled();
    // Starts the download of the offered installer into the folder; the download goes on in the
    // background. E_NOINTERFACE when the offered version has no download location.
    HRESULT download(const std::u16string& folder, IUpdateInfo* info);
    HRESULT ask_Download();
    HRESULT open_Location(IVersionInfo* version);
    HRESULT open_AvailableLocation();
    HRESULT open_Page(IVersionInfo* version);
    HRESULT open_AvailablePage();
    HRESULT navigate(const std::u16string& url);
    HRESULT show_Page(IVersionInfo* version);
    void set_Busy(bool begin);
    // The button: cancels a running download, else runs the checked way.
    HRESULT run_Chosen();

    // The background colours of the version labels while no download runs.
    wxColour available_Colour() const;
    wxColour installed_Colour() const;
    bool is_Downloading() const { return running_ > 0; }
    // The result of the last download that ended (S_FALSE before one ended).
    HRESULT last_Download() const { return lastDownload_; }
    ui::WebBrowser* browser() const { return browser_.get(); }

    // How the panel opens locations and pages (the desktop's "open"); tests record them instead.
    using Opener = std::function<HRESULT(const std::u16string& address, HWND owner)>;
    static Opener set_Opener(Opener opener);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // The progress of a download as its worker reports it, on the UI thread.
    class CProgressFace final : public com::MemberFace<IProgressEvents> {
    public:
        explicit CProgressFace(CUpdateDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT begin(const char16_t*) override;
        HRESULT end() override;
        HRESULT set_Action(const char16_t*) override { return S_OK; }
        HRESULT set_Message(const char16_t*) override { return S_OK; }
        HRESULT add_Range(LONG part, LONG low, LONG high, const char16_t*) override;
        HRESULT end_Range(LONG part) override;
        HRESULT set_Pos(LONG part, LONG position) override;
        HRESULT is_Canceled() override;

    private:
        CUpdateDlg* owner_;
    };
    // What the worker and the panel share: the cancel flag and whether the panel's window has gone.
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<bool> gone{false};
        std::atomic<bool> working{false};
    };
    class CWorkerReport;

    void refresh_Labels();
    wxGauge* progress() const;

    ComPtr<IUpdateInfo> info_;
    bool availableNewer_ = false;
    int running_ = 0;
    HRESULT lastDownload_ = S_FALSE;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::jthread worker_;
    std::unique_ptr<ui::WebBrowser> browser_;
    CProgressFace progress_{this};
};

// The addresses the panel opens: web and FTP addresses only, never a local file (the installer would run).
bool is_WebAddress(const std::u16string& address);

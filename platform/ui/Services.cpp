// The table of GUI services that libraries without a GUI load by name.
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/utils.h>

#include <chrono>

#include "platform/text/text.h"
#include "platform/ui/App.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/StatusFrame.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/dragdrop/ClipboardAdapter.h"
#include "platform/ui/services.h"
#include "platform/win/dropfiles.h"
#include "platform/win/url.h"

namespace ui {

namespace {

// Puts the toolkit's dialogs, clipboard and help behind one interface. Most calls run a lambda on
// the UI thread through UiDispatcher::send, which hands back an optional; value_or turns a missing
// result into the call's negative answer. The lambdas capture the arguments by reference, which
// holds only because send waits for them to finish.
class CGuiServices : public IGuiServices {
public:
    bool start() override { return ui::start(); }
    bool is_UiThread() override { return ui::is_UiThread(); }
    void post(std::function<void()> task) override { UiDispatcher::instance().post(std::move(task)); }
    void send(std::function<void()> task) override { UiDispatcher::instance().send(task); }
    // Keeps the GUI alive during a long task on the UI thread; on another thread it does nothing,
    // which also keeps lastYield_ to a single thread without a lock.
    void pump() override {
        if (!ui::is_UiThread()) return;
        // Dispatcher tasks are drained before the time check, so they run on each pump even when
        // the yield below is skipped.
        UiDispatcher::instance().drain();
        // Long tasks pump after every record they read; the toolkit's idle pass over every window would then
        // cost more than the task. Queued events are handled at once, the display's at most every few
        // milliseconds.
        const auto now = std::chrono::steady_clock::now();
        // After a yield at 100 ms, a pump at 110 ms with nothing pending returns here, and one at
        // 120 ms yields again. A pending wx event skips the wait.
        if (!wxTheApp->HasPendingEvents() && now - lastYield_ < kPumpInterval) return;
        // The time is stored before yielding, so a handler that pumps from inside the yield is
        // measured against this one. The true passed to Yield makes such a nested call return
        // quietly instead of asserting.
        lastYield_ = now;
        wxTheApp->Yield(true);
    }

    // The view is made directly instead of being sent across threads, so a caller on another
    // thread gets null and must check for it. The caller owns the result.
    std::unique_ptr<IStatusView> new_StatusView(IStatusEvents* events, HMODULE module) override {
        if (!ui::is_UiThread()) return nullptr;
        return std::make_unique<CStatusView>(events, module);
    }

    bool ask_YesNo(std::u16string_view question, std::u16string_view caption) override {
        return UiDispatcher::instance().send([&] { return show_YesNo(question, caption); }).value_or(false);
    }
    // The fallback is cancel, so a question that could not be asked is not taken for a yes or a
    // no.
    Answer ask_YesNoCancel(std::u16string_view question, std::u16string_view caption, HWND owner) override {
        return UiDispatcher::instance()
            .send([&] { return show_YesNoCancel(question, caption, owner); })
            .value_or(Answer::cancel);
    }
    void show_Information(std::u16string_view text, std::u16string_view caption, HWND owner) override {
        UiDispatcher::instance().send([&] {
            ui::show_Information(text, caption, owner);
            return true;
        });
    }
    void show_Warning(std::u16string_view text, std::u16string_view caption, HWND owner) override {
        UiDispatcher::instance().send(
            [&] { return ui::MessageBoxW(owner, text, caption, MB_OK | MB_ICONWARNING); });
    }
    // send wraps the dialog's own optional in a second one; value_or flattens them, so a cancelled
    // dialog and one that never ran both give nullopt.
    std::optional<std::u16string> ask_FileName(const FileDialogRequest& request) override {
        return UiDispatcher::instance().send([&] { return show_FileDialog(request); }).value_or(std::nullopt);
    }
    std::optional<std::u16string> ask_FolderName(std::u16string_view title, std::u16string_view initial,
                                                 HWND owner) override {
        return UiDispatcher::instance()
            .send([&] { return show_FolderDialog(title, initial, owner); })
            .value_or(std::nullopt);
    }
    std::optional<std::size_t> ask_Choice(std::u16string_view title, std::u16string_view prompt,
                                          const std::vector<std::u16string>& items, std::size_t initial,
                                          HWND owner) override {
        // The empty list is tested first, so the toolkit is not started for a question without
        // choices.
        if (items.empty() || !start()) return std::nullopt;
        return UiDispatcher::instance()
            .send([&] { return show_ChoiceDialog(title, prompt, items, initial, owner); })
            .value_or(std::nullopt);
    }
    // The dialog writes its result straight into the caller's record, and only when it ends with
    // OK.
    bool ask_PrintSetup(PrintSetupRequest& request) override {
        return UiDispatcher::instance().send([&] { return show_PrintSetupDialog(request); }).value_or(false);
    }
    // Copies a picture to the clipboard, asking the callback for one row at a time. The callback
    // runs on the UI thread, whichever thread called, and each row must hold at least 4 * width
    // bytes.
    bool copy_Bitmap(int width, int height, const std::function<const BYTE*(int y)>& line) override {
        if (width < 1 || height < 1 || !start()) return false;
        return UiDispatcher::instance()
            .send([&] {
                // The false leaves the pixels uninitialised, which is fine because the loop writes
                // all of them before the image is used.
                wxImage image(width, height, false);
                unsigned char* rgb = image.GetData();
                for (int y = 0; y < height; ++y) {
                    const BYTE* row = line(y);
                    // A null row gives up before the clipboard is opened, so its old contents
                    // stay.
                    if (!row) return false;
                    // Device rows run from the bottom; the image's from the top.
                    unsigned char* out = rgb + std::size_t(height - 1 - y) * width * 3;
                    for (int x = 0; x < width; ++x) {
                        // Source pixels are four bytes in the order blue, green, red and one
                        // ignored; the image wants three as red, green, blue. Bytes 10, 20, 30, 0
                        // become 30, 20, 10.
                        out[3 * x] = row[4 * x + 2];
                        out[3 * x + 1] = row[4 * x + 1];
                        out[3 * x + 2] = row[4 * x];
                    }
                }
                // GTK hands bitmaps to other programs as PNG.
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                // The locker opens the clipboard and closes it again on every return; it tests
                // false when opening failed.
                wxClipboardLocker locker;
                if (!locker) return false;
                return wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
            })
            .value_or(false);
    }
    bool copy_Files(const std::vector<std::u16string>& paths) override {
        if (paths.empty() || !start()) return false;
        return UiDispatcher::instance()
            .send([&] {
                wxClipboardLocker locker;
                if (!locker) return false;
                // The clipboard owns the data once it takes it.
                auto* both = new wxDataObjectComposite;
                add_FileList(*both, paths);
                return wxTheClipboard->SetData(both);
            })
            .value_or(false);
    }
    // An unopened clipboard, a missing format and a list without paths all give nullopt, so a
    // returned vector has at least one path.
    std::optional<std::vector<std::u16string>> paste_Files() override {
        if (!start()) return std::nullopt;
        return UiDispatcher::instance()
            .send([&]() -> std::optional<std::vector<std::u16string>> {
                wxClipboardLocker locker;
                if (!locker || !wxTheClipboard->IsSupported(wxDataFormat("text/uri-list")))
                    return std::nullopt;
                wxCustomDataObject list{wxDataFormat("text/uri-list")};
                if (!wxTheClipboard->GetData(list)) return std::nullopt;
                // The data is raw bytes with no promised terminating zero, so the view takes its
                // length from GetSize.
                std::vector<std::u16string> paths = win::parse_UriList(
                    std::string_view(static_cast<const char*>(list.GetData()), list.GetSize()));
                if (paths.empty()) return std::nullopt;
                return paths;
            })
            .value_or(std::nullopt);
    }
    HRESULT set_Clipboard(IDataObject* data) override {
        if (!start()) return E_FAIL;
        return UiDispatcher::instance().send([&] { return ui::set_Clipboard(data); }).value_or(E_FAIL);
    }
    HRESULT get_Clipboard(IDataObject** out) override {
        // The out pointer is checked and cleared before the start, so a caller whose start fails
        // finds null there and not an old value.
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!start()) return E_FAIL;
        return ui::get_Clipboard(out);
    }
    bool show_Help(std::u16string_view book, std::u16string_view topic) override {
        if (!start()) return false;
        return UiDispatcher::instance().send([&] { return show_HelpBook(book, topic); }).value_or(false);
    }
    bool search_Help(std::u16string_view book, std::u16string_view query) override {
        if (!start()) return false;
        return UiDispatcher::instance().send([&] { return search_HelpBook(book, query); }).value_or(false);
    }
    // True means only that the splash was queued: SplashFrame::show may still decline it, for
    // instance while a message box is up or when the pixel count is not width * height.
    bool show_Splash(SplashRequest request) override {
        if (request.width < 1 || request.height < 1 || !start()) return false;
        // Sharing the request lets the task be copied without copying the picture, which is moved
        // into the frame when the task runs.
        auto shared = std::make_shared<SplashRequest>(std::move(request));
        UiDispatcher::instance().post([shared] { SplashFrame::show(std::move(*shared)); });
        return true;
    }
    // wx counts nested busy cursors, so each true needs its own false: true, true, false still
    // shows the busy cursor. The wxIsBusy test ignores a false too many.
    void set_BusyCursor(bool busy) override {
        UiDispatcher::instance().send([busy] {
            if (busy) {
                wxBeginBusyCursor();
            } else if (wxIsBusy()) {
                wxEndBusyCursor();
            }
        });
    }

private:
    static constexpr std::chrono::milliseconds kPumpInterval{20};
    std::chrono::steady_clock::time_point lastYield_{};
};

}  // namespace

}  // namespace ui

// C linkage keeps the exported name unmangled, so it can be looked up by name. The one instance is
// built at the first call and shared by all callers, who must not delete it.
extern "C" TAV_EXPORT ui::IGuiServices* TavGetGuiServices() {
    static ui::CGuiServices services;
    return &services;
}

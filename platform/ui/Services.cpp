// The table of GUI services that libraries without a GUI load by name.
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/utils.h>

#include "platform/ui/App.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/StatusFrame.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/services.h"

namespace ui {

namespace {

class CGuiServices : public IGuiServices {
public:
    bool start() override { return ui::start(); }
    bool is_UiThread() override { return ui::is_UiThread(); }
    void post(std::function<void()> task) override { UiDispatcher::instance().post(std::move(task)); }
    void send(std::function<void()> task) override { UiDispatcher::instance().send(task); }
    void pump() override {
        if (!ui::is_UiThread()) return;
        UiDispatcher::instance().drain();
        wxTheApp->Yield(true);
    }

    std::unique_ptr<IStatusView> new_StatusView(IStatusEvents* events, HMODULE module) override {
        if (!ui::is_UiThread()) return nullptr;
        return std::make_unique<CStatusView>(events, module);
    }

    bool ask_YesNo(std::u16string_view question, std::u16string_view caption) override {
        return UiDispatcher::instance().send([&] { return show_YesNo(question, caption); }).value_or(false);
    }
    void show_Information(std::u16string_view text, std::u16string_view caption, HWND) override {
        UiDispatcher::instance().send([&] {
            ui::show_Information(text, caption);
            return true;
        });
    }
    std::optional<std::u16string> ask_FileName(const FileDialogRequest& request) override {
        return UiDispatcher::instance().send([&] { return show_FileDialog(request); }).value_or(std::nullopt);
    }
    std::optional<std::u16string> ask_FolderName(std::u16string_view title, std::u16string_view initial,
                                                 HWND) override {
        return UiDispatcher::instance()
            .send([&] { return show_FolderDialog(title, initial); })
            .value_or(std::nullopt);
    }
    bool ask_PrintSetup(PrintSetupRequest& request) override {
        return UiDispatcher::instance().send([&] { return show_PrintSetupDialog(request); }).value_or(false);
    }
    bool copy_Bitmap(int width, int height, const std::function<const BYTE*(int y)>& line) override {
        if (width < 1 || height < 1 || !start()) return false;
        return UiDispatcher::instance()
            .send([&] {
                wxImage image(width, height, false);
                unsigned char* rgb = image.GetData();
                for (int y = 0; y < height; ++y) {
                    const BYTE* row = line(y);
                    if (!row) return false;
                    // Device rows run from the bottom; the image's from the top.
                    unsigned char* out = rgb + std::size_t(height - 1 - y) * width * 3;
                    for (int x = 0; x < width; ++x) {
                        out[3 * x] = row[4 * x + 2];
                        out[3 * x + 1] = row[4 * x + 1];
                        out[3 * x + 2] = row[4 * x];
                    }
                }
                // GTK hands bitmaps to other programs as PNG.
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
                wxClipboardLocker locker;
                if (!locker) return false;
                return wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
            })
            .value_or(false);
    }
    bool show_Help(std::u16string_view book, std::u16string_view topic) override {
        if (!start()) return false;
        return UiDispatcher::instance().send([&] { return show_HelpBook(book, topic); }).value_or(false);
    }
    bool search_Help(std::u16string_view book, std::u16string_view query) override {
        if (!start()) return false;
        return UiDispatcher::instance().send([&] { return search_HelpBook(book, query); }).value_or(false);
    }
    void set_BusyCursor(bool busy) override {
        UiDispatcher::instance().send([busy] {
            if (busy) {
                wxBeginBusyCursor();
            } else if (wxIsBusy()) {
                wxEndBusyCursor();
            }
        });
    }
};

}  // namespace

}  // namespace ui

extern "C" TAV_EXPORT ui::IGuiServices* TavGetGuiServices() {
    static ui::CGuiServices services;
    return &services;
}

// What libraries without a GUI reach of the GUI layer: the UI thread, the status window and the standard
// dialogs. The layer is a library of its own (libtavplatform_ui); a library that must not link wxWidgets
// loads it by name and asks TavGetGuiServices for this table. No wx types here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/dataobject.h"
#include "platform/ui/StatusView.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

namespace ui {

// A file dialog as the caller wants it.
struct FileDialogRequest {
    bool open = true;      // open (the file must exist) or save (asks before overwriting)
    std::u16string title;  // empty: the toolkit's default
    // Pairs of a description and its patterns ("Text (*.txt)", "*.txt;*.log").
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    std::u16string initialFile;  // a path or a name; may be empty
    HWND owner = nullptr;
};

// The print setup dialog as the caller fills it; the user's choices come back in it.
struct PrintSetupRequest {
    std::vector<std::u16string> printers;
    int printer = 0;
    std::vector<std::u16string> papers;
    int paper = 0;
    bool landscape = false;
    int copies = 1;
    HWND owner = nullptr;
};

// A splash picture: a top-most window without frame that shows the picture centred on the screen for a time
// and then closes itself.
struct SplashRequest {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // top-down rows of 0x00RRGGBB
    std::u16string title;
    unsigned displayMs = 0;
    // Counts the display time from the first paint at the picture's size; else from the window's creation.
    bool timeFromFirstPaint = true;
    // Draws over a copy of the picture before it is shown, at each paint (on the UI thread); may be empty.
    std::function<void(int width, int height, std::uint32_t* pixels)> overpaint;
    // The window's shape in picture pixels: everything outside these rectangles is cut away. None: the
    // whole picture shows.
    std::optional<std::vector<RECT>> shape;
    // A press anywhere on the picture drags the window.
    bool draggable = false;
    // After the window has closed (on the UI thread); may be empty.
    std::function<void()> closed;
};

// The answers of a Yes/No/Cancel question.
enum class Answer { yes, no, cancel };

class IGuiServices {
public:
    // Starts the toolkit once per process: in the program's own UI thread when the program runs one, else in
    // a UI thread of the layer. False when there is no display.
    virtual bool start() = 0;
    virtual bool is_UiThread() = 0;
    // Runs the task on the UI thread later; tasks run in the order given (posted and sent alike).
    virtual void post(std::function<void()> task) = 0;
    // Runs the task on the UI thread and waits for it (at once when called there).
    virtual void send(std::function<void()> task) = 0;
    // On the UI thread: handles the events that are waiting (so a busy UI-thread caller stays responsive).
    virtual void pump() = 0;

    // A new status window (on the UI thread); null when it cannot be made. Its priority icons are the icon
    // resources 103 (idle), 101 (normal) and 104 (high) of `module`.
    virtual std::unique_ptr<IStatusView> new_StatusView(IStatusEvents* events, HMODULE module) = 0;

    // Modal standard dialogs, from any thread; they run on the UI thread.
    virtual bool ask_YesNo(std::u16string_view question, std::u16string_view caption) = 0;
    // An information box with an OK button over the owner (or the active window).
    virtual void show_Information(std::u16string_view text, std::u16string_view caption, HWND owner) = 0;
    // A warning box with an OK button over the owner (or the active window), from any thread.
    virtual void show_Warning(std::u16string_view text, std::u16string_view caption, HWND owner) = 0;
    // The chosen path; nullopt when cancelled.
    virtual std::optional<std::u16string> ask_FileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::u16string> ask_FolderName(std::u16string_view title,
                                                         std::u16string_view initial, HWND owner) = 0;
    // Shows or hides the busy cursor over every window of the process.
    virtual void set_BusyCursor(bool busy) = 0;
    // The print setup dialog; false when cancelled.
    virtual bool ask_PrintSetup(PrintSetupRequest& request) = 0;
    // Puts a bitmap on the clipboard, read a line at a time: line(y) gives row y of a device-order image (row
    // 0 the bottom row; blue, green, red and a fourth byte per pixel). False when the clipboard did not take
    // it or there is no display.
    virtual bool copy_Bitmap(int width, int height, const std::function<const BYTE*(int y)>& line) = 0;
    // Offers the files on the clipboard for copying: as text/uri-list and as x-special/gnome-copied-files
    // ("copy" first). False when the clipboard did not take them or there is no display.
    virtual bool copy_Files(const std::vector<std::u16string>& paths) = 0;
    // The local files on the clipboard (file URLs of its text/uri-list, checked as outside data), in order;
    // nullopt when the clipboard cannot be read or offers no file list.
    virtual std::optional<std::vector<std::u16string>> paste_Files() = 0;
    // The data object on the desktop clipboard and as the process's OLE clipboard (see
    // dragdrop/ClipboardAdapter.h); null empties both. E_FAIL when the clipboard takes nothing or there is
    // no display.
    virtual HRESULT set_Clipboard(IDataObject* data) = 0;
    // A data object over the desktop clipboard; E_FAIL when there is no display.
    virtual HRESULT get_Clipboard(IDataObject** out) = 0;
    // The help viewer (see HelpViewer.h), on the UI thread: a book at a topic or its start page (empty
    // topic), or a search for words separated by ';'. False when the book cannot be read or there is no
    // display.
    virtual bool show_Help(std::u16string_view book, std::u16string_view topic) = 0;
    virtual bool search_Help(std::u16string_view book, std::u16string_view query) = 0;
    // A Yes/No/Cancel question with a question icon over the owner (or the active window), from any thread;
    // cancel when there is no display.
    virtual Answer ask_YesNoCancel(std::u16string_view question, std::u16string_view caption, HWND owner) = 0;
    // Shows a splash window from any thread and returns at once: the window lives on the UI thread. False
    // when there is no display or the picture is empty.
    virtual bool show_Splash(SplashRequest request) = 0;
    // A list to choose one item from, over the owner (or the active window), from any thread; the chosen
    // index, nullopt when cancelled, when the list is empty or there is no display.
    virtual std::optional<std::size_t> ask_Choice(std::u16string_view title, std::u16string_view prompt,
                                                  const std::vector<std::u16string>& items,
                                                  std::size_t initial, HWND owner) = 0;

protected:
    ~IGuiServices() = default;
};

}  // namespace ui

// The layer's services; never null (start() tells whether a display is there).
extern "C" TAV_EXPORT ui::IGuiServices* TavGetGuiServices();
// The entry's name for dlsym.
inline constexpr const char* TAV_GUI_SERVICES_ENTRY = "TavGetGuiServices";

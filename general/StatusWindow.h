// The status window behind IStatus: its items, their layout and the commands that change them.
//
// The creator (any thread) looks items up, stores the values they show and hands commands to the window's
// thread: "sent" commands run before the call returns, "posted" ones later in order. The window's thread
// (the UI thread, or the creator itself without a display) creates, places and removes items and shows
// values.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "general/GrowingTextStream.h"
#include "platform/ui/StatusView.h"
#include "platform/win/types.h"

namespace general {

// Where a status window lives: the thread that runs its commands and the view that shows it.
class IStatusHost {
public:
    virtual ~IStatusHost() = default;
    // Runs the task on the window's thread and waits for it.
    virtual void send(std::function<void()> task) = 0;
    // Runs the task on the window's thread later, in order with other posted and sent tasks.
    virtual void post(std::function<void()> task) = 0;
    // The view of a new window (on the window's thread); null without a display.
    virtual std::unique_ptr<ui::IStatusView> new_View(ui::IStatusEvents* events) = 0;
};

enum class StatusItemKind { Header, Progress, MessageList };

struct CStatusItem {
    static constexpr int NONE = 0;

    int id = 0;
    StatusItemKind kind = StatusItemKind::Header;
    int width = 0, height = 0, x = 0, y = 0;
    int controls[3] = {NONE, NONE,
                       NONE};  // header: two lines; progress: caption, bar, percentage; list: caption, list
    // Header.
    std::u16string texts[2];
    // Progress.
    std::u16string caption;
    int lower = 0, upper = 100, position = 0, range = 100;
    // Message list: lines not yet shown, and the lines shown (at most 16).
    std::unique_ptr<CGrowingTextStream> pending;
    std::vector<std::u16string> lines;
};

class CStatusWindow final : private ui::IStatusEvents {
public:
    static constexpr int MAX_LINES = 16;
    static constexpr int FIRST_HEADER_ID = 8191;

    // Commands of the window thread.
    enum Command {
        CMD_CLOSE = 1,
        CMD_REMOVE = 2,
        CMD_HEADER = 3,
        CMD_SHOW_TEXTS = 4,
        CMD_ADD_PROGRESS = 5,
        CMD_SHOW_CAPTION = 6,
        CMD_RESET = 7,
        CMD_SHOW_POSITION = 8,
        CMD_STEP = 9,
        CMD_ADD_LIST = 10,
        CMD_MOVE_LINES = 11,
    };

    // Opens the window: the view is made on the window's thread, then the header is added.
    explicit CStatusWindow(std::unique_ptr<IStatusHost> host);
    ~CStatusWindow();
    CStatusWindow(const CStatusWindow&) = delete;
    CStatusWindow& operator=(const CStatusWindow&) = delete;

    // The creator's operations (IStatus without release).
    int is_Canceled() const { return cancelled_.load() ? 1 : 0; }
    int set_Texts(LPCWSTR line1, LPCWSTR line2);
    int add_Progress(int id, int lower, int upper, LPCWSTR caption);
    int remove_Item(int id, StatusItemKind kind);
    int set_Range(int id, int lower, int upper);
    int set_Position(int id, int position);
    int step_Position(int id);
    int add_MessageList(int id);
    int add_Message(int id, LPCWSTR line);
    int set_Title(LPCWSTR text);

    // State as the window shows it, for the creator and for tests.
    struct Snapshot {
        std::u16string title;
        int width = 0, clientHeight = 0, lineA = 0, lineH = 0;
        int headerId = 0;
        bool hasView = false;
        struct Item {
            int id;
            StatusItemKind kind;
            int width, height, x, y;
            std::u16string texts[2];
            std::u16string caption;
            int lower, upper, position, range;
            std::vector<std::u16string> lines;
        };
        std::vector<Item> items;
    };
    Snapshot get_Snapshot() const;

private:
    void on_Cancel() override;

    // Commands handed to the window's thread.
    void send(int command, int id);
    void post(int command, int id);
    void run(int command, int id);

    // Window-thread work.
    void open_View();
    void close_View();
    void add_Item(std::unique_ptr<CStatusItem> item);
    void remove(int id);
    std::unique_ptr<CStatusItem> make_Header(int id);
    std::unique_ptr<CStatusItem> make_Progress(int id);
    std::unique_ptr<CStatusItem> make_MessageList(int id);
    void show_Texts(CStatusItem& item);
    void show_Caption(CStatusItem& item);
    void reset(CStatusItem& item);
    void show_Position(CStatusItem& item);
    void move_Lines(CStatusItem& item);
    int create(ui::StatusControl control, ui::StatusFont font, int x, int y, int w, int h,
               std::u16string_view text);
    void resize(bool centre);

    // Creator-side lookup by halving search; call with the mutex held.
    CStatusItem* find(int id) const;
    CStatusItem* find(int id, StatusItemKind kind) const;

    std::unique_ptr<IStatusHost> host_;
    std::unique_ptr<ui::IStatusView> view_;
    mutable std::mutex mutex_;                         // the items and the values they show
    std::vector<std::unique_ptr<CStatusItem>> items_;  // sorted by id
    std::u16string title_ = u"Test";
    int width_ = 0, clientHeight_ = 0;
    int lineA_ = 0, lineH_ = 0;
    int headerId_ = 0;
    std::atomic<bool> cancelled_{false};
};

}  // namespace general

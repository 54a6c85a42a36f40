/*
 * Keeps the state of a status window as a stack of items and mirrors it into a view when there is
 * one. The creator's methods check or change items under mutex_, release it, and hand the host a
 * command with an item id. The host calls run, in the UI thread or at once, and run takes the same
 * mutex_ to add, remove and redraw items. A sent command has normally finished when the caller
 * goes on, while a posted one may still be waiting; so commands carry an id and look the item up
 * again.
 */
#include "general/StatusWindow.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace general {

namespace {

// Created at the first call, so no logger is requested while the library's statics are being
// initialised.
const tavlog::LoggerPtr& logger() {
    static tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.general");
    return logger;
}

// Line heights without a display, so that the layout keeps its proportions.
constexpr int HEADLESS_LINE = 16;

// A control's place in the client area, in the view's units.
struct Rect {
    int x, y, width, height;
};

// Where the controls of an item stand, from the item's place and the line heights A and H.
int layout(const CStatusItem& item, int W, int A, int H, Rect (&out)[3]) {
    // With A = H = 16 and W = 240, a progress item at x 16 gets a caption 208 wide, and below it a
    // bar of 160 and a percent text of 48, which together fill the same 208. The return value is
    // the number of entries of out that were filled.
    int x = item.x, y = item.y;
    switch (item.kind) {
        case StatusItemKind::Header:
            out[0] = {x, y + H / 6, W - 2 * H, A + A / 3};
            out[1] = {x, y + H / 6 + A + A / 3, W - 2 * H, H + H / 3};
            return 2;
        case StatusItemKind::Progress:
            out[0] = {x, y + H / 3, W - 2 * H, H};
            out[1] = {x, y + H / 3 + H, W - 5 * H, H};
            out[2] = {x + W - 5 * H, y + H / 3 + H, 3 * H, H};
            return 3;
        case StatusItemKind::MessageList:
            out[0] = {x, y + H / 6, W - 2 * H, H};
            out[1] = {x, y + H / 6 + H, W - 2 * H, 5 * H};
            return 2;
    }
    return 0;
}

}  // namespace

// The view must be open first: its line heights give the header its size. No item exists yet at
// this point, so the header normally gets FIRST_HEADER_ID.
CStatusWindow::CStatusWindow(std::unique_ptr<IStatusHost> host) : host_(std::move(host)) {
    host_->send([this] { open_View(); });
    {
        std::lock_guard lock(mutex_);
        headerId_ = items_.empty() ? FIRST_HEADER_ID : items_.back()->id + 1;
    }
    send(CMD_HEADER, headerId_);
}

CStatusWindow::~CStatusWindow() {
    // Sent, not posted: every command posted before it has run when it returns.
    send(CMD_CLOSE, 0);
    // The UI thread has ended (the process is ending): its window must not be touched from here.
    std::lock_guard lock(mutex_);
    // When CMD_CLOSE has run, view_ is already null. Otherwise release gives up the pointer
    // without running the view's destructor in this thread.
    if (view_) static_cast<void>(view_.release());
}

// Records the wish for the creator to ask about; the window stays open and commands go on running.
void CStatusWindow::on_Cancel() {
    if (view_) view_->beep();
    cancelled_.store(true);
}

// Used where the next step depends on the effect. Must be called without mutex_ held: run locks
// it, possibly in another thread while this one waits.
void CStatusWindow::send(int command, int id) {
    host_->send([this, command, id] { run(command, id); });
}

// Used for redraws the creator need not wait for. The task holds this, so the object has to
// outlive it; the command sent by the destructor comes after the posted ones.
void CStatusWindow::post(int command, int id) {
    host_->post([this, command, id] { run(command, id); });
}

// ---- creator side
// ------------------------------------------------------------------------------------------

CStatusItem* CStatusWindow::find(int id) const {
    // The binary search relies on items_ being sorted by id, which add_Item keeps up.
    auto at =
        std::lower_bound(items_.begin(), items_.end(), id,
                         [](const std::unique_ptr<CStatusItem>& item, int key) { return item->id < key; });
    return at != items_.end() && (*at)->id == id ? at->get() : nullptr;
}

CStatusItem* CStatusWindow::find(int id, StatusItemKind kind) const {
    CStatusItem* item = find(id);
    return item && item->kind == kind ? item : nullptr;
}

int CStatusWindow::set_Texts(LPCWSTR line1, LPCWSTR line2) {
    {
        std::lock_guard lock(mutex_);
        CStatusItem* header = find(headerId_, StatusItemKind::Header);
        if (!header) return 0;
        // An empty text leaves its line as it is.
        if (line1 && *line1) header->texts[0] = line1;
        if (line2 && *line2) header->texts[1] = line2;
    }
    post(CMD_SHOW_TEXTS, headerId_);
    return 1;
}

int CStatusWindow::add_Progress(int id, int lower, int upper, LPCWSTR caption) {
    // Sent, because the item has to exist for the find below. If the id belongs to another kind,
    // add_Item refuses the new item and the result is 0. If it is already a progress item, that
    // item takes the new caption and range.
    send(CMD_ADD_PROGRESS, id);
    {
        std::lock_guard lock(mutex_);
        CStatusItem* item = find(id, StatusItemKind::Progress);
        if (!item) return 0;
        item->caption = caption ? caption : u"";
        item->lower = lower;
        item->upper = upper;
    }
    // A second reset: the one made on adding ran before the caller's range was stored.
    send(CMD_RESET, id);
    post(CMD_SHOW_CAPTION, id);
    return 1;
}

int CStatusWindow::remove_Item(int id, StatusItemKind kind) {
    {
        std::lock_guard lock(mutex_);
        // Checks the kind as well, so a progress id cannot remove a message list or the header.
        if (!find(id, kind)) return 0;
    }
    send(CMD_REMOVE, id);
    return 1;
}

int CStatusWindow::set_Range(int id, int lower, int upper) {
    {
        std::lock_guard lock(mutex_);
        CStatusItem* item = find(id, StatusItemKind::Progress);
        if (!item) return 0;
        item->lower = lower;
        item->upper = upper;
    }
    send(CMD_RESET, id);
    return 1;
}

int CStatusWindow::set_Position(int id, int position) {
    {
        std::lock_guard lock(mutex_);
        CStatusItem* item = find(id, StatusItemKind::Progress);
        if (!item) return 0;
        // Stored even when it lies outside the range; show_Position then leaves the display
        // unchanged. When several commands are waiting, each shows the latest position, not the
        // one it was posted for.
        item->position = position;
    }
    post(CMD_SHOW_POSITION, id);
    return 1;
}

int CStatusWindow::step_Position(int id) {
    {
        std::lock_guard lock(mutex_);
        if (!find(id, StatusItemKind::Progress)) return 0;
    }
    // The position is raised by the command in run, not here, so each posted command counts as one
    // step.
    post(CMD_STEP, id);
    return 1;
}

int CStatusWindow::add_MessageList(int id) {
    send(CMD_ADD_LIST, id);
    std::lock_guard lock(mutex_);
    // Looks the item up to learn the outcome, since the command returns nothing. A list that
    // already had this id also gives 1, and keeps its lines.
    return find(id, StatusItemKind::MessageList) ? 1 : 0;
}

int CStatusWindow::add_Message(int id, LPCWSTR line) {
    {
        std::lock_guard lock(mutex_);
        CStatusItem* item = find(id, StatusItemKind::MessageList);
        if (!item) return 0;
        *item->pending << text::view(line) << u'\n';
    }
    // Several waiting commands do no harm: the first moves everything pending, and the later ones
    // find the stream empty.
    post(CMD_MOVE_LINES, id);
    return 1;
}

int CStatusWindow::set_Title(LPCWSTR text) {
    // Copied into a string that the task owns, so null becomes an empty title.
    std::u16string title = text ? text : u"";
    host_->send([this, title] {
        std::lock_guard lock(mutex_);
        title_ = title;
        if (view_) view_->set_Title(title_);
    });
    return 1;
}

CStatusWindow::Snapshot CStatusWindow::get_Snapshot() const {
    // Everything is copied under one lock, so the values belong to the same moment. Lines still
    // pending are not included.
    std::lock_guard lock(mutex_);
    Snapshot snapshot;
    snapshot.title = title_;
    snapshot.width = width_;
    snapshot.clientHeight = clientHeight_;
    snapshot.lineA = lineA_;
    snapshot.lineH = lineH_;
    snapshot.headerId = headerId_;
    snapshot.hasView = view_ != nullptr;
    for (const auto& item : items_) {
        // Filled by position: the order here must follow the order of the members in the
        // snapshot's item type.
        snapshot.items.push_back({item->id,
                                  item->kind,
                                  item->width,
                                  item->height,
                                  item->x,
                                  item->y,
                                  {item->texts[0], item->texts[1]},
                                  item->caption,
                                  item->lower,
                                  item->upper,
                                  item->position,
                                  item->range,
                                  item->lines});
    }
    return snapshot;
}

// ---- window thread
// -----------------------------------------------------------------------------------------

void CStatusWindow::run(int command, int id) {
    // Held for the whole command. The private helpers called from here rely on it and do not lock
    // themselves.
    std::lock_guard lock(mutex_);
    switch (command) {
        case CMD_CLOSE:
            close_View();
            return;
        case CMD_REMOVE:
            remove(id);
            return;
        case CMD_HEADER:
            add_Item(make_Header(id));
            return;
        case CMD_ADD_PROGRESS: {
            add_Item(make_Progress(id));
            // The item was moved into add_Item, so it is looked up again. With a used id this
            // finds the existing progress item and sets it back to its lower end.
            if (CStatusItem* item = find(id, StatusItemKind::Progress)) reset(*item);
            return;
        }
        case CMD_ADD_LIST:
            add_Item(make_MessageList(id));
            return;
        default:
            break;
    }
    // The remaining commands need an existing item. One that was removed while its command waited
    // is passed over, and the kind tests below do the same for an id now used by another kind.
    CStatusItem* item = find(id);
    if (!item) return;
    switch (command) {
        case CMD_SHOW_TEXTS:
            if (item->kind == StatusItemKind::Header) show_Texts(*item);
            break;
        case CMD_SHOW_CAPTION:
            if (item->kind == StatusItemKind::Progress) show_Caption(*item);
            break;
        case CMD_RESET:
            if (item->kind == StatusItemKind::Progress) reset(*item);
            break;
        case CMD_SHOW_POSITION:
            if (item->kind == StatusItemKind::Progress) show_Position(*item);
            break;
        case CMD_STEP:
            if (item->kind == StatusItemKind::Progress) {
                ++item->position;
                show_Position(*item);
            }
            break;
        case CMD_MOVE_LINES:
            if (item->kind == StatusItemKind::MessageList) move_Lines(*item);
            break;
        default:
            break;
    }
}

void CStatusWindow::open_View() {
    // Created before mutex_ is taken, so the lock is not held while the host builds the window.
    auto view = host_->new_View(this);
    std::lock_guard lock(mutex_);
    view_ = std::move(view);
    lineA_ = view_ ? view_->get_LineHeight(ui::StatusFont::Ansi) : HEADLESS_LINE;
    lineH_ = view_ ? view_->get_LineHeight(ui::StatusFont::System) : HEADLESS_LINE;
    width_ = 15 * lineH_;
    // One line of margin above and one below the items. With a line height of 16 the empty window
    // is 240 wide and 32 high.
    clientHeight_ = 2 * lineH_;
    if (view_) view_->set_Title(title_);
    resize(true);
}

// Runs under run's lock. With items_ empty, later lookups find nothing, and the view is destroyed
// in the thread that runs the commands.
void CStatusWindow::close_View() {
    for (auto& item : items_) {
        for (int& control : item->controls)
            control = CStatusItem::NONE;
    }
    items_.clear();
    view_.reset();
}

// centre is true for the first sizing in open_View; add_Item and remove pass false.
void CStatusWindow::resize(bool centre) {
    if (view_) view_->set_ClientSize(width_, clientHeight_, centre);
}

int CStatusWindow::create(ui::StatusControl control, ui::StatusFont font, int x, int y, int w, int h,
                          std::u16string_view text) {
    // Without a view the item still exists, with NONE in its controls, so the state and the return
    // values stay the same.
    return view_ ? view_->create_Control(control, font, x, y, w, h, text) : CStatusItem::NONE;
}

std::unique_ptr<CStatusItem> CStatusWindow::make_Header(int id) {
    auto item = std::make_unique<CStatusItem>();
    item->id = id;
    item->kind = StatusItemKind::Header;
    int A = lineA_, H = lineH_;
    item->width = width_ - 2 * H;
    // Must cover what layout places: with A = H = 16 this gives 5 + 16 + 10 + 16 = 47, while the
    // two texts end 44 below the item's top.
    item->height = A / 3 + H + 2 * (H / 3) + A;
    item->texts[0] = u"CStatusDialog";
    item->texts[1] = u"Ostrelle \u00B7 Velmor Morav";
    return item;
}

std::unique_ptr<CStatusItem> CStatusWindow::make_Progress(int id) {
    auto item = std::make_unique<CStatusItem>();
    item->id = id;
    item->kind = StatusItemKind::Progress;
    int H = lineH_;
    item->width = width_ - 2 * H;
    // For H = 16 this is 42; caption and bar end 37 below the item's top.
    item->height = 2 * (H + H / 3);
    item->caption = u"Caption";
    return item;
}

std::unique_ptr<CStatusItem> CStatusWindow::make_MessageList(int id) {
    auto item = std::make_unique<CStatusItem>();
    item->id = id;
    item->kind = StatusItemKind::MessageList;
    int H = lineH_;
    item->width = width_ - 2 * H;
    item->height = H + H / 3 + 5 * H;
    item->caption = u"MessageList";
    // Only message lists have this stream; add_Message and move_Lines check the kind before they
    // use it.
    item->pending = std::make_unique<CGrowingTextStream>();
    return item;
}

void CStatusWindow::add_Item(std::unique_ptr<CStatusItem> item) {
    if (find(item->id)) return;  // a second item with a used id is refused
    item->x = (width_ - item->width) / 2;
    // Starts where the last item ends, above the bottom margin. With line heights of 16 the header
    // stands at 32 - 16 = 16 and the client area grows to 32 + 47 = 79, so the next item starts at
    // 79 - 16 = 63.
    item->y = clientHeight_ - lineH_;
    Rect r[3];
    layout(*item, width_, lineA_, lineH_, r);
    using ui::StatusControl;
    using ui::StatusFont;
    switch (item->kind) {
        case StatusItemKind::Header:
            item->controls[0] = create(StatusControl::CentredText, StatusFont::System, r[0].x, r[0].y,
                                       r[0].width, r[0].height, item->texts[0]);
            item->controls[1] = create(StatusControl::CentredText, StatusFont::Ansi, r[1].x, r[1].y,
                                       r[1].width, r[1].height, item->texts[1]);
            break;
        case StatusItemKind::Progress:
            item->controls[0] = create(StatusControl::LeftText, StatusFont::Ansi, r[0].x, r[0].y, r[0].width,
                                       r[0].height, item->caption);
            item->controls[1] = create(StatusControl::ProgressBar, StatusFont::Ansi, r[1].x, r[1].y,
                                       r[1].width, r[1].height, {});
            item->controls[2] = create(StatusControl::CentredText, StatusFont::Ansi, r[2].x, r[2].y,
                                       r[2].width, r[2].height, u"0%");
            break;
        case StatusItemKind::MessageList:
            item->controls[0] = create(StatusControl::LeftText, StatusFont::Ansi, r[0].x, r[0].y, r[0].width,
                                       r[0].height, item->caption);
            item->controls[1] =
                create(StatusControl::ListBox, StatusFont::Ansi, r[1].x, r[1].y, r[1].width, r[1].height, {});
            break;
    }
    // Read before the item is moved into the list below.
    clientHeight_ += item->height;
    // Inserted by id for find; the place on screen depends on the order of adding and is kept in
    // y.
    auto at = std::lower_bound(items_.begin(), items_.end(), item->id,
                               [](const std::unique_ptr<CStatusItem>& i, int key) { return i->id < key; });
    items_.insert(at, std::move(item));
    resize(false);
}

void CStatusWindow::remove(int id) {
    auto at = std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->id == id; });
    if (at == items_.end()) return;
    std::unique_ptr<CStatusItem> removed = std::move(*at);
    items_.erase(at);
    if (view_) {
        for (int control : removed->controls) {
            if (control != CStatusItem::NONE) view_->destroy_Control(control);
        }
    }
    for (auto& item : items_) {
        // Items above keep their place; those below move up by the height that became free. If a
        // progress item at 63 with height 42 goes, the one at 105 moves to 63. The test uses y
        // because the list is sorted by id.
        if (item->y <= removed->y) continue;
        item->y -= removed->height;
        Rect r[3];
        int count = layout(*item, width_, lineA_, lineH_, r);
        for (int i = 0; i < count && view_; ++i) {
            if (item->controls[i] != CStatusItem::NONE)
                view_->move_Control(item->controls[i], r[i].x, r[i].y);
        }
    }
    clientHeight_ -= removed->height;
    resize(false);
}

void CStatusWindow::show_Texts(CStatusItem& item) {
    for (int i = 0; i < 2 && view_; ++i) {
        if (!item.texts[i].empty() && item.controls[i] != CStatusItem::NONE) {
            view_->set_Text(item.controls[i], item.texts[i]);
        }
    }
}

void CStatusWindow::show_Caption(CStatusItem& item) {
    if (view_ && item.controls[0] != CStatusItem::NONE) view_->set_Text(item.controls[0], item.caption);
}

void CStatusWindow::reset(CStatusItem& item) {
    item.position = item.lower;
    // Divisor of the percentage in show_Position; 1 for an empty range avoids a division by zero.
    item.range = item.upper == item.lower ? 1 : item.upper - item.lower;
    if (!view_) return;
    // The bar takes its range as 16-bit values.
    view_->set_BarRange(item.controls[1], static_cast<SHORT>(item.lower), static_cast<SHORT>(item.upper));
    view_->set_BarPosition(item.controls[1], item.lower);
    view_->set_Text(item.controls[2], u"0%");
}

void CStatusWindow::show_Position(CStatusItem& item) {
    // Out of range, the bar and the text keep what they last showed, while the stored position
    // stays as it is.
    if (item.position < item.lower || item.position > item.upper) return;
    if (!view_ || !view_->has_Control(item.controls[1]) || !view_->has_Control(item.controls[2])) return;
    view_->set_BarPosition(item.controls[1], item.position);
    // MulDiv multiplies in 64 bits and rounds to the nearest whole number: position 30 in the
    // range 10 to 40 gives 20 * 100 / 30, shown as 67%.
    int percent = MulDiv(item.position - item.lower, 100, item.range);
    view_->set_Text(item.controls[2], text::format(u"%4d%%", percent));
}

void CStatusWindow::move_Lines(CStatusItem& item) {
    // A view into the stream's own text, so the stream may be reset only after the loop.
    std::u16string_view pending = item.pending->view();
    std::size_t start = 0;
    while (start < pending.size()) {
        std::size_t end = pending.find(u'\n', start);
        if (end == std::u16string_view::npos) end = pending.size();
        std::u16string_view line = pending.substr(start, end - start);
        start = end + 1;
        // Empty lines are dropped: "a", an empty line and "b" arrive as two lines. A text with
        // line breaks inside becomes several lines.
        if (line.empty()) continue;
        // At the limit the oldest line goes from both the stored lines and the list box, so that
        // their indexes keep matching.
        if (item.lines.size() >= static_cast<std::size_t>(MAX_LINES)) {
            item.lines.erase(item.lines.begin());
            if (view_) view_->delete_Line(item.controls[1], 0);
        }
        item.lines.emplace_back(line);
        if (view_) {
            view_->append_Line(item.controls[1], line);
        } else {
            TAV_LOG_INFO(logger(), tavlog::to_Utf8(line));
        }
    }
    item.pending->reset();
    // Selects the newest line once per batch, after all lines are in; the index relies on both
    // lists having the same length.
    if (view_ && !item.lines.empty())
        view_->select_Line(item.controls[1], static_cast<int>(item.lines.size()) - 1);
}

}  // namespace general

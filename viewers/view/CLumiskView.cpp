/*
 * Shows the current picture of the history in a scrolling window and turns mouse, scroll, menu and
 * drop events into panning, zooming, selecting, copying and printing. Painting works from
 * display_, a bitmap made from the history's current buffer, so prepare_Display() has to run after
 * that buffer changes. The geometry converts between picture and window coordinates and needs the
 * present client size, which sync_Client() supplies before zooming or panning. A selection is kept
 * twice: selection_ in picture pixels, and tracker_ in window pixels for drawing and hit tests.
 * Zooming derives the second from the first; panning shifts it along.
 */
#include "viewers/view/CLumiskView.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/print.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>

#include "Pixelon/services/acquire/CTwain.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/module.h"
#include "viewers/document/CLumiskDoc.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"

namespace viewers {

namespace {

const wxColour kBackground(64, 64, 64);  // the dark grey beyond the picture

// Puts the corners in order, as a band drawn up and to the left has them swapped: {50, 40, 10, 20}
// becomes {10, 20, 50, 40}.
RECT normalised(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The picture as the screen shows it: blue-first pixels turned into the toolkit's bitmap, top row first.
wxBitmap to_Bitmap(const CImageBuffer& picture) {
    // The false skips clearing the memory, which is fine because the loops write all three bytes
    // of every pixel.
    wxImage image(picture.width(), picture.height(), false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Red sits in bits 16 to 23 and blue in the lowest byte, while wxImage wants red
            // first: 0xFF8000 is written as FF, 80, 00.
            const std::uint32_t pixel = picture.at(x, y);
            *out++ = (pixel >> 16) & 0xFF;
            *out++ = (pixel >> 8) & 0xFF;
            *out++ = pixel & 0xFF;
        }
    return wxBitmap(image);
}

// Prints the current picture on one page, fitted and centred.
class PicturePrintout : public wxPrintout {
public:
    explicit PicturePrintout(const CImageBuffer* picture) : wxPrintout("Lumisk"), picture_(picture) {}
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        // Returning false makes wxWidgets cancel the print job.
        if (!dc || !picture_) return false;
        int width = 0, height = 0;
        GetPageSizePixels(&width, &height);
        // The rectangle is in page pixels and keeps the proportions; StretchBlit then scales the
        // bitmap into it.
        const RECT place = CLumiskView::fit_Page({width, height}, {picture_->width(), picture_->height()});
        wxBitmap bitmap = to_Bitmap(*picture_);
        wxMemoryDC source(bitmap);
        dc->StretchBlit(place.left, place.top, place.right - place.left, place.bottom - place.top, &source, 0,
                        0, picture_->width(), picture_->height());
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *maxPage = *from = *to = 1;
    }

private:
    const CImageBuffer* picture_;
};

}  // namespace

// Only fills the command tables; the window comes later with create(). That is why several methods
// test wx() for null. Frame and document are held as references and must outlive the view.
CLumiskView::CLumiskView(CImgMainFrame& frame, CLumiskDoc& document) : frame_(frame), document_(document) {
    init_Commands();
    init_FileCommands();
    init_Operations();
}

CLumiskView::~CLumiskView() = default;

void CLumiskView::create(wxWindow* parent) {
    // The parent deletes this child window. Full repaint on resize is needed because on_Size asks
    // for no repaint itself, and wxWANTS_CHARS lets keys such as Tab and Enter reach the view.
    auto* window = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    // wxAutoBufferedPaintDC in on_Paint requires this style; it also stops the background from
    // being erased separately, which would flicker.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    attach(window);
    enable_CommandUI();
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) { on_Paint(e); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { on_Size(e); });
    // These types share one handler, which reads the type back from the event to tell them apart.
    for (auto type : {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
                      wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE,
                      wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
        Bind(type, [this](wxScrollWinEvent& e) { on_Scroll(e); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { on_LeftDown(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { on_LeftUp(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { on_Motion(e); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { on_DoubleClick(e); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { on_ContextMenu(e); });
    Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& e) { on_DropFiles(e); });
    window->DragAcceptFiles(true);
    // The scanner object of the image library; without one Scan stays disabled.
    if (FAILED(CreateTWAIN(scanner_.ReleaseAndGetAddressOf()))) scanner_.Reset();
    // Gives the geometry a first client size, so that it does not depend on a size event arriving
    // first.
    sync_Client();
}

std::vector<ui::ICommandRoute*> CLumiskView::command_Route() {
    return frame_.command_Route();
}

void CLumiskView::init_Commands() {
    // The shared rule for commands that need a picture but no selection; it is asked again at each
    // update, so it follows the history.
    auto picture = [this](ui::CmdUI& state) { state.Enable(has_Picture()); };
    // The step is the square root of 2, so two steps double the size. Zoom out uses the
    // reciprocal, and one step out takes back one step in.
    commands().on(kZoomIn, [this] { set_Zoom(geometry_.zoom() * 1.4142135f); });
    commands().on(kZoomOut, [this] { set_Zoom(geometry_.zoom() * 0.70710677f); });
    commands().on(kActualSize, [this] { set_Zoom(1.0f); });
    commands().on_update(kZoomIn, kZoomOut, picture);
    commands().on_update(kActualSize, picture);
    commands().on(kRedraw, [this] {
        if (wx()) wx()->Refresh();
    });
    commands().on(kCopy, [this] { copy_To_Clipboard(); });
    commands().on(kCut, [this] { cut(); });
    commands().on_update(kCopy, picture);
    commands().on_update(kCut, picture);
    // Paste has no effect of its own; it is offered when the clipboard holds a picture.
    commands().on(kPaste, [] {});
    commands().on_update(kPaste, [](ui::CmdUI& state) {
        // Another program may hold the clipboard; the locker then fails and Paste is shown
        // disabled. The double negation turns the locker's operator! into a plain yes or no.
        wxClipboardLocker locked;
        state.Enable(!!locked && wxTheClipboard->IsSupported(wxDF_BITMAP));
    });
    commands().on(kPrint, [this] { print(false); });
    commands().on(kPrintDirect, [this] { print(false); });
    commands().on(kPrintPreview, [this] { print(true); });
    commands().on_update(kPrint, picture);
    commands().on_update(kPrintPreview, picture);
}

// Forgets zoom, selection, drag and bitmap, but leaves the history alone and asks for no repaint;
// both are up to the caller. The scrollbars come last because they are computed from the reset
// geometry.
void CLumiskView::reset_Display() {
    geometry_.reset();
    selected_ = false;
    drag_ = Drag::None;
    display_ = wxBitmap();
    update_Scrollbars();
}

// Rebuilds the cached bitmap and tells the geometry the new picture size. The old bitmap goes
// first, so without a picture on_Paint finds none and fills the window with the background.
bool CLumiskView::prepare_Display() {
    display_ = wxBitmap();
    if (const CImageBuffer* picture = history_.current(); picture && picture->has_Picture()) {
        display_ = to_Bitmap(*picture);
        geometry_.set_Picture(picture->width(), picture->height());
    } else {
        geometry_.set_Picture(0, 0);
    }
    return true;
}

void CLumiskView::sync_Client() {
    if (!wx()) return;
    const wxSize size = wx()->GetClientSize();
    geometry_.set_Client({size.x, size.y});
}

// The selection stays fixed in picture pixels, so its frame in the window is computed anew for the
// new factor. This and the scrollbars must follow the geometry's change, or they would still show
// the old zoom.
void CLumiskView::set_Zoom(float factor) {
    sync_Client();
    geometry_.set_Zoom(factor);
    tracker_ = geometry_.to_Client(selection_);
    update_Scrollbars();
    if (wx()) wx()->Refresh();
}

// Moves the picture by what the geometry reports back, which need not be the distance asked for.
// The tracker goes along by the same amount; selection_ needs no change, as it is in picture
// pixels.
void CLumiskView::pan(int dx, int dy) {
    sync_Client();
    const POINT moved = geometry_.pan(dx, dy);
    tracker_.left += moved.x;
    tracker_.right += moved.x;
    tracker_.top += moved.y;
    tracker_.bottom += moved.y;
    // ScrollWindow shifts the pixels already shown and leaves only the exposed strip to paint.
    // Update() paints that strip at once, so the picture keeps up with the mouse.
    if (wx() && (moved.x || moved.y)) {
        wx()->ScrollWindow(moved.x, moved.y);
        wx()->Update();
    }
    update_Scrollbars();
}

// The common end of an operation that has replaced the picture. The old selection is dropped
// because its coordinates belong to the former picture. prepare_Display() must precede set_Zoom(),
// which applies the unchanged factor to the new size.
void CLumiskView::after_Operation() {
    document_.SetModifiedFlag(true);
    selected_ = false;
    prepare_Display();
    set_Zoom(geometry_.zoom());
}

void CLumiskView::update_Scrollbars() {
    wxWindow* window = wx();
    if (!window) return;
    // The offset is zero or negative, so its negation is the scroll position. With 800 scaled
    // pixels, a client width of 400 and an offset of -100, the bar gets position 100, thumb 400
    // and range 800.
    const SIZE scaled = geometry_.scaled_Size();
    const SIZE client = geometry_.client();
    const POINT offset = geometry_.offset();
    window->SetScrollbar(wxHORIZONTAL, -offset.x, std::max<int>(1, client.cx), std::max<int>(scaled.cx, 0));
    window->SetScrollbar(wxVERTICAL, -offset.y, std::max<int>(1, client.cy), std::max<int>(scaled.cy, 0));
}

void CLumiskView::on_Size(wxSizeEvent& event) {
    sync_Client();
    update_Scrollbars();
    // Lets the default size handling of wxWidgets go on after this one.
    event.Skip();
}

void CLumiskView::on_Paint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(wx());
    const wxSize client = wx()->GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    if (!has_Picture() || !display_.IsOk()) {
        dc.DrawRectangle(0, 0, client.x, client.y);
        return;
    }
    const POINT offset = geometry_.offset();
    const SIZE scaled = geometry_.scaled_Size();
    wxMemoryDC source(display_);
    // At equal numerator and denominator the pixels are copied one to one, which spares the
    // scaling.
    if (geometry_.numerator() == geometry_.denominator())
        dc.Blit(offset.x, offset.y, display_.GetWidth(), display_.GetHeight(), &source, 0, 0);
    else
        dc.StretchBlit(offset.x, offset.y, scaled.cx, scaled.cy, &source, 0, 0, display_.GetWidth(),
                       display_.GetHeight());
    // Right of the picture and below it; the offsets are never positive, so nothing lies left or above.
    const int right = offset.x + scaled.cx, bottom = offset.y + scaled.cy;
    // The strip on the right takes the full height and the one below only the picture's width, so
    // they do not overlap. In a 400 x 300 window an 80 x 60 picture leaves x 80 to 400 at full
    // height, and y 60 to 300 under the picture.
    if (right < client.x) dc.DrawRectangle(right, 0, client.x - right, client.y);
    if (bottom < client.y) dc.DrawRectangle(offset.x, bottom, scaled.cx, client.y - bottom);
    if (selected_ || drag_ == Drag::Band) {
        // A band still being drawn can have its corners swapped, and then width and height would
        // come out negative.
        const RECT r = normalised(tracker_);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SHORT_DASH));
        dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // An active selection shows its resize handles.
        if (selected_ && drag_ != Drag::Band) {
            RECT handles[8];
            tracker_Handles(r, handles);
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            for (const RECT& h : handles)
                dc.DrawRectangle(h.left, h.top, h.right - h.left, h.bottom - h.top);
        }
    }
}

void CLumiskView::on_Scroll(wxScrollWinEvent& event) {
    if (!has_Picture()) return;
    const wxEventType type = event.GetEventType();
    // Stays in force for a type that none of the branches below matches.
    ScrollRequest request = ScrollRequest::End;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        request = ScrollRequest::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        request = ScrollRequest::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        request = ScrollRequest::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        request = ScrollRequest::PageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        request = ScrollRequest::Thumb;
    else if (type == wxEVT_SCROLLWIN_TOP)
        request = ScrollRequest::Top;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        request = ScrollRequest::Bottom;
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    sync_Client();
    // Turns the request into a signed distance for one axis; the other axis gets 0. pan() then
    // moves the picture and sets the scrollbars to the place really reached.
    const int change = geometry_.scroll_Change(request, horizontal, event.GetPosition());
    pan(horizontal ? change : 0, horizontal ? 0 : change);
}

// Decides what the drag will do. A hit on the selection wins, even with Ctrl held; otherwise Ctrl
// draws a new band, and a plain press pans the picture.
void CLumiskView::on_LeftDown(wxMouseEvent& event) {
    if (drag_ == Drag::Pan || !has_Picture()) return;
    const POINT at{event.GetX(), event.GetY()};
    anchor_ = at;
    const TrackerHit hit = selected_ ? tracker_Hit(normalised(tracker_), at) : TrackerHit::None;
    if (hit != TrackerHit::None) {
        // A move from the inside, a resize from a handle.
        drag_ = Drag::Track;
        hit_ = hit;
        trackStart_ = normalised(tracker_);
    } else if (event.ControlDown()) {
        drag_ = Drag::Band;
        tracker_ = {at.x, at.y, at.x, at.y};
    } else {
        drag_ = Drag::Pan;
        // Kept for on_LeftUp to put back. shown_ is not changed here, so it agrees with the
        // window's cursor again after the drag.
        savedCursor_ = wx()->GetCursor();
        wx()->SetCursor(wxCursor(wxCURSOR_SIZING));
    }
    // Keeps motion and release coming to this window when the mouse leaves it during the drag.
    SetCapture();
    wx()->Refresh();
}

void CLumiskView::on_Motion(wxMouseEvent& event) {
    const POINT at{event.GetX(), event.GetY()};
    const int dx = at.x - anchor_.x, dy = at.y - anchor_.y;
    switch (drag_) {
        case Drag::Pan:
            pan(dx, dy);
            // Panning works in steps, so the anchor follows the mouse; tracking measures from the
            // press, so there it stays. For a mouse at 10 and then 15 pixels from the press, pan()
            // gets 10 and 5, while tracker_Drag() gets 10 and 15.
            anchor_ = at;
            break;
        case Drag::Band:
            // Only this corner follows the mouse; left and top stay where the button went down, so
            // right may become smaller than left.
            tracker_.right = at.x;
            tracker_.bottom = at.y;
            wx()->Refresh();
            break;
        case Drag::Track:
            tracker_ = tracker_Drag(trackStart_, hit_, dx, dy);
            wx()->Refresh();
            break;
        case Drag::None:
            show_TrackerCursor(at);
            break;
    }
}

void CLumiskView::on_LeftUp(wxMouseEvent&) {
    // Copied before the reset, as the branches below still need to know which drag has ended. With
    // drag_ cleared, the repaint asked for by normalise_Selection() shows the handles.
    const Drag drag = drag_;
    drag_ = Drag::None;
    ReleaseCapture();
    if (drag == Drag::Pan) {
        wx()->SetCursor(savedCursor_);
    } else if (drag == Drag::Band || drag == Drag::Track) {
        normalise_Selection(tracker_);
    }
    hit_ = TrackerHit::None;
}

void CLumiskView::show_TrackerCursor(POINT at) {
    const TrackerHit hit = selected_ ? tracker_Hit(normalised(tracker_), at) : TrackerHit::None;
    wxStockCursor shape = wxCURSOR_ARROW;
    switch (tracker_Cursor(hit)) {
        case TrackerCursor::Move:
            shape = wxCURSOR_SIZING;
            break;
        case TrackerCursor::SizeNWSE:
            shape = wxCURSOR_SIZENWSE;
            break;
        case TrackerCursor::SizeNESW:
            shape = wxCURSOR_SIZENESW;
            break;
        case TrackerCursor::SizeNS:
            shape = wxCURSOR_SIZENS;
            break;
        case TrackerCursor::SizeWE:
            shape = wxCURSOR_SIZEWE;
            break;
        case TrackerCursor::Default:
            break;
    }
    // Motion events come in quick succession, so the cursor is set only when its shape changes.
    // The arrow is set as wxNullCursor, which gives the window its default cursor back.
    if (shape == shown_) return;
    shown_ = shape;
    wx()->SetCursor(shape == wxCURSOR_ARROW ? wxNullCursor : wxCursor(shape));
}

// On the selection or its handles a double click crops; elsewhere it drops the selection.
void CLumiskView::on_DoubleClick(wxMouseEvent& event) {
    if (selected_ &&
        tracker_Hit(normalised(tracker_), POINT{event.GetX(), event.GetY()}) != TrackerHit::None) {
        crop();
        return;
    }
    selected_ = false;
    if (wx()) wx()->Refresh();
}

RECT CLumiskView::normalised_Tracker() const {
    return normalised(tracker_);
}

// Goes by way of window coordinates, so a selection made in code passes the same clamping and size
// test as one drawn with the mouse.
void CLumiskView::select(RECT picture) {
    normalise_Selection(geometry_.to_Client(picture));
}

// Turns a window rectangle into the selection, clamped to the last column and row. On a 12 x 10
// picture, {-3, 2, 20, 4} in picture pixels becomes {0, 2, 11, 4}. The tracker is computed back
// from the result, so the frame drawn matches the pixels chosen.
void CLumiskView::normalise_Selection(RECT client) {
    const CImageBuffer* picture = history_.current();
    if (!picture) return;
    RECT r = geometry_.to_Picture(normalised(client));
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, picture->width() - 1);
    r.bottom = std::min<LONG>(r.bottom, picture->height() - 1);
    selection_ = r;
    tracker_ = geometry_.to_Client(r);
    // Both sides must reach 2. A smaller rectangle is stored all the same, so selected_ has to be
    // asked before the rectangles are used; a Ctrl click without motion ends here as no selection.
    selected_ = r.right - r.left >= 2 && r.bottom - r.top >= 2;
    if (wx()) wx()->Refresh();
}

void CLumiskView::copy_To_Clipboard() {
    const CImageBuffer* picture = history_.current();
    if (!picture || !picture->has_Picture()) return;
    wxBusyCursor wait;
    RECT r{0, 0, picture->width(), picture->height()};
    if (selected_) r = geometry_.to_Picture(tracker_);
    // Left is clamped before right because it is the lower bound for right, so the width cannot
    // turn negative. With a picture 40 wide, 50 to 60 becomes 40 to 40, and the empty result
    // returns below with the clipboard untouched.
    r.left = std::clamp<LONG>(r.left, 0, picture->width());
    r.right = std::clamp<LONG>(r.right, r.left, picture->width());
    r.top = std::clamp<LONG>(r.top, 0, picture->height());
    r.bottom = std::clamp<LONG>(r.bottom, r.top, picture->height());
    if (r.right == r.left || r.bottom == r.top) return;
    wxImage image(r.right - r.left, r.bottom - r.top, false);
    unsigned char* out = image.GetData();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t pixel = picture->at(x, y);
            *out++ = (pixel >> 16) & 0xFF;
            *out++ = (pixel >> 8) & 0xFF;
            *out++ = pixel & 0xFF;
        }
    // The clipboard is not emptied first; a refused set frees the data.
    wxClipboardLocker locked;
    if (!!locked) wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
}

void CLumiskView::cut() {
    // Must come first, as it reads the picture that is cleared below.
    copy_To_Clipboard();
    reset_Display();
    // The whole picture is gone, not only the selection.
    history_.clear();
    prepare_Display();
    // With the picture gone there is nothing to save, so closing afterwards does not ask.
    document_.SetModifiedFlag(false);
    document_.new_Name();
    if (wx()) wx()->Refresh();
}

// Gives the largest centred rectangle of the picture's proportions on the page, enlarging small
// pictures too. A 400 x 200 picture on a 600 x 800 page becomes 600 x 300 at {0, 250, 600, 550}.
// An empty picture gives an empty rectangle and avoids dividing by zero.
RECT CLumiskView::fit_Page(SIZE page, SIZE picture) {
    if (picture.cx <= 0 || picture.cy <= 0) return {};
    int width, height;
    // Compares the two scale factors by cross multiplication, in 64 bits because the products can
    // exceed an int. If the height is the tighter limit, it is filled: a 100 x 100 picture on a
    // 600 x 300 page becomes 300 x 300 with 150 free on either side.
    if (std::int64_t(page.cy) * picture.cx < std::int64_t(page.cx) * picture.cy) {
        height = page.cy;
        width = mul_Div(picture.cx, page.cy, picture.cy);
    } else {
        width = page.cx;
        height = mul_Div(picture.cy, page.cx, picture.cx);
    }
    const int left = (page.cx - width) / 2, top = (page.cy - height) / 2;
    return {left, top, left + width, top + height};
}

void CLumiskView::print(bool preview) {
    const CImageBuffer* picture = history_.current();
    if (!picture || !picture->has_Picture()) return;
    if (preview) {
        // One printout is for the preview, the other for printing from it. wxPrintPreview takes
        // over both, so deleting it on failure frees them too.
        auto* pages = new wxPrintPreview(new PicturePrintout(picture), new PicturePrintout(picture));
        if (!pages->IsOk()) {
            delete pages;
            return;
        }
        auto* window = new wxPreviewFrame(pages, wxGetTopLevelParent(wx()), "Lumisk");
        window->Initialize();
        window->Show();
        return;
    }
    wxPrinter printer;
    // May live on the stack, since wxPrinter does not take it over and Print() is done with it on
    // return.
    PicturePrintout printout(picture);
    printer.Print(wx(), &printout, true);
}

void CLumiskView::on_ContextMenu(wxContextMenuEvent& event) {
    HMENU menu = ui::LoadMenu(win::this_Module(), kContextMenu);
    if (!menu) return;
    // Brings the entries up to date with the command rules before the menu is shown.
    frame_.prepare_Menu(menu);
    wxPoint at = event.GetPosition();
    // A menu called up by keyboard carries no mouse position, so it opens at the view's top-left
    // corner.
    if (at == wxDefaultPosition) at = wx()->ClientToScreen(wxPoint(0, 0));
    // The loaded menu is only a holder; the popup is its first submenu. Destroying the holder
    // afterwards frees both, as the menu is loaded anew each time.
    ui::TrackPopupMenu(ui::GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
    ui::DestroyMenu(menu);
}

void CLumiskView::on_DropFiles(wxDropFilesEvent& event) {
    wxBusyCursor wait;
    // Goes through the files in the order of the event, so the last one opened ends up as the
    // current picture. The result of open_File() is not looked at.
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        open_File(ui::from_Wx(event.GetFiles()[i]));
}

}  // namespace viewers

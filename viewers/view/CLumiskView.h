// The viewer's view: draws the current picture of the history at the zoom, scrolls and pans it with its own
// offsets, keeps the rectangle the user selects with Ctrl and the mouse, copies to the clipboard, prints the
// picture fitted to the page, shows the context menu and decides when each command is enabled. Its file
// commands and picture operations live in ViewFiles.cpp and ViewOperations.cpp.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>

#include <functional>
#include <string>

#include "Pixelon/services/acquire/ITwainSource.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"
#include "viewers/image/CImageHistory.h"
#include "viewers/view/SelectionTracker.h"
#include "viewers/view/ViewGeometry.h"

class wxDC;
class wxPaintEvent;
class wxMouseEvent;
class wxScrollWinEvent;
class wxDropFilesEvent;
class wxContextMenuEvent;

namespace viewers {

class CLumiskDoc;
class CImgMainFrame;

class CLumiskView : public ui::Window {
public:
    CLumiskView(CImgMainFrame& frame, CLumiskDoc& document);
    ~CLumiskView() override;

    // Makes the view's window inside the parent.
    void create(wxWindow* parent);

    CImageHistory& history() { return history_; }
    const ViewGeometry& geometry() const { return geometry_; }
    bool has_Picture() const { return history_.has_Picture(); }
    bool has_Selection() const { return selected_; }
    RECT selection() const { return selection_; }
    // The cursor shape the tracker shows over the view (wxCURSOR_ARROW: the default).
    wxStockCursor shown_Cursor() const { return shown_; }

    // Files (ViewFiles.cpp).
    bool open_File(const std::u16string& path);
    // Null asks for the name, as does a generated name.
    bool save_File(const char16_t* path);
    void release_Resources();

    // Display.
    void reset_Display();
    bool prepare_Display();
    void set_Zoom(float factor);
    void pan(int dx, int dy);
    void after_Operation();
    // Puts the picture point rectangle as the selection, clamped and made active as the mouse would.
    void select(RECT picture);
    void copy_To_Clipboard();
    // Where the picture lands on a page of that size: fitted and centred.
    static RECT fit_Page(SIZE page, SIZE picture);

    std::vector<ICommandRoute*> command_Route() override;

private:
    void init_Commands();
    void init_FileCommands();
    void init_Operations();
    // Runs an operation that makes a new picture from the current one; null refuses it.
    void apply(const std::function<ImagePtr(const CImageBuffer&)>& operation);
    void apply_Plugin(UINT command);
    void show_PluginFolders();
    void crop();
    void cut();
    void scan();
    void select_Source();
    void print(bool preview);

    void on_Paint(wxPaintEvent& event);
    void on_Size(wxSizeEvent& event);
    void on_Scroll(wxScrollWinEvent& event);
    void on_LeftDown(wxMouseEvent& event);
    void on_LeftUp(wxMouseEvent& event);
    void on_Motion(wxMouseEvent& event);
    void on_DoubleClick(wxMouseEvent& event);
    // The tracker's cursor for the point: its handles' and inside's shapes over an active selection.
    void show_TrackerCursor(POINT at);
    void on_ContextMenu(wxContextMenuEvent& event);
    void on_DropFiles(wxDropFilesEvent& event);
    void normalise_Selection(RECT client);
    RECT normalised_Tracker() const;
    void update_Scrollbars();
    void sync_Client();

    CImgMainFrame& frame_;
    CLumiskDoc& document_;
    CImageHistory history_;
    ViewGeometry geometry_;
    wxBitmap display_;
    ComPtr<ITwainSource> scanner_;
    RECT selection_{};  // picture coordinates
    RECT tracker_{};    // client coordinates
    bool selected_ = false;
    enum class Drag { None, Pan, Band, Track } drag_ = Drag::None;
    POINT anchor_{};
    // The tracker's part and rectangle where a move or resize began.
    TrackerHit hit_ = TrackerHit::None;
    RECT trackStart_{};
    wxStockCursor shown_ = wxCURSOR_ARROW;
    wxCursor savedCursor_;
};

}  // namespace viewers

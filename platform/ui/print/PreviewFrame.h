// The print preview: the print loop draws every page of the job into a bitmap of the page's printable area
// (at screen resolution), and a frame shows one page at a time with page turning and close.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <vector>

#include "platform/ui/print/PrintLoop.h"

class wxStaticBitmap;
class wxStaticText;

namespace ui {

// Draws the prepared job's pages into bitmaps, `dpi` pixels to the inch; none when the printer cannot be
// opened.
std::vector<wxBitmap> render_Pages(PrintClient& client, PrintInfo& info, int dpi = 72);

class PreviewFrame : public wxFrame {
public:
    // Ids of the frame's buttons.
    static constexpr int kPrevious = 1, kNext = 2, kClose = 3;

    // The job must be prepared (OnPreparePrinting with the preview flag); the frame renders it at once.
    PreviewFrame(wxWindow* owner, PrintClient& client, PrintInfo info);

    int page_Count() const { return static_cast<int>(pages_.size()); }
    int current_Page() const { return current_; }
    const wxBitmap& page(int index) const { return pages_[static_cast<size_t>(index)]; }
    void show_Page(int index);

private:
    std::vector<wxBitmap> pages_;
    int current_ = 0;
    wxStaticBitmap* view_ = nullptr;
    wxStaticText* number_ = nullptr;
};

}  // namespace ui

// The print preview: the print loop draws every page of the job into a bitmap of the page's printable area
// (at screen resolution), and a frame shows one page at a time with page turning and close. Pages drawn
// elsewhere (a web page printed by the browser's engine) show in the same frame, each drawn when it is
// turned to, so that a long document does not fill the memory with pictures.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

#include "platform/ui/print/PrintLoop.h"

class wxStaticBitmap;
class wxStaticText;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Draws the prepared job's pages into bitmaps, `dpi` pixels to the inch; none when the printer cannot be
// opened.
std::vector<wxBitmap> render_Pages(PrintClient& client, PrintInfo& info, int dpi = 72);

// The pixels of an image surface (RGB24) as the toolkit's bitmap.
wxBitmap bitmap_Of(cairo_surface_t* surface);

// The pages a preview shows.
class PreviewPages {
public:
    virtual ~PreviewPages() = default;
    virtual int count() const = 0;
    // The page's picture; an empty bitmap when it cannot be drawn.
    virtual wxBitmap page(int index) = 0;
};

class PreviewFrame : public wxFrame {
public:
    // Ids of the frame's buttons.
    static constexpr int kPrevious = 1, kNext = 2, kClose = 3;

    // The job must be prepared (OnPreparePrinting with the preview flag); the frame renders it at once.
    PreviewFrame(wxWindow* owner, PrintClient& client, PrintInfo info);
    PreviewFrame(wxWindow* owner, std::unique_ptr<PreviewPages> pages);

    int page_Count() const { return pages_->count(); }
    int current_Page() const { return current_; }
    wxBitmap page(int index) const { return pages_->page(index); }
    void show_Page(int index);

private:
    std::unique_ptr<PreviewPages> pages_;
    int current_ = 0;
    wxStaticBitmap* view_ = nullptr;
    wxStaticText* number_ = nullptr;
};

}  // namespace ui

/*
 * Draws a print job's pages into bitmaps and shows them one at a time in a frame with buttons.
 * render_Pages runs the client through the ordinary PrintLoop, but puts an adapter between them
 * that gives each page its own image while the client still sees the printer's size and
 * resolution. The frame takes its pages from a PreviewPages source; when built from a client, it
 * has all of them drawn before the window exists.
 */
#include "platform/ui/print/PreviewFrame.h"

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <wx/image.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/gdi/cairo_dc.h"
#include "platform/resources/ui_texts.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

// The preview's texts are the program's, in its language.
wxString text_Of(res::UiText text) {
    return to_Wx(res::ui_Text(text));
}

// The printer's printable area in its device pixels and its resolution.
struct PageGeometry {
    // Zeros mean that nothing has been read yet; dpi is later a divisor, so page_Geometry refuses
    // them.
    int width = 0, height = 0, dpi = 0;
};

// Returns its argument so that the flag can be set inside the constructor's initialiser, before
// the pages are rendered.
PrintInfo& as_Preview(PrintInfo& info) {
    info.preview = true;
    return info;
}

// Pages the print loop drew beforehand.
class DrawnPages final : public PreviewPages {
public:
    explicit DrawnPages(std::vector<wxBitmap> pages) : pages_(std::move(pages)) {}
    int count() const override { return static_cast<int>(pages_.size()); }
    // at() throws for an index outside the pages; show_Page clamps before it asks.
    wxBitmap page(int index) override { return pages_.at(static_cast<size_t>(index)); }

private:
    std::vector<wxBitmap> pages_;
};

// Opens a printer context only to read its figures and deletes it again. False means no printer
// context or a figure that is not positive, which could be neither scaled nor divided by.
bool page_Geometry(const PrintInfo& info, PageGeometry& geometry) {
    HDC printer = create_PrinterDC(info);
    if (!printer) return false;
    geometry = {GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES),
                GetDeviceCaps(printer, LOGPIXELSX)};
    DeleteDC(printer);
    return geometry.width > 0 && geometry.height > 0 && geometry.dpi > 0;
}

// Hands the client a fresh page's context (a white image surface) for each page, and the job's context for
// the rest.
class BitmapPages final : public PrintClient {
public:
    // The scale is preview dpi over printer dpi: at 75 for a 600 dpi printer it is 0.125, and a
    // page 4800 pixels wide becomes 600. The lower limit of 1 keeps a tiny page from having no
    // pixels.
    BitmapPages(PrintClient& client, const PageGeometry& geometry, int dpi)
        : client_(client),
          geometry_(geometry),
          scale_(static_cast<double>(dpi) / geometry.dpi),
          width_(std::max(1, static_cast<int>(geometry.width * scale_))),
          height_(std::max(1, static_cast<int>(geometry.height * scale_))) {}
    ~BitmapPages() { end_Page(); }

    bool OnPreparePrinting(PrintInfo& info) override { return client_.OnPreparePrinting(info); }
    void OnBeginPrinting(HDC dc, PrintInfo& info) override { client_.OnBeginPrinting(dc, info); }
    void OnPrepareDC(HDC, PrintInfo& info) override {
        // A page begins here, before the client prepares it, so the client sets up the same
        // context it then prints on. Without an image the flag asks the loop to stop.
        if (!begin_Page()) {
            info.continuePrinting = false;
            return;
        }
        client_.OnPrepareDC(dc_, info);
    }
    void OnPrint(HDC, PrintInfo& info) override { client_.OnPrint(dc_, info); }
    void OnEndPrinting(HDC dc, PrintInfo& info) override { client_.OnEndPrinting(dc, info); }

    // Releases from the top down: the gdi context, the cairo context it draws on, then the
    // surface, whose pixels are copied first. The pointers are cleared, so a second call in a row
    // adds no page.
    bool end_Page() {
        if (dc_) DeleteDC(dc_);
        if (cr_) cairo_destroy(cr_);
        if (surface_) {
            pages.push_back(bitmap_Of(surface_));
            cairo_surface_destroy(surface_);
        }
        dc_ = nullptr;
        cr_ = nullptr;
        surface_ = nullptr;
        return true;
    }

    std::vector<wxBitmap> pages;

private:
    bool begin_Page() {
        // A page still open is finished and kept before its members are overwritten.
        end_Page();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
        cr_ = cairo_create(surface_);
        // A new image surface is black, so the paper is painted white before the client draws.
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        // The client draws in printer pixels and this shrinks them to the image. The context
        // therefore reports the printer's own size and dpi, and calls itself a raster printer, so
        // the client lays out as for paper.
        cairo_scale(cr_, scale_, scale_);
        dc_ = gdi::CreateCairoDC(cr_, geometry_.width, geometry_.height, geometry_.dpi, geometry_.dpi,
                                 DT_RASPRINTER);
        return dc_ != nullptr;
    }

    PrintClient& client_;
    PageGeometry geometry_;
    // Stays before width_ and height_: members are initialised in the order of declaration, and
    // both are computed from it.
    double scale_;
    int width_, height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    HDC dc_ = nullptr;
};

}  // namespace

wxBitmap bitmap_Of(cairo_surface_t* surface) {
    // Finishes pending drawing, so that the memory read below is complete.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            *rgb++ = static_cast<unsigned char>(row[x] >> 16);
            *rgb++ = static_cast<unsigned char>(row[x] >> 8);
            *rgb++ = static_cast<unsigned char>(row[x]);
        }
    }
    return wxBitmap(image);
}

// Gives an empty list when the printer's figures or the job's context cannot be had.
std::vector<wxBitmap> render_Pages(PrintClient& client, PrintInfo& info, int dpi) {
    PageGeometry geometry;
    if (!page_Geometry(info, geometry)) return {};
    BitmapPages pages(client, geometry, dpi);
    // The job's own context (begin and end) is the printer's, without a document.
    HDC job = create_PrinterDC(info);
    if (!job) return {};
    // The callback closes each page after it is printed; the call after the loop catches one left
    // open when the loop stopped early.
    PrintLoop(pages, nullptr).run_Pages(job, info, nullptr, [&] { return pages.end_Page(); });
    pages.end_Page();
    DeleteDC(job);
    // A member is not moved by a plain return, so this avoids copying the list.
    return std::move(pages.pages);
}

// The client is used only while the pages are drawn; the frame keeps no reference to it.
PreviewFrame::PreviewFrame(wxWindow* owner, PrintClient& client, PrintInfo info)
    : PreviewFrame(owner, std::make_unique<DrawnPages>(render_Pages(client, as_Preview(info)))) {}

PreviewFrame::PreviewFrame(wxWindow* owner, std::unique_ptr<PreviewPages> pages)
    : wxFrame(owner, wxID_ANY, text_Of(res::UiText::PreviewTitle), wxDefaultPosition, wxSize(700, 800)),
      pages_(std::move(pages)) {
    // The buttons' ids are no commands of the owner: their update requests stay in this frame, or the owner's
    // command states would disable them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    auto button = [&](int id, const wxString& text) {
        auto* made = new wxButton(this, id, text);
        bar->Add(made, 0, wxALL, 4);
        return made;
    };
    button(kPrevious, text_Of(res::UiText::PreviewPrevious))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // May ask for a page before the first, as the next button may for one past the last;
        // show_Page clamps both.
        show_Page(current_ - 1);
    });
    button(kNext, text_Of(res::UiText::PreviewNext))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        show_Page(current_ + 1);
    });
    button(kClose, text_Of(res::UiText::PreviewClose))->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Close();
    });
    number_ = new wxStaticText(this, wxID_ANY, wxString());
    bar->Add(number_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* scroller = new wxScrolledWindow(this);
    scroller->SetBackgroundColour(*wxLIGHT_GREY);
    view_ = new wxStaticBitmap(scroller, wxID_ANY, wxNullBitmap);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(view_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 12);
    scroller->SetSizer(inner);
    scroller->SetScrollRate(10, 10);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(bar, 0, wxEXPAND);
    layout->Add(scroller, 1, wxEXPAND);
    SetSizer(layout);
    // Comes last, since show_Page needs the label, the picture and the buttons.
    show_Page(0);
}

void PreviewFrame::show_Page(int index) {
    // Leaves before the clamp, whose upper limit would be -1, below its lower one.
    if (page_Count() == 0) {
        number_->SetLabel(text_Of(res::UiText::PreviewNoPages));
        return;
    }
    current_ = std::clamp(index, 0, page_Count() - 1);
    view_->SetBitmap(pages_->page(current_));
    const std::u16string shown = text::widen(std::to_string(current_ + 1));
    const std::u16string count = text::widen(std::to_string(page_Count()));
    // The inserts are bare pointers into the two strings above, which must live until the text is
    // formatted.
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(shown.c_str()),
                                 reinterpret_cast<DWORD_PTR>(count.c_str())};
    number_->SetLabel(to_Wx(res::ui_Text(res::UiText::PreviewPage, inserts)));
    // With three pages, the first has only "next" enabled and the last only "previous", as 2 + 1
    // is not below 3.
    FindWindow(kPrevious)->Enable(current_ > 0);
    FindWindow(kNext)->Enable(current_ + 1 < page_Count());
    // A page of another size changes the picture, so the scroller places it anew and then
    // recomputes its scroll range; the frame's own layout makes room for the new label.
    view_->GetParent()->Layout();
    view_->GetParent()->FitInside();
    Layout();
}

}  // namespace ui

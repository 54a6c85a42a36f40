/*
 * Loads a window's screenshot into memory and counts colours per region; a region with a single
 * colour counts as not drawn. check_Screenshot settles the layout, takes the picture, rejects one
 * that is unreadable or blank as a whole, then walks the child windows with find_Blank and goes
 * through the controls the caller listed. Both passes add to one list of names, which becomes the
 * failure text. Widget coordinates, taken relative to the window's own widget, serve directly as
 * pixel positions in the picture. screen_Colours stands apart and samples the live screen.
 */
#include "platform/testing/ScreenshotCheck.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include "platform/ui/testing/testing.h"

namespace tavtest {

Picture::Picture(const std::string& path) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> png(
        cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    // Cairo answers a failed load with an error surface, not null, so the status has to be asked.
    // Returning here leaves the pixels empty, which is what empty() reports.
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return;
    const int width = cairo_image_surface_get_width(png.get());
    const int height = cairo_image_surface_get_height(png.get());
    // Drawn onto white in the 24-bit format: whatever the file's format, each pixel is then 0x00RRGGBB.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> flat(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    {
        // The context has a block of its own so that it is gone before the pixels are read.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(flat.get()), &cairo_destroy);
        cairo_set_source_rgb(cairo.get(), 1, 1, 1);
        cairo_paint(cairo.get());
        cairo_set_source_surface(cairo.get(), png.get(), 0, 0);
        cairo_paint(cairo.get());
    }
    // Cairo requires a flush before a surface's memory is read directly; pending drawing could be
    // missing otherwise.
    cairo_surface_flush(flat.get());
    const unsigned char* data = cairo_image_surface_get_data(flat.get());
    const int stride = cairo_image_surface_get_stride(flat.get());
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4, so the row's start is
        // computed in bytes.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        // The top byte of an RGB24 pixel is unused and undefined; left in, it could make equal
        // colours count as different.
        for (int x = 0; x < width; ++x)
            pixels_[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
    }
}

namespace {

// The region cut to the picture; empty when it lies outside.
Region clipped(const Region& r, int width, int height) {
    // For example {-5, 0, 20, 10} in a 100x50 picture gives left 0 and right 15, so {0, 0, 15,
    // 10}.
    const int left = std::max(r.x, 0), top = std::max(r.y, 0);
    const int right = std::min(r.x + r.width, width), bottom = std::min(r.y + r.height, height);
    // The all-zero region makes the callers' loops run no times.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace

int Picture::colours_In(const Region& region, int enough) const {
    const Region r = clipped(region, width_, height_);
    std::set<std::uint32_t> seen;
    // The size is tested only after a new colour went in. With enough = 2 a drawn region ends at
    // the first pixel unlike the first one, while a flat region is read to its end.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (seen.insert(at(x, y)).second && static_cast<int>(seen.size()) >= enough) return enough;
    return static_cast<int>(seen.size());
}

double Picture::share_Unlike(const Region& region, std::uint32_t colour, int tolerance) const {
    const Region r = clipped(region, width_, height_);
    // Avoids dividing by zero. A region outside the picture therefore counts as fully like the
    // colour.
    if (r.width == 0) return 0;
    long unlike = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const std::uint32_t p = at(x, y);
            // Blue, green and red are compared in turn, and the break counts a pixel once however
            // many channels differ. Against 0x102030, the pixel 0x102038 is 8 off in blue: alike
            // with tolerance 8, unlike with 7.
            for (int shift : {0, 8, 16})
                if (std::abs(int(p >> shift & 255) - int(colour >> shift & 255)) > tolerance) {
                    ++unlike;
                    break;
                }
        }
    return double(unlike) / (double(r.width) * r.height);
}

namespace {

// The text the control shows, when it is one whose text the toolkit always draws.
wxString shown_Text(wxWindow* window) {
    if (dynamic_cast<wxAnyButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
        dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxStaticText*>(window))
        return static_cast<wxControl*>(window)->GetLabelText();
    // An empty answer means the control is not judged, so multi-line fields are left out.
    if (auto* field = dynamic_cast<wxTextCtrl*>(window))
        return field->IsMultiLine() ? wxString() : field->GetValue();
    // Has to come before wxChoice, from which wxComboBox derives under GTK; a typed text that is
    // no item of the list would be lost there.
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) return combo->GetValue();
    if (auto* choice = dynamic_cast<wxChoice*>(window)) return choice->GetStringSelection();
    return {};
}

std::string name_Of(wxWindow* window, const Region& r) {
    const wxString text = shown_Text(window);
    std::ostringstream out;
    out << wxString(window->GetClassInfo()->GetClassName()).utf8_string() << " id=" << window->GetId()
        << " \"" << (text.empty() ? window->GetLabel() : text).utf8_string() << "\" (" << r.x << "," << r.y
        << " " << r.width << "x" << r.height << ")";
    return out.str();
}

// The control's region in the picture of `shot`; empty when the toolkit cannot place it there, and when it
// reaches outside the picture (the layout check's concern) or is too small to hold a letter.
Region region_Of(wxWindow* control, GtkWidget* shot, const Picture& picture) {
    GtkWidget* widget = control->GetHandle();
    Region r;
    // GTK refuses the translation when either widget is not realized or they share no ancestor. On
    // success x and y are relative to the shot widget.
    if (!widget || !gtk_widget_translate_coordinates(widget, shot, 0, 0, &r.x, &r.y)) return {};
    r.width = gtk_widget_get_allocated_width(widget);
    r.height = gtk_widget_get_allocated_height(widget);
    // Width 0 is the sign for "not judged": find_Blank passes such a control by, check_Screenshot
    // reports it when it was listed. In a picture 200 wide, a control at x = 190 that is 20 wide
    // ends at 210 and gives the empty region.
    if (r.width < 4 || r.height < 4 || r.x < 0 || r.y < 0 || r.x + r.width > picture.width() ||
        r.y + r.height > picture.height())
        return {};
    return r;
}

// Collects the drawn controls under `window` that show a text and whose region of the picture is one flat
// colour.
void find_Blank(wxWindow* window, GtkWidget* shot, const Picture& picture, std::vector<std::string>& blank) {
    for (wxWindow* child : window->GetChildren()) {
        GtkWidget* widget = child->GetHandle();
        // Hidden windows, pages behind others and windows of their own are not in the picture.
        if (child->IsTopLevel() || !widget || !gtk_widget_is_drawable(widget)) continue;
        // Descends before the child itself is judged, so a panel without a text still has its
        // children checked.
        find_Blank(child, shot, picture, blank);
        // A label of blanks alone leaves no ink and would be reported wrongly.
        if (shown_Text(child).Strip(wxString::both).empty()) continue;
        const Region r = region_Of(child, shot, picture);
        if (r.width > 0 && picture.colours_In(r) < 2) blank.push_back(name_Of(child, r));
    }
}

}  // namespace

::testing::AssertionResult check_Screenshot(wxWindow* window, const std::string& name,
                                            std::initializer_list<wxWindow*> drawn) {
    // A size asked for since the last pass goes to the X server first: a window that still waits for the
    // server's answer draws nothing.
    if (GtkWidget* widget = window ? window->GetHandle() : nullptr) {
        // The topmost ancestor may be the widget itself when it has no parent, hence the type
        // check before it is treated as a container.
        if (GtkWidget* top = gtk_widget_get_toplevel(widget); top && GTK_IS_CONTAINER(top)) {
            gtk_container_check_resize(GTK_CONTAINER(top));
            ui::testing::pump();
        }
    }
    const std::string path = ui::testing::screenshot(window, name);
    if (path.empty())
        return ::testing::AssertionFailure() << "no picture of " << name << ": the window is not shown";
    const Picture picture(path);
    if (picture.empty()) return ::testing::AssertionFailure() << path << " cannot be read";
    // Tested before the single controls, so an empty picture gives one short failure instead of a
    // list of controls.
    if (picture.colours_In({0, 0, picture.width(), picture.height()}) < 2)
        return ::testing::AssertionFailure() << path << " is blank";
    std::vector<std::string> blank;
    find_Blank(window, window->GetHandle(), picture, blank);
    // Listed controls are judged without asking for a text, and being absent from the picture is a
    // failure here. One that also shows a text can be named twice, once by each pass.
    for (wxWindow* control : drawn) {
        const Region r = region_Of(control, window->GetHandle(), picture);
        if (r.width == 0)
            blank.push_back(name_Of(control, r) + " is not in the picture");
        else if (picture.colours_In(r) < 2)
            blank.push_back(name_Of(control, r));
    }
    if (blank.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << path << ": these controls show nothing:";
    for (const std::string& control : blank)
        failure << "\n  " << control;
    return failure;
}

int screen_Colours(wxWindow* window, int grid, int enough) {
    const wxRect r = window->GetScreenRect();
    std::set<std::uint32_t> seen;
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            // Takes the middle of each grid cell, so the window's edges are not sampled: with
            // width 80 and grid 8 the offsets run 5, 15, up to 75.
            const wxPoint at(r.x + (2 * i + 1) * r.width / (2 * grid),
                             r.y + (2 * j + 1) * r.height / (2 * grid));
            if (seen.insert(ui::testing::screen_Colour(at)).second && static_cast<int>(seen.size()) >= enough)
                return enough;
        }
    return static_cast<int>(seen.size());
}

}  // namespace tavtest

#include "Quivet/frame/SkinArt.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

namespace quivet {

namespace {

// The Mac look's palette.
const wxColour kLine(176, 186, 201);
const wxColour kLight(230, 230, 230);
const wxColour kWhite(255, 255, 255);
const wxColour kGradientDark(190, 199, 214);
const wxColour kText(20, 20, 20);

wxColour system(wxSystemColour which) {
    return wxSystemSettings::GetColour(which);
}

wxColour blend(const wxColour& a, const wxColour& b, double t) {
    const auto mix = [t](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(x + (y - x) * t + 0.5);
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// A horizontal button with a label: the label's height off, then square about the centre.
wxRect ring_Rect(const wxRect& button, int labelHeight) {
    wxRect rect = button;
    rect.Deflate(1);
    rect.height -= labelHeight;
    const int side = std::min(rect.width, rect.height);
    return wxRect(rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side, side);
}

// Toolbar buttons in a gradient ring; the two looks differ in colours and widths.
class CRingToolBarArt : public wxAuiDefaultToolBarArt {
public:
    explicit CRingToolBarArt(bool mac) : mac_(mac) {}
    wxAuiToolBarArt* Clone() override { return new CRingToolBarArt(mac_); }

    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override {
        if (!mac_) return wxAuiDefaultToolBarArt::DrawBackground(dc, window, rect);
        fill_Pattern(dc, rect, false);
        dc.SetPen(wxPen(kLine));
        dc.DrawLine(rect.GetBottomLeft(), rect.GetBottomRight());
    }

    // The program's toolbars ask for the plain background.
    void DrawPlainBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override {
        if (!mac_) return wxAuiDefaultToolBarArt::DrawPlainBackground(dc, window, rect);
        DrawBackground(dc, window, rect);
    }

    void DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override {
        const int state = item.GetState();
        const bool hot = state & wxAUI_BUTTON_STATE_HOVER;
        const bool pressed = state & wxAUI_BUTTON_STATE_PRESSED;
        const bool checked = state & wxAUI_BUTTON_STATE_CHECKED;
        const bool disabled = state & wxAUI_BUTTON_STATE_DISABLED;
        const wxRect ring = ring_Rect(rect, 0);
        if (mac_) {
            if (hot || pressed || checked) {
                const int width = pressed && checked ? 5 : 3;
                const bool dark = pressed || checked;
                draw_GradientRing(dc, ring, dark ? kLine : kWhite, dark ? kWhite : kLine, width, kLight,
                                  kLine);
            }
        } else {
            const wxColour face = system(wxSYS_COLOUR_BTNFACE), highlight = system(wxSYS_COLOUR_BTNHIGHLIGHT),
                           shadow = system(wxSYS_COLOUR_BTNSHADOW), dark = system(wxSYS_COLOUR_3DDKSHADOW);
            if (!hot && checked)
                draw_GradientRing(dc, ring, face, highlight, 10, wxNullColour, dark);
            else if (pressed || (hot && checked))
                draw_GradientRing(dc, ring, shadow, highlight, 2, wxNullColour, dark);
            else if (hot)
                draw_GradientRing(dc, ring, highlight, shadow, 5, wxNullColour, dark);
            else
                draw_GradientRing(dc, ring, highlight, shadow, disabled ? 2 : 4, wxNullColour, wxNullColour);
        }
        wxBitmap bitmap = item.GetBitmapFor(window);
        // A disabled button without an image of its own shows its image greyed.
        if (disabled) {
            const wxBitmap own =
                item.GetDisabledBitmapBundle().IsOk() ? item.GetDisabledBitmapFor(window) : wxBitmap();
            bitmap = own.IsOk() ? own : (bitmap.IsOk() ? bitmap.ConvertToDisabled() : bitmap);
        }
        if (bitmap.IsOk())
            dc.DrawBitmap(bitmap, rect.x + (rect.width - bitmap.GetLogicalWidth()) / 2,
                          rect.y + (rect.height - bitmap.GetLogicalHeight()) / 2, true);
    }

    // The Mac look's drop part: a gradient to the dark colour, framed in the line colour, the arrow centred;
    // the item framed as a combo.
    void DrawDropDownButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item,
                            const wxRect& rect) override {
        const int dropWidth = std::min(m_dropdownSize, rect.width / 2);
        if (!mac_ || (m_flags & wxAUI_TB_VERTICAL) || dropWidth <= 0)
            return wxAuiDefaultToolBarArt::DrawDropDownButton(dc, window, item, rect);
        const wxRect button(rect.x, rect.y, rect.width - dropWidth, rect.height);
        const wxRect drop(button.GetRight() + 1, rect.y, dropWidth, rect.height);
        DrawButton(dc, window, item, button);
        const int state = item.GetState();
        const bool active = state & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED);
        dc.GradientFillLinear(drop, active ? kLine : kWhite, kGradientDark, wxSOUTH);
        dc.SetPen(wxPen(kLine));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(drop);
        if (active) dc.DrawLine(drop.GetTopLeft(), drop.GetBottomLeft());
        // The whole item is framed as a combo: in the text colour while hot or dropped down.
        dc.SetPen(wxPen(active ? kText : kLine));
        dc.DrawRectangle(rect);
        const wxBitmapBundle& arrow =
            state & wxAUI_BUTTON_STATE_DISABLED ? m_disabledButtonDropDownBmp : m_buttonDropDownBmp;
        const wxBitmap image = arrow.GetBitmapFor(window);
        if (image.IsOk())
            dc.DrawBitmap(image, drop.x + (drop.width - image.GetLogicalWidth()) / 2,
                          drop.y + (drop.height - image.GetLogicalHeight()) / 2, true);
    }

private:
    const bool mac_;
};

// The Mac look's bars: pinstripe backgrounds, line-colour borders, a pinstripe gripper.
class CMacDockArt : public wxAuiDefaultDockArt {
public:
    void DrawBackground(wxDC& dc, wxWindow*, int, const wxRect& rect) override {
        fill_Pattern(dc, rect, false);
    }
    void DrawBorder(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo&) override {
        dc.SetPen(wxPen(kLine));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
    }
    void DrawGripper(wxDC& dc, wxWindow*, const wxRect& rect, wxAuiPaneInfo&) override {
        fill_Pattern(dc, rect, true);
    }
    // The bars' caption buttons in a gradient ring: red for the close button, blue for the others while
    // hot or pressed; the glyph over it as in its normal state.
    void DrawPaneButton(wxDC& dc, wxWindow* window, int button, int state, const wxRect& rect,
                        wxAuiPaneInfo& pane) override {
        const bool active = state == wxAUI_BUTTON_STATE_HOVER || state == wxAUI_BUTTON_STATE_PRESSED;
        const bool close = button == wxAUI_BUTTON_CLOSE;
        if (!active)
            draw_GradientRing(dc, rect, kLine, kLight, 5, kWhite, wxNullColour);
        else if (close)
            draw_GradientRing(dc, rect, wxColour(236, 107, 118), wxColour(254, 248, 248), 5, kLight,
                              wxNullColour);
        else
            draw_GradientRing(dc, rect, wxColour(118, 107, 236), wxColour(248, 254, 248), 5, kLight,
                              wxNullColour);
        if (!close)
            return wxAuiDefaultDockArt::DrawPaneButton(dc, window, button, wxAUI_BUTTON_STATE_NORMAL, rect,
                                                       pane);
        // The toolkit draws its close button natively, over the whole button: the cross is drawn here.
        const int inset = std::max(2, rect.width / 3);
        wxRect cross = rect;
        cross.Deflate(inset);
        dc.SetPen(wxPen(kText, 2));
        dc.DrawLine(cross.GetTopLeft(), cross.GetBottomRight() + wxPoint(1, 1));
        dc.DrawLine(cross.GetTopRight() + wxPoint(1, 0), cross.GetBottomLeft() + wxPoint(0, 1));
    }
    void DrawCaption(wxDC& dc, wxWindow* window, const wxString& text, const wxRect& rect,
                     wxAuiPaneInfo& pane) override {
        fill_Pattern(dc, rect, false);
        dc.SetFont(GetFont(wxAUI_DOCKART_CAPTION_FONT));
        dc.SetTextForeground(*wxBLACK);
        const wxString label = " " + text + " ";
        const wxSize size = dc.GetTextExtent(label);
        dc.SetClippingRegion(rect);
        dc.DrawText(label, rect.x + 2, rect.y + (rect.height - size.y) / 2);
        dc.DestroyClippingRegion();
        (void)window;
        (void)pane;
    }
};

// The Mac look's tabs: a pinstripe tab area, the active tab from white to the dark gradient colour.
class CMacTabArt : public wxAuiGenericTabArt {
public:
    wxAuiTabArt* Clone() override { return new CMacTabArt(); }
    void DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) override {
        fill_Pattern(dc, rect, false);
        dc.SetPen(wxPen(kLine));
        dc.DrawLine(rect.GetBottomLeft(), rect.GetBottomRight());
    }
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                 int closeState, wxRect* tabRect, wxRect* buttonRect, int* xExtent) override {
        wxAuiGenericTabArt::DrawTab(dc, window, page, rect, closeState, tabRect, buttonRect, xExtent);
        if (!page.active || !tabRect) return;
        wxRect inner = *tabRect;
        inner.Deflate(1);
        dc.GradientFillLinear(inner, kWhite, kGradientDark, wxSOUTH);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(*tabRect);
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(m_selectedFont);
        const wxSize size = dc.GetTextExtent(page.caption);
        int x = inner.x + 4;
        if (page.bitmap.IsOk()) {
            const wxBitmap icon = page.bitmap.GetBitmapFor(window);
            dc.DrawBitmap(icon, x, inner.y + (inner.height - icon.GetLogicalHeight()) / 2, true);
            x += icon.GetLogicalWidth() + 8;
        }
        dc.SetClippingRegion(inner);
        dc.DrawText(page.caption, x, inner.y + (inner.height - size.y) / 2);
        dc.DestroyClippingRegion();
    }
};

}  // namespace

bool is_SetRow(int y, bool dense) {
    const int row = ((y % 4) + 4) % 4;
    return dense ? row == 0 : row != 3;
}

void fill_Pattern(wxDC& dc, const wxRect& rect, bool dense) {
    // Row by row in the window's own coordinates, so the pattern lines up across bars.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kWhite));
    dc.DrawRectangle(rect);
    // Filled rows, not lines: a line would straddle two pixel rows.
    dc.SetBrush(wxBrush(kLight));
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        if (!is_SetRow(y, dense)) dc.DrawRectangle(rect.x, y, rect.width, 1);
}

void draw_GradientRing(wxDC& dc, const wxRect& rect, const wxColour& outer, const wxColour& inner, int width,
                       const wxColour& face, const wxColour& border) {
    if (rect.width <= 2 || rect.height <= 2) return;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const int steps = std::max(1, std::min(width, std::min(rect.width, rect.height) / 2 - 1));
    for (int step = 0; step < steps; ++step) {
        const double t = steps > 1 ? static_cast<double>(step) / (steps - 1) : 0.0;
        // Angle 225: the upper left lies in the outer colour, the lower right in the inner one.
        wxRect ring = rect;
        ring.Deflate(step);
        dc.SetPen(wxPen(blend(outer, inner, t)));
        dc.DrawEllipse(ring);
    }
    if (face.IsOk()) {
        wxRect middle = rect;
        middle.Deflate(steps);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(face));
        dc.DrawEllipse(middle);
    }
    if (border.IsOk()) {
        dc.SetPen(wxPen(border));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(rect);
    }
}

void apply_SkinArt(int id, wxAuiManager& manager, wxAuiToolBar* const* toolbars, int toolbarCount,
                   wxAuiNotebook* tabs) {
    const bool mac = id == kMacSkin;
    const bool ring = id == kRingSkin;
    // The toolkit's own art stays as it is set up; only a look of ours is put on or taken off.
    if (mac)
        manager.SetArtProvider(new CMacDockArt());
    else if (dynamic_cast<CMacDockArt*>(manager.GetArtProvider()))
        manager.SetArtProvider(new wxAuiDefaultDockArt());
    for (int index = 0; index < toolbarCount; ++index) {
        wxAuiToolBar* bar = toolbars[index];
        if (!bar) continue;
        if (mac || ring)
            bar->SetArtProvider(new CRingToolBarArt(mac));
        else if (dynamic_cast<CRingToolBarArt*>(bar->GetArtProvider()))
            bar->SetArtProvider(new wxAuiDefaultToolBarArt());
        bar->Refresh();
    }
    if (tabs) {
        if (mac)
            tabs->SetArtProvider(new CMacTabArt());
        else if (dynamic_cast<CMacTabArt*>(tabs->GetArtProvider()))
            tabs->SetArtProvider(new wxAuiGenericTabArt());
        tabs->Refresh();
    }
}

}  // namespace quivet

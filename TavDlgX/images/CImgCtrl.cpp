/*
 * Implements a wx-based picture control that keeps one image reference and paints it through an
 * off-screen buffer. A pane's object reaches set_Image through set_Objects; each change of image
 * or display mode only invalidates, and the next paint pulls size and pixels from the image again.
 * paint_Into picks the renderer for the current colour depth, fits and draws the picture, and
 * falls back to a message. Mouse handlers bound in Create turn a press and a long enough move into
 * a file drag. The nested face at the end passes IDisplayImage calls on to whichever image is held
 * at that moment.
 */
#include "TavDlgX/images/CImgCtrl.h"

#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

#include "Pixelon/model/CImg256.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/windows/MemDC.h"
#include "general/IGeneral.h"
#include "platform/com/picture.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint/PaintDC.h"

namespace {

// The full repaint on resize is needed because the fit and the margins depend on the whole client
// size; repainting only the newly exposed strip would leave parts of the old layout.
class ImageWindow final : public wxWindow {
public:
    ImageWindow(wxWindow* parent, int id)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(60, 60), wxFULL_REPAINT_ON_RESIZE) {}

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(40, 40)); }
};

// Fits w × h into the rectangle keeping the proportions (the limiting side is scaled), centred.
RECT fit_Centred(const RECT& area, int w, int h) {
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    // Tries the full width first and falls back to the full height. For a 200 × 100 area and a 100
    // × 100 picture, dh is 200, which exceeds 100, so dh becomes 100 and dw becomes 100; the
    // result starts at left 50, top 0. Both w and h must be nonzero, as MulDiv cannot divide by
    // zero; paint_Into checks this first.
    int dw = aw, dh = MulDiv(aw, h, w);
    if (dh > ah) {
        dh = ah;
        dw = MulDiv(ah, w, h);
    }
    const int left = area.left + (aw - dw) / 2, top = area.top + (ah - dh) / 2;
    return RECT{left, top, left + dw, top + dh};
}

}  // namespace

std::u16string image_Path(IDisplayImage* image) {
    // The images hand out their own text: it is not freed here.
    BSTR path = nullptr;
    return image && SUCCEEDED(image->get_Path(&path)) && path ? std::u16string(path) : std::u16string();
}

CImgCtrl::CImgCtrl(IUnknown* context) : context_(context) {
    background_ = CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192));
    // A stock font is not owned, so ownFont_ stays false and the destructor leaves it alone. While
    // font_ is set, prepare_Font has nothing to do.
    font_ = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

CImgCtrl::~CImgCtrl() {
    image_ = nullptr;
    free_Renderer();
    if (background_) DeleteObject(background_);
    if (ownFont_ && font_) DeleteObject(font_);
    if (IsWindow()) DestroyWindow();
}

wxWindow* CImgCtrl::Create(wxWindow* parent, int wxId, int controlId) {
    controlId_ = controlId;
    auto* window = new ImageWindow(parent, wxId);
    // Painting covers every pixel: no separate erase.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    attach(window, ui::WindowInfo{controlId, u"Static", WS_CHILD | WS_VISIBLE | SS_NOTIFY});
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    // The drag starts once the pressed mouse moves past the desktop's drag distance: a drag's loop takes the
    // button's release, and a plain click is left to the control's owner (the attachment editor opens it).
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // The position is kept in client coordinates, like those of the later motion events, so
        // the two can be subtracted. Skip lets the event go on to other handlers.
        pressedAt_ = event.GetPosition();
        pressed_ = true;
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        pressed_ = false;
        event.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        // The button may have been released outside this window, where no button-up arrives here.
        // Checking the live button state drops such a stale press instead of starting a drag from
        // it.
        if (!pressed_ || !event.LeftIsDown()) {
            pressed_ = false;
            return;
        }
        const wxPoint moved = event.GetPosition() - pressedAt_;
        // Both axes must stay within the limit to keep waiting. With a distance of 4, a move of
        // (4, 3) does nothing, while (5, 0) starts the drag.
        if (std::abs(moved.x) <= drag_Distance(wxSYS_DRAG_X) &&
            std::abs(moved.y) <= drag_Distance(wxSYS_DRAG_Y))
            return;
        // Cleared before the drag, because the drag's loop takes the button's release and
        // wxEVT_LEFT_UP may never come to reset it.
        pressed_ = false;
        drag_Image();
    });
    OnInit({});
    return window;
}

void* CImgCtrl::query_Face(REFIID iid) {
    // The edit base answers first; only an interface it does not know is compared with
    // IDisplayImage. The face is a member, so it lives exactly as long as the control.
    if (void* face = CEditDlgBase::query_Face(iid)) return face;
    return iid == com::iid_of<IDisplayImage> ? static_cast<IDisplayImage*>(&imageFace_) : nullptr;
}

// ---- the window side of the edit base

HRESULT CImgCtrl::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? hwnd() : nullptr;
    return *out ? S_OK : E_INVALIDARG;
}

HRESULT CImgCtrl::get_DlgItem(HWND* out, int id) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? GetDlgItem(id) : nullptr;
    return *out ? S_OK : E_FAIL;
}

HRESULT CImgCtrl::get_WindowId(HWND window, int* out) {
    if (!out) return E_POINTER;
    *out = ui::GetDlgCtrlID(window);
    return S_OK;
}

HRESULT CImgCtrl::get_WindowRect(RECT* out) {
    if (!out) return E_POINTER;
    wxWindow* window = IsWindow() ? wx() : nullptr;
    if (!window) return E_INVALIDARG;
    // Screen coordinates. Adding width and height gives the exclusive right and bottom edges that
    // RECT uses.
    const wxRect rect = window->GetScreenRect();
    *out = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return S_OK;
}

HRESULT CImgCtrl::get_Context(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = context_.Get();
    // The caller receives its own reference and must release it.
    if (*out) (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

// ---- the edit object

HRESULT CImgCtrl::set_Objects(IUnknown* object, IUnknown* other) {
    ComPtr<IDisplayImage> image;
    // The first object that answers IDisplayImage wins, and the second is then not asked. Null
    // entries are skipped, so either argument may be null.
    for (IUnknown* candidate : {object, other})
        if (candidate && SUCCEEDED(candidate->QueryInterface(IID_PPV_ARGS(&image))) && image) break;
    if (image) return set_Image(image.Get());
    return release_Objects();
}

HRESULT CImgCtrl::get_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Having no image is reported as E_POINTER and a null out as E_INVALIDARG, the reverse of what
    // the window getters above might suggest.
    if (!image_) return E_POINTER;
    return image_->QueryInterface(iid, out);
}

HRESULT CImgCtrl::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = kDialogId;
    return S_OK;
}

HRESULT CImgCtrl::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = kMenuId;
    return S_OK;
}

bool CImgCtrl::load_Settings(IProperties* store) {
    if (!store) return false;
    // The section must be popped before the base class runs, so that the base reads from the
    // caller's section and not from inside this one. save_Settings keeps the same pairing.
    store->push_Section(u"CImgCtrl");
    store->read_Bool(u"Quality", &fast_, true);
    store->pop_Section();
    invalidate();
    return CEditDlgBase::load_Settings(store);
}

bool CImgCtrl::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"CImgCtrl");
    store->write_Bool(u"Quality", fast_);
    store->pop_Section();
    return CEditDlgBase::save_Settings(store);
}

HRESULT CImgCtrl::release_Objects() {
    clear_Image();
    free_Renderer();
    return CEditDlgBase::release_Objects();
}

HRESULT CImgCtrl::clear_Image() {
    // Only this control's reference is dropped. The image is not asked to release its pixels,
    // which is what free_Image does while keeping the reference.
    image_ = nullptr;
    transparent_ = false;
    invalidate();
    return S_OK;
}

// ---- the image

HRESULT CImgCtrl::free_Image() {
    if (image_) image_->release_Image();
    invalidate();
    return S_OK;
}

HRESULT CImgCtrl::set_Image(IDisplayImage* image) {
    image_ = image;
    // Reset first, so an image that offers no IPicture, or whose attributes cannot be read, counts
    // as opaque rather than inheriting the previous image's flag. A null image is accepted and
    // leaves the control empty.
    transparent_ = false;
    ComPtr<IPicture> picture;
    DWORD attributes = 0;
    if (image && SUCCEEDED(image->QueryInterface(IID_PPV_ARGS(&picture))) && picture &&
        SUCCEEDED(picture->get_Attributes(&attributes)))
        transparent_ = (attributes & PICTURE_TRANSPARENT) != 0;
    invalidate();
    return S_OK;
}

void CImgCtrl::prepare_Palette(HDC dc) {
    // Runs on each paint of an enabled control, so a change of the screen's colour depth creates
    // or frees the renderer at the next repaint.
    if (GetDeviceCaps(dc, BITSPIXEL) == 8) {
        if (!renderer_) renderer_ = NewImg256();
    } else {
        free_Renderer();
    }
}

void CImgCtrl::prepare_Font() {
    wxWindow* window = IsWindow() ? wx() : nullptr;
    if (font_ || !window || !window->GetParent()) return;
    LOGFONTW logFont{};
    HFONT parentFont =
        reinterpret_cast<HFONT>(ui::SendMessage(ui::hwnd_Of(window->GetParent()), WM_GETFONT, 0, 0));
    if (parentFont && GetObjectW(parentFont, sizeof logFont, &logFont)) {
        // The parent's font belongs to the parent, so a copy is made from its description.
        // ownFont_ marks that copy for deletion in the destructor.
        font_ = CreateFontIndirectW(&logFont);
        ownFont_ = font_ != nullptr;
    }
}

HRESULT CImgCtrl::get_Size(int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    if (!image_) return E_FAIL;
    return fast_ ? image_->get_Dimensions(width, height) : image_->get_Size(width, height);
}

HRESULT CImgCtrl::get_Data(void** rows) {
    if (rows) *rows = nullptr;
    if (!image_) return E_FAIL;
    // The mode must select the same pair here as in get_Size: get_Dimensions goes with get_Data,
    // and get_Size with get_Rows. Mixing them could hand the renderer rows that do not match the
    // width and height.
    return fast_ ? image_->get_Data(rows) : image_->get_Rows(rows);
}

HRESULT CImgCtrl::draw(HDC dc, const RECT* bounds) {
    if (!image_) return E_FAIL;
    // Transparent pixels leave the target untouched, so without this fill the earlier contents of
    // the buffer would show through.
    if (transparent_ && bounds) FillRect(dc, bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return fast_ ? image_->draw_Scaled(dc, bounds) : image_->draw(dc, bounds);
}

bool CImgCtrl::set_FastDisplay(bool fast) {
    fast_ = fast;
    invalidate();
    return true;
}

// ---- painting

void CImgCtrl::invalidate() {
    if (wxWindow* window = IsWindow() ? wx() : nullptr) window->Refresh();
}

void CImgCtrl::paint() {
    ui::PaintDC dc(wx());
    if (!dc.IsOk()) return;
    const wxSize size = wx()->GetClientSize();
    const RECT client{0, 0, size.x, size.y};
    CMemDC buffer(dc, &client);
    paint_Into(buffer, client);
}

void CImgCtrl::paint_Into(HDC dc, const RECT& client) {
    // A disabled control is plain grey: the image is not queried and no message is drawn.
    if (wxWindow* window = IsWindow() ? wx() : nullptr; window && !window->IsEnabled()) {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return;
    }
    prepare_Palette(dc);
    std::u16string text;
    bool drawn = false;
    int w = 0, h = 0;
    if (image_ && SUCCEEDED(get_Size(&w, &h))) {
        if (w == 0 || h == 0) {
            text = message_Text(kNoSizeText);
            drawn = true;
        } else {
            const RECT picture = fit_Centred(client, w, h);
            // A failed draw leaves drawn false, so the placeholder branch below covers whatever
            // was partly painted.
            if (SUCCEEDED(draw_Picture(dc, picture))) {
                drawn = true;
                // Top and bottom strips span the full width, the side strips only the picture's
                // height, so nothing overlaps. With a 200 × 100 client and a picture from x 50 to
                // 150 at full height, only the strips 0–50 and 150–200 are filled; the empty ones
                // are skipped.
                const RECT margins[] = {
                    {client.left, client.top, client.right, picture.top},
                    {client.left, picture.bottom, client.right, client.bottom},
                    {client.left, picture.top, picture.left, picture.bottom},
                    {picture.right, picture.top, client.right, picture.bottom},
                };
                for (const RECT& margin : margins)
                    if (margin.right > margin.left && margin.bottom > margin.top)
                        FillRect(dc, &margin, background_);
            }
        }
    }
    if (!drawn) {
        FillRect(dc, &client, background_);
        text = message_Text(placeholder_ ? kNoImageText : kOtherNoImageText);
    }
    // The text stays empty when a picture was drawn, so painting ends here.
    if (text.empty()) return;
    prepare_Font();
    const HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT area{client.left + 5, client.top + 5, client.right - 5, client.bottom - 5};
    // DT_CALCRECT overwrites the rectangle and draws nothing, so it works on a copy. DrawText
    // centres vertically only for single lines, hence the manual offset: a client 100 high gives
    // an area of 5 to 95, and text 30 high moves the top by 30 to 35. The max keeps taller text
    // starting at the top edge.
    RECT measured = area;
    DrawTextW(dc, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    area.top += std::max(0, (area.bottom - area.top - height) / 2);
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
}

HRESULT CImgCtrl::draw_Picture(HDC dc, const RECT& bounds) {
    if (renderer_) {
        int w = 0, h = 0;
        void* rows = nullptr;
        // If any step fails, or there are no rows, control falls through to the image's own
        // drawing.
        if (SUCCEEDED(get_Size(&w, &h)) && SUCCEEDED(get_Data(&rows)) && rows &&
            renderer_->draw_Rows(dc, bounds.left, bounds.top, bounds.right - bounds.left,
                                 bounds.bottom - bounds.top, static_cast<pixelon::Rows>(rows), w, h))
            return S_OK;
    }
    return draw(dc, &bounds);
}

std::u16string CImgCtrl::message_Text(UINT id) {
    if (id != kNoSizeText) return load_String(id);
    const std::u16string name = image_Path(image_.Get());
    return format_String(id, name.c_str());
}

void CImgCtrl::free_Renderer() {
    // The renderer is released through its own destroy call. Clearing the pointer makes repeated
    // calls harmless and lets prepare_Palette create a new one.
    if (renderer_) renderer_->destroy();
    renderer_ = nullptr;
}

// ---- dragging

int CImgCtrl::drag_Distance(wxSystemMetric metric) {
    // wxWidgets returns -1 for a metric the platform does not supply, which the test below
    // replaces along with zero.
    const int distance = wxSystemSettings::GetMetric(metric);
    return distance > 0 ? distance : 4;
}

bool CImgCtrl::drag_Image() {
    wxWindow* window = IsWindow() ? wx() : nullptr;
    if (!image_ || !window || !window->IsEnabled()) return false;
    const std::u16string path = image_Path(image_.Get());
    // An image without a path, or whose file is gone, cannot be dragged.
    if (path.empty() || !linked::general().file_Exists(path.c_str())) return false;
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IDisplayImage>, image_.Get());
    if (!data) return false;
    // The call returns only when the drag has ended. Move and link are offered too, but their
    // completion yields false, as does a cancelled drag.
    return do_DragDrop(data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK) == DROPEFFECT_COPY;
}

bool CImgCtrl::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    return ui::Window::WindowProc(message, w, l, result);
}

void CImgCtrl::OnDestroy() {
    // Both bases have their own teardown and this override hides them, so each must be called
    // explicitly.
    CEditDlgBase::OnDestroy();
    ui::Window::OnDestroy();
}

// ---- IDisplayImage of the control

HRESULT CImgCtrl::CImageFace::get_Path(BSTR* path) {
    // The image is looked up at call time, so a client holding this face sees the new image after
    // set_Image, and gets E_POINTER while there is none.
    return owner_->image_ ? owner_->image_->get_Path(path) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::get_Size(int* width, int* height) {
    return owner_->image_ ? owner_->image_->get_Size(width, height) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::get_Rows(void** rows) {
    return owner_->image_ ? owner_->image_->get_Rows(rows) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::draw(HDC dc, const RECT* bounds) {
    // Unlike the control's own draw, the face ignores the display mode and adds no white backing;
    // its caller chooses between draw and draw_Scaled.
    return owner_->image_ ? owner_->image_->draw(dc, bounds) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::get_Dimensions(int* width, int* height) {
    return owner_->image_ ? owner_->image_->get_Dimensions(width, height) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::get_Data(void** rows) {
    return owner_->image_ ? owner_->image_->get_Data(rows) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::draw_Scaled(HDC dc, const RECT* bounds) {
    return owner_->image_ ? owner_->image_->draw_Scaled(dc, bounds) : E_POINTER;
}

HRESULT CImgCtrl::CImageFace::release_Image() {
    // Passes the request on without repainting the control, whereas free_Image also invalidates.
    return owner_->image_ ? owner_->image_->release_Image() : E_POINTER;
}

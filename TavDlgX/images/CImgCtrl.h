// The picture control of the dialogs: draws the image of an object fitted into its client area on a hatched
// background, shows a centred message when there is nothing to show and drags the image's file out. It is an
// edit object too: a pane hands it the image through set_Objects, and it answers IDisplayImage for it.
#pragma once

#include <string>

#include <wx/gdicmn.h>
#include <wx/settings.h>

#include "TavDlgX/edit/CEditDlgBase.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/Window.h"

namespace pixelon {
class CImg256;
}

// The file name of an image (its path); empty when it has none.
std::u16string image_Path(IDisplayImage* image);

class CImgCtrl : public ui::Window, public CEditDlgBase {
public:
    // Texts of the language object: a picture without a size, and the two placeholders.
    static constexpr UINT kNoSizeText = 4189, kNoImageText = 4606, kOtherNoImageText = 4607;
    static constexpr int kDialogId = 8845, kMenuId = 9051;

    explicit CImgCtrl(IUnknown* context);
    ~CImgCtrl() override;

    // Makes the window as a child of the pane (the pane's subclassing of its static control).
    wxWindow* Create(wxWindow* parent, int wxId, int controlId);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CImgCtrl"; }

    // The window side of the edit base.
    HRESULT get_DlgItem(HWND* out, int id) override;
    HRESULT get_Window(HWND* out) override;
    HRESULT get_WindowId(HWND window, int* out) override;
    HRESULT query_Control(HWND, REFIID, void**) override { return E_FAIL; }
    HRESULT get_WindowRect(RECT* out) override;
    HRESULT move_Window(const RECT&) override { return S_OK; }
    bool is_OnDisplay(const RECT&) override { return true; }
    HRESULT get_Context(IUnknown** out) override;

    // IEditDialog: the image of the first object, else of the second; none releases the image.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    // The control changes nothing: never modified.
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT reset() override { return E_NOTIMPL; }
    HRESULT get_DialogId(int* out) override;
    HRESULT get_MenuId(int* out) override;
    HRESULT Validate(IUnknown*, LONG*) override { return S_OK; }
    // IConfigurable: the display quality in the section "CImgCtrl".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;

    // Releases the image, the 256-colour renderer and the objects.
    HRESULT release_Objects();
    // Releases the image and repaints.
    HRESULT clear_Image();

    // Asks the image to drop its decoded pixels, and repaints.
    virtual HRESULT free_Image();
    virtual HRESULT set_Image(IDisplayImage* image);
    // The 256-colour renderer is kept only while the context has 8 bits a pixel.
    virtual void prepare_Palette(HDC dc);
    // The text font from the parent window's font when none is set.
    virtual void prepare_Font();
    // By the display mode: the image's dimensions (fast) or size (optimal); 0, 0 and E_FAIL without one.
    virtual HRESULT get_Size(int* width, int* height);
    virtual HRESULT get_Data(void** rows);
    // E_FAIL without an image; a transparent picture is drawn on white.
    virtual HRESULT draw(HDC dc, const RECT* bounds);

    // Fast display (true) or optimal display (false); repaints; true.
    bool set_FastDisplay(bool fast);
    bool is_FastDisplay() const { return fast_; }
    bool is_Transparent() const { return transparent_; }
    IDisplayImage* image() const { return image_.Get(); }

    // The whole picture of the control into a context over its client rectangle: what WM_PAINT copies to
    // the screen from its off-screen bitmap.
    void paint_Into(HDC dc, const RECT& client);
    // A left press at the control: drags the image's data out when its file exists; true when the drop
    // copied it (the press is consumed).
    bool drag_Image();
    // The distance (a metric of the desktop, 4 without one) the pressed mouse moves before a drag starts.
    static int drag_Distance(wxSystemMetric metric);

protected:
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    void OnDestroy() override;

private:
    // IDisplayImage of the control: its validation, then the shown image's operations.
    class CImageFace final : public com::MemberFace<IDisplayImage> {
    public:
        explicit CImageFace(CImgCtrl* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override { return owner_->validate(); }
        HRESULT get_Path(BSTR* path) override;
        HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
        HRESULT get_Size(int* width, int* height) override;
        HRESULT get_Rows(void** rows) override;
        HRESULT draw(HDC dc, const RECT* bounds) override;
        HRESULT get_Dimensions(int* width, int* height) override;
        HRESULT get_Data(void** rows) override;
        HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
        HRESULT release_Image() override;

    private:
        CImgCtrl* owner_;
    };

    void invalidate();
    void paint();
    void free_Renderer();
    // The image drawn into the rectangle through the renderer or by itself.
    HRESULT draw_Picture(HDC dc, const RECT& bounds);
    std::u16string message_Text(UINT id);

    ComPtr<IUnknown> context_;
    pixelon::CImg256* renderer_ = nullptr;
    // Where the left button went down, while it is down and no drag has started.
    wxPoint pressedAt_;
    bool pressed_ = false;
    HBRUSH background_ = nullptr;
    HFONT font_ = nullptr;
    bool ownFont_ = false;
    ComPtr<IDisplayImage> image_;
    bool fast_ = true;
    bool placeholder_ = true;
    bool transparent_ = false;
    int controlId_ = 0;
    CImageFace imageFace_{this};
};

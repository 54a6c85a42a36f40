// The picture control: fitting and centring on the hatched background, the paths without a picture, the
// disabled and transparent cases, the two display modes, its edit-object answers and settings, dragging the
// file out; the attachment preview on top of it.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <fstream>
#include <string>

#include "TavCommon/settings/Properties.h"
#include "TavDlgX/images/CImgCtrl.h"
#include "TavDlgX/images/CNoteCtrl.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IAttachment.h"
#include "platform/com/ComObject.h"
#include "platform/com/picture.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"

namespace {

// The colours of picture and hatching differ from each other and from the black of a new canvas,
// so counting pixels tells what was painted where.
constexpr COLORREF kPictureColour = RGB(0, 0, 200);
constexpr COLORREF kHatch = RGB(192, 192, 192);

// An image of a given size that fills what it draws and records the calls.
class CFakeImage : public com::ComObject<IDisplayImage> {
public:
    // The result code serves both size questions. Width and height are written even when it is a
    // failure, so a test can see whether the control uses them regardless.
    CFakeImage(int w, int h, HRESULT size = S_OK) : w_(w), h_(h), size_(size) {}
    HRESULT is_Empty() override { return S_FALSE; }
    // Hands out a pointer into path_ without a copy; it holds until path_ is changed or the image
    // goes.
    HRESULT get_Path(BSTR* path) override {
        *path = const_cast<BSTR>(path_.c_str());
        return S_OK;
    }
    HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
    HRESULT get_Size(int* width, int* height) override {
        // Each call adds a word to the log. The two size questions and the two drawing calls have
        // different words, so the log shows which pair the control used and in what order.
        calls += "size ";
        *width = w_;
        *height = h_;
        return size_;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override {
        calls += "draw ";
        return fill(dc, bounds);
    }
    HRESULT get_Dimensions(int* width, int* height) override {
        calls += "dimensions ";
        *width = w_;
        *height = h_;
        return size_;
    }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override {
        calls += "scaled ";
        return fill(dc, bounds);
    }
    HRESULT release_Image() override {
        calls += "release ";
        return S_OK;
    }

    // Names a file that does not exist, which the dragging test relies on before it sets a real
    // one.
    std::u16string path_ = u"/nowhere/picture.png";
    std::string calls;
    RECT drawn{};
    bool paints = true;

private:
    // Notes the rectangle even when nothing is painted. The bounds are read without a check, so
    // they must not be null.
    HRESULT fill(HDC dc, const RECT* bounds) {
        drawn = *bounds;
        if (!paints) return S_OK;
        HBRUSH brush = CreateSolidBrush(kPictureColour);
        FillRect(dc, bounds, brush);
        DeleteObject(brush);
        return S_OK;
    }
    int w_, h_;
    HRESULT size_;
};

// A picture with the transparent attribute that draws nothing itself.
class CTransparentImage final : public CFakeImage, public IPicture {
public:
    // Leaves the drawing to the control, so whatever colour appears was put there by the control.
    CTransparentImage() : CFakeImage(10, 10) { paints = false; }
    // Both bases bring their own IUnknown, so the new interface is answered here with a cast to
    // the right base. The reference is counted in CFakeImage, where the other requests go as well.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == com::iid_of<IPicture>) {
            *out = static_cast<IPicture*>(this);
            CFakeImage::AddRef();
            return S_OK;
        }
        return CFakeImage::QueryInterface(iid, out);
    }
    // One count serves both bases: a reference taken through IPicture can be released through
    // IDisplayImage.
    ULONG AddRef() override { return CFakeImage::AddRef(); }
    ULONG Release() override { return CFakeImage::Release(); }
    HRESULT get_Handle(OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_hPal(OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_Type(SHORT*) override { return E_NOTIMPL; }
    HRESULT get_Width(OLE_XSIZE_HIMETRIC*) override { return E_NOTIMPL; }
    HRESULT get_Height(OLE_YSIZE_HIMETRIC*) override { return E_NOTIMPL; }
    HRESULT Render(HDC, LONG, LONG, LONG, LONG, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC, OLE_XSIZE_HIMETRIC,
                   OLE_YSIZE_HIMETRIC, const RECT*) override {
        return E_NOTIMPL;
    }
    HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    HRESULT get_CurDC(HDC*) override { return E_NOTIMPL; }
    HRESULT SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
    HRESULT get_KeepOriginalFormat(BOOL*) override { return E_NOTIMPL; }
    HRESULT put_KeepOriginalFormat(BOOL) override { return E_NOTIMPL; }
    HRESULT PictureChanged() override { return E_NOTIMPL; }
    HRESULT SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Attributes(DWORD* attributes) override {
        *attributes = PICTURE_TRANSPARENT;
        return S_OK;
    }
};

// A memory context over a 32-bit bitmap, filled black first.
class Canvas {
public:
    // The negative height makes the rows run from top to bottom. The former bitmap is kept for the
    // destructor, and the black filling marks pixels that nobody has painted.
    Canvas(int w, int h) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, w, h};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The bitmap must leave the context before it can be deleted, hence this order.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // Drops the high byte so that the value compares with RGB(). Points should lie inside the
    // bitmap: outside it GetPixel returns CLR_INVALID, which would read as white here.
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
    // How many pixels of the band have the colour.
    int count(const RECT& band, COLORREF colour) const {
        int n = 0;
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                n += at(x, y) == colour;
        return n;
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

class ImageControl : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "image control");
        control_.Create(frame_, wxID_ANY, 8458);
    }
    void TearDown() override {
        // The control is a member of the fixture and outlives its window. The window is taken down
        // while its parent still exists, and after that the frame.
        control_.DestroyWindow();
        frame_->Destroy();
        ui::testing::pump();
    }
    wxFrame* frame_ = nullptr;
    CImgCtrl control_{nullptr};
};

}  // namespace

TEST_F(ImageControl, FitsTheImageCentredOnTheHatchedBackground) {
    struct Case {
        int w, h;
        RECT expected;
    };
    // The scale is the smaller ratio of area to image. For 100 x 50 in 200 x 200 it is 2: the
    // picture becomes 200 x 100, and the 100 rows left over are split into 50 above and 50 below,
    // so it runs from 50 to 150.
    const Case cases[] = {
        {100, 50, {0, 50, 200, 150}},  // wide: hatched bands above and below
        {50, 100, {50, 0, 150, 200}},  // tall: bands left and right
        {400, 400, {0, 0, 200, 200}},  // larger, same proportion: the whole area
    };
    for (const Case& c : cases) {
        auto image = com::make_object<CFakeImage>(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        ASSERT_EQ(control_.set_Objects(image.Get(), nullptr), S_OK);
        Canvas canvas(200, 200);
        control_.paint_Into(canvas.dc(), RECT{0, 0, 200, 200});
        const RECT& d = image->drawn;
        // RECT has no comparison operator, so the four sides are compared as tuples.
        EXPECT_EQ((std::tuple{d.left, d.top, d.right, d.bottom}),
                  (std::tuple{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.w << " x " << c.h;
        EXPECT_EQ(canvas.at(100, 100), kPictureColour);
        if (c.expected.top > 0) {
            // Some hatch pixels are enough, since a hatching leaves gaps; of the picture there
            // must be none in the band.
            EXPECT_GT(canvas.count({0, 0, 200, c.expected.top}, kHatch), 0);
            EXPECT_EQ(canvas.count({0, 0, 200, c.expected.top}, kPictureColour), 0);
            EXPECT_GT(canvas.count({0, c.expected.bottom, 200, 200}, kHatch), 0);
        }
        if (c.expected.left > 0) {
            EXPECT_GT(canvas.count({0, 0, c.expected.left, 200}, kHatch), 0);
        }
    }
}

TEST_F(ImageControl, ZeroSidesSizeFailuresDisabledAndTransparentPictures) {
    // A side of 0: no picture and no background (the message alone).
    auto flat = com::make_object<CFakeImage>(0, 40);
    control_.set_Image(flat.Get());
    Canvas zero(60, 60);
    control_.paint_Into(zero.dc(), RECT{0, 0, 60, 60});
    EXPECT_EQ(zero.count({0, 0, 60, 60}, kHatch), 0);
    // The image may be asked for its size, but with a width of 0 it must not be asked to draw.
    EXPECT_EQ(flat->calls.find("scaled"), std::string::npos);

    // A size that cannot be read: the hatched background all over.
    auto broken = com::make_object<CFakeImage>(10, 10, E_FAIL);
    control_.set_Image(broken.Get());
    Canvas failed(60, 60);
    control_.paint_Into(failed.dc(), RECT{0, 0, 60, 60});
    EXPECT_GT(failed.count({0, 0, 60, 60}, kHatch), 0);
    // The fake wrote 10 x 10 into the outputs along with the failure; those numbers must not lead
    // to a picture.
    EXPECT_EQ(failed.count({0, 0, 60, 60}, kPictureColour), 0);

    // Disabled: plain gray even with a picture.
    auto image = com::make_object<CFakeImage>(10, 10);
    control_.set_Image(image.Get());
    control_.wx()->Disable();
    Canvas disabled(40, 40);
    control_.paint_Into(disabled.dc(), RECT{0, 0, 40, 40});
    EXPECT_EQ(disabled.count({0, 0, 40, 40}, RGB(128, 128, 128)), 40 * 40);
    // An empty log: a disabled control does not even ask for the size.
    EXPECT_TRUE(image->calls.empty());
    control_.wx()->Enable();

    // Transparent: the picture's area is whitened before it draws.
    auto clear = com::make_object<CTransparentImage>();
    control_.set_Image(static_cast<IDisplayImage*>(clear.Get()));
    EXPECT_TRUE(control_.is_Transparent());
    Canvas transparent(40, 40);
    control_.paint_Into(transparent.dc(), RECT{0, 0, 40, 40});
    // A 10 x 10 picture fills the square area of 40 x 40 completely, so all 1600 pixels must have
    // changed from black to white.
    EXPECT_EQ(transparent.count({0, 0, 40, 40}, RGB(255, 255, 255)), 40 * 40);
    control_.set_Image(image.Get());
    // The transparent state belongs to the picture shown and is worked out anew for the next one.
    EXPECT_FALSE(control_.is_Transparent());
}

TEST_F(ImageControl, DisplayModesAndEditObjectAnswers) {
    auto image = com::make_object<CFakeImage>(20, 10);
    // The image comes from the second object when the first has none.
    ASSERT_EQ(control_.set_Objects(nullptr, image.Get()), S_OK);
    EXPECT_EQ(control_.image(), image.Get());

    Canvas canvas(40, 40);
    control_.paint_Into(canvas.dc(), RECT{0, 0, 40, 40});
    // The fast display, in force at the start, asks for the dimensions and lets the image scale
    // itself. With it off, the same painting goes through get_Size and draw.
    EXPECT_EQ(image->calls, "dimensions scaled ");
    image->calls.clear();
    EXPECT_TRUE(control_.set_FastDisplay(false));
    control_.paint_Into(canvas.dc(), RECT{0, 0, 40, 40});
    EXPECT_EQ(image->calls, "size draw ");

    // IDisplayImage of the control forwards to the image shown.
    ComPtr<IDisplayImage> face;
    ASSERT_EQ(control_.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    int w = 0, h = 0;
    EXPECT_EQ(face->get_Dimensions(&w, &h), S_OK);
    EXPECT_EQ(w, 20);
    // The fake itself answers S_FALSE here, so this answer is the control's own and not the
    // image's passed on.
    EXPECT_EQ(face->is_Empty(), S_OK);
    EXPECT_EQ(face->release_Image(), S_OK);
    EXPECT_NE(image->calls.find("release"), std::string::npos);

    ComPtr<IDisplayImage> got;
    EXPECT_EQ(control_.get_Object(com::iid_of<IDisplayImage>, nullptr), E_INVALIDARG);
    EXPECT_EQ(control_.get_Object(IID_PPV_ARGS(&got)), S_OK);
    // The object handed out is the image, not the control that also offers this interface.
    EXPECT_EQ(got.Get(), image.Get());
    EXPECT_EQ(control_.is_Modified(), S_FALSE);
    EXPECT_EQ(control_.reset(), E_NOTIMPL);

    // Objects without an image release the one shown.
    EXPECT_EQ(control_.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_EQ(control_.image(), nullptr);
    got = nullptr;
    EXPECT_EQ(control_.get_Object(IID_PPV_ARGS(&got)), E_POINTER);
    // The interface belongs to the control and stays usable without an image; its calls then fail
    // with E_POINTER.
    EXPECT_EQ(face->get_Size(&w, &h), E_POINTER);
    EXPECT_EQ(face->draw(canvas.dc(), nullptr), E_POINTER);
    EXPECT_EQ(control_.get_Size(&w, &h), E_FAIL);
    // The variables held 20 and 10 from the earlier question, so a sum of 0 shows that the failing
    // call cleared them.
    EXPECT_EQ(w + h, 0);
}

TEST_F(ImageControl, QualityIsStoredInItsOwnSection) {
    const std::u16string ini = text::from_Utf8(::testing::TempDir() + "image_control.ini");
    // A file left by an earlier run would bring its old settings along.
    std::remove(text::to_Utf8(ini).c_str());
    ComPtr<IProperties> store;
    // Attach takes over the reference that the function returned, without adding another.
    store.Attach(create_IniSettings(ini.c_str()));
    ASSERT_NE(store, nullptr);
    store->set_Section(u"pane");
    control_.set_FastDisplay(false);
    EXPECT_TRUE(control_.save_Settings(store.Get()));
    // Both this start value and the default passed below are true, so a false can come from the
    // stored entry alone.
    bool stored = true;
    store->push_Section(u"CImgCtrl");
    EXPECT_TRUE(store->read_Bool(u"Quality", &stored, true));
    EXPECT_FALSE(stored);
    // Goes back to the section that was current while saving; load_Settings looks for its own
    // section from there.
    store->pop_Section();
    // Turned to the opposite of the stored value, so loading has something to change.
    control_.set_FastDisplay(true);
    control_.load_Settings(store.Get());
    EXPECT_FALSE(control_.is_FastDisplay());
}

TEST_F(ImageControl, DraggingStartsWhenThePressedMouseMovesAndConsumesOnlyACopy) {
    auto image = com::make_object<CFakeImage>(10, 10);
    control_.set_Image(image.Get());
    // No file: no drag at all.
    static int drags = 0;
    static DWORD answer = DROPEFFECT_COPY;
    drags = 0;
    // Takes the place of the system's drag loop: it counts the drags, checks the effects offered
    // and reports the effect chosen by the test as the outcome of a drop.
    set_DragSourceHook([](IDataObject*, IDropSource*, DWORD allowed, DWORD* effect) -> HRESULT {
        ++drags;
        EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
        *effect = answer;
        return DRAGDROP_S_DROP;
    });
    EXPECT_FALSE(control_.drag_Image());
    EXPECT_EQ(drags, 0);

    const std::string file = ::testing::TempDir() + "dragged.png";
    std::ofstream(file) << "x";
    image->path_ = text::from_Utf8(file);
    struct Case {
        DWORD effect;
        bool consumed;
    };
    for (const Case c :
         {Case{DROPEFFECT_COPY, true}, Case{DROPEFFECT_MOVE, false}, Case{DROPEFFECT_LINK, false}}) {
        answer = c.effect;
        // True just for a copy. After a move or a link the drop also succeeds, yet the result is
        // false, so the return value does not tell whether a drag took place.
        EXPECT_EQ(control_.drag_Image(), c.consumed) << c.effect;
    }
    EXPECT_EQ(drags, 3);

    // By the mouse: a click starts no drag (its release stays with the control's owner); a press that moves
    // past the drag distance starts one, once.
    wxWindow* window = control_.wx();
    ASSERT_NE(window, nullptr);
    // Sends an event straight to the window's handler. The state of the left button is set by
    // hand, because an event built in code does not take it from the real mouse.
    const auto mouse = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = left;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, 5, 5, true);
    mouse(wxEVT_LEFT_UP, 5, 5, false);
    EXPECT_EQ(drags, 3);
    mouse(wxEVT_LEFT_DOWN, 5, 5, true);
    mouse(wxEVT_MOTION, 6, 6, true);
    // One pixel each way lies within the drag distance, so the press is still a possible click.
    EXPECT_EQ(drags, 3);
    mouse(wxEVT_MOTION, 40, 40, true);
    mouse(wxEVT_MOTION, 60, 60, true);
    // The move to (40, 40) starts the fourth drag; the one to (60, 60), with the button still
    // down, adds none.
    EXPECT_EQ(drags, 4);
    mouse(wxEVT_LEFT_UP, 60, 60, false);
    // The hook is shared by the process and would otherwise answer the drags of later tests.
    set_DragSourceHook(nullptr);
    std::remove(file.c_str());
}

namespace {

// An attachment whose full path is given (null: it has none).
class CFakeAttachment final : public com::ComObject<IAttachment> {
public:
    // Keeps the pointer without copying the text, so the text must outlive the attachment.
    explicit CFakeAttachment(const char16_t* path) : path_(path) {}
    HRESULT get_Path(const char16_t** path) override {
        *path = path_;
        return S_OK;
    }
    // Fails for a null path, whereas get_Path succeeds and delivers the null. A caller that checks
    // just the result code sees the lack of a file here and not there.
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override {
        *path = path_;
        return path_ ? S_OK : E_FAIL;
    }
    HRESULT update_Path(const char16_t*) override { return S_OK; }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override { return S_FALSE; }

private:
    const char16_t* path_;
};

}  // namespace

TEST(NoteControl, ShowsImagesItselfAndFailsForAnAttachmentWithoutAFile) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "note control");
    {
        CNoteCtrl note(nullptr);
        note.Create(frame, wxID_ANY, 8458);
        auto image = com::make_object<CFakeImage>(4, 4);
        // Display is given a bare IUnknown and has to find out by itself whether the object is an
        // image or an attachment.
        EXPECT_EQ(note.Display(static_cast<IUnknown*>(image.Get())), S_OK);
        EXPECT_EQ(note.image(), image.Get());
        // A null object is no error: it empties the control.
        EXPECT_EQ(note.Display(static_cast<IUnknown*>(nullptr)), S_OK);
        EXPECT_EQ(note.image(), nullptr);
        auto missing = com::make_object<CFakeAttachment>(nullptr);
        EXPECT_TRUE(FAILED(note.Display(static_cast<IUnknown*>(missing.Get()))));
        EXPECT_EQ(note.image(), nullptr);
        // The window goes before the control's object does at the end of the block, and both
        // before the frame.
        note.DestroyWindow();
    }
    frame->Destroy();
    ui::testing::pump();
}

TEST(KeyedImageList, FitsAPictureIntoTheCellOncePerKey) {
    CTavImageList list = CTavImageList::create_Small();
    const wxSize cell = list.images()->GetSize();
    ASSERT_EQ(cell.x, cell.y);
    // Three times as wide as high: the full width, a third of the height, centred vertically.
    auto wide = com::make_object<CFakeImage>(3 * cell.x, cell.x);
    const int index = list.add_Picture(wide.Get(), 7);
    EXPECT_EQ(index, 0);
    // The height to expect for a picture of proportion 3 to 1. With a cell of 16, MulDiv rounds
    // 5.33 to 5; the picture then runs from (16 - 5) / 2 = 5 to (16 + 5) / 2 = 10.
    const int third = MulDiv(cell.x, 1, 3);
    const RECT& d = wide->drawn;
    EXPECT_EQ((std::tuple{d.left, d.top, d.right, d.bottom}),
              (std::tuple{0, (cell.y - third) / 2, cell.x, (cell.y + third) / 2}));
    // The known key returns the index it already has, and the list does not grow.
    EXPECT_EQ(list.add_Picture(wide.Get(), 7), index);
    EXPECT_EQ(list.images()->GetImageCount(), 1);
    auto flat = com::make_object<CFakeImage>(0, 0);
    // A picture without a size has no place in the list: the answer is -1 and nothing is added.
    EXPECT_EQ(list.add_Picture(flat.Get(), 8), -1);
    EXPECT_EQ(list.images()->GetImageCount(), 1);
}

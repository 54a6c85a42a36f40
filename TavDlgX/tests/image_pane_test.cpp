// The pictures pane over an image list: the first picture shown and counted, stepping and choosing reorder
// the list, adding a listed file only shows it, deleting removes links and never files, rotations ask and
// overwrite only files that can be written, the kind and its template.
#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/mediactrl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Pixelon/services/FilterManagers.h"
#include "Pixelon/services/acquire/CTwain.h"
#include "TavControls/MovieCtrl.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/images/CImageDlg.h"
#include "TavDlgX/images/CSelectAttachmentDlg.h"
#include "TavDlgX/tests/progress_drawn.h"
#include "appcontext/CAppContext.h"
#include "model/IAttachment.h"
#include "model/IClipboardCommands.h"
#include "model/IDisplayImageList.h"
#include "model/IDocumentFile.h"
#include "model/IImageEvents.h"
#include "platform/com/ComObject.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// A picture file of the list: its path is its name.
class CListedImage final : public com::ComObject<IDisplayImage> {
public:
    explicit CListedImage(std::u16string path) : path_(std::move(path)) {}
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Path(BSTR* path) override {
        *path = const_cast<BSTR>(path_.c_str());
        return S_OK;
    }
    HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
    HRESULT get_Size(int* w, int* h) override {
        *w = 60;
        *h = 40;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC, const RECT*) override { return S_OK; }
    HRESULT get_Dimensions(int* w, int* h) override { return get_Size(w, h); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC, const RECT*) override { return S_OK; }
    HRESULT release_Image() override {
        ++released;
        return S_OK;
    }
    std::u16string path_;
    int released = 0;
};

class CImageListStub final : public com::ComObject<IDisplayImageList> {
public:
    explicit CImageListStub(std::vector<ComPtr<CListedImage>> items) : items_(std::move(items)) {}
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG position, IDisplayImage** item) override {
        if (position < 1 || position > static_cast<LONG>(items_.size())) return E_FAIL;
        *item = items_[static_cast<std::size_t>(position - 1)].Get();
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumDisplayImages**) override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<CListedImage>> items_;
};

// The image list of an object: pictures in order, the first is the main one.
class CImagesStub final : public com::ComObject<IImageManager, IClipboardCommands> {
public:
    HRESULT is_Empty() override { return items.empty() ? S_OK : E_FAIL; }
    HRESULT has_Images() override { return items.empty() ? S_FALSE : S_OK; }
    HRESULT rotate_Down(ULONG count) override {
        if (!items.empty()) std::rotate(items.begin(), items.begin() + count % items.size(), items.end());
        return S_OK;
    }
    HRESULT rotate_Up(ULONG count) override {
        if (items.empty()) return S_OK;
        auto moved = items.begin() + count % items.size();
        std::rotate(items.begin(), moved, moved + 1);
        return S_OK;
    }
    HRESULT add_Image(const char16_t* path, IAttachment**) override {
        items.insert(items.begin(), com::make_object<CListedImage>(path));
        return S_OK;
    }
    HRESULT add_Link(IUnknown* picture, IAttachment**) override {
        ComPtr<IDisplayImage> image;
        if (FAILED(picture->QueryInterface(IID_PPV_ARGS(&image)))) return E_INVALIDARG;
        return add_Image(image_Path(image.Get()).c_str(), nullptr);
    }
    HRESULT get_Images(IDisplayImageList** out) override {
        *out = com::make_object<CImageListStub>(items).Detach();
        return S_OK;
    }
    HRESULT remove_At(LONG index) override {
        if (index < 0 || index >= static_cast<LONG>(items.size())) return E_INVALIDARG;
        items.erase(items.begin() + index);
        return S_OK;
    }
    HRESULT remove_Image(IUnknown*) override { return E_NOTIMPL; }
    HRESULT clear() override {
        items.clear();
        return S_OK;
    }
    HRESULT cut() override { return copy(); }
    HRESULT copy() override {
        ++copies;
        return S_OK;
    }
    HRESULT paste() override { return E_FAIL; }
    HRESULT can_Paste() override { return S_FALSE; }

    std::vector<std::u16string> paths() const {
        std::vector<std::u16string> names;
        for (const auto& item : items)
            names.push_back(item->path_);
        return names;
    }
    std::vector<ComPtr<CListedImage>> items;
    int copies = 0;
};

std::u16string temp_File(const std::string& name) {
    return text::from_Utf8(::testing::TempDir() + name);
}

// A small bitmap file, 60 × 40, with a blue square on white.
std::u16string picture_File(const std::string& name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    wxImage image(60, 40);
    image.SetRGB(wxRect(0, 0, 60, 40), 255, 255, 255);
    image.SetRGB(wxRect(10, 10, 20, 20), 0, 0, 200);
    const std::u16string path = temp_File(name);
    image.SaveFile(wxString::FromUTF8(text::to_Utf8(path)), wxBITMAP_TYPE_BMP);
    return path;
}

// The pane with its message boxes answered by the test: each box is recorded by its text number; a scan is
// stored under scanName.
class CScriptedImageDlg final : public CImageDlg {
public:
    using CImageDlg::CImageDlg;
    int show_Message(HWND, DWORD, UINT textId, const char16_t*) override {
        boxes.push_back(textId);
        return answer;
    }
    std::u16string ask_ScanName() override { return scanName; }
    std::vector<UINT> boxes;
    int answer = IDNO;
    std::u16string scanName;
};

// The program's context with the image library's import filters, which tell videos from pictures.
class CImportContext final : public CAppContext {
public:
    HRESULT get_ImportFilters(IImageFilterManager** out, int kind) override {
        if (!manager_ && FAILED(CreateImportFiltersW(&manager_, kind))) return E_INVALIDARG;
        *out = manager_.Get();
        (*out)->AddRef();
        return S_OK;
    }

private:
    ComPtr<IImageFilterManager> manager_;
};

class ImagePane : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"first.bmp", "second.bmp", "third.bmp"}) {
            files_.push_back(picture_File(name));
            images_->items.push_back(com::make_object<CListedImage>(files_.back()));
        }
        frame_ = new wxFrame(nullptr, wxID_ANY, "pictures", wxPoint(20, 20), wxSize(320, 260));
        pane_ = std::make_unique<CScriptedImageDlg>(static_cast<IAppContext*>(&context_));
        ASSERT_TRUE(pane_->Create(kImageTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        frame_->Destroy();
        ui::testing::pump();
        for (const auto& file : files_)
            std::remove(text::to_Utf8(file).c_str());
    }
    std::u16string counter() { return ui::get_WindowText(pane_->GetDlgItem(CImageDlg::kCounter)); }
    bool enabled(UINT id) { return pane_->query_Command(id, true).enabled; }

    std::vector<std::u16string> files_;
    CImportContext context_;
    ComPtr<CImagesStub> images_ = com::make_object<CImagesStub>();
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CScriptedImageDlg> pane_;
};

}  // namespace

TEST_F(ImagePane, ShowsAndCountsTheFirstPictureOfTheList) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    EXPECT_EQ(pane_->current(), images_->items[0].Get());
    EXPECT_EQ(pane_->picture().image(), images_->items[0].Get());
    EXPECT_EQ(pane_->current_Path(), files_[0]);
    EXPECT_EQ(counter().substr(0, 2), u"3 ");
    EXPECT_EQ(ui::get_WindowText(pane_->GetDlgItem(CImageDlg::kName)), u"first.bmp");
    EXPECT_EQ(pane_->is_Modified(), S_FALSE);
    for (UINT id : {CImageDlg::kCopy, CImageDlg::kDelete, CImageDlg::kInformation, CImageDlg::kRotateRight,
                    CImageDlg::kOptimalDisplay})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(CImageDlg::kFastDisplay));
    pane_->execute_Command(CImageDlg::kCopy);
    EXPECT_EQ(images_->copies, 1);

    // The information names every picture with its size.
    const std::u16string info = pane_->information_Text();
    for (const auto& file : files_)
        EXPECT_NE(info.find(file), std::u16string::npos);
    EXPECT_NE(info.find(u"Dimensionen: 60 \u00d7 40"), std::u16string::npos);

    // One picture: "1 " and the singular; an empty list counts 0; without a list the counter is empty.
    images_->items.resize(1);
    pane_->update_Counter();
    EXPECT_EQ(counter().substr(0, 2), u"1 ");
    images_->items.clear();
    pane_->update_Counter();
    EXPECT_EQ(counter().substr(0, 2), u"0 ");
    EXPECT_EQ(pane_->set_Objects(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(counter(), u"");
    EXPECT_FALSE(enabled(CImageDlg::kBrowse));
    EXPECT_FALSE(ui::window_Of(pane_->GetDlgItem(CImageDlg::kMenuButton))->IsEnabled());
}

TEST_F(ImagePane, SteppingAndChoosingReorderTheList) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    // One click to the right shows the next picture, one to the left (wrapping) the one before.
    struct Step {
        int code, position;
        std::u16string first;
    };
    const Step steps[] = {
        {4, 1, files_[1]},  // thumb at 1 of 3: forward
        {4, 2, files_[0]},  // thumb at the last position (wrapped left): back
        {1, 0, files_[2]},  // a line left: back
        {0, 0, files_[0]},  // a line right: forward
        {9, 0, files_[0]},  // codes above 7 do nothing
    };
    for (const Step& s : steps) {
        pane_->on_Spin(s.code, s.position);
        EXPECT_EQ(pane_->current_Path(), s.first) << s.code << "/" << s.position;
        EXPECT_EQ(images_->items[0]->path_, s.first);
    }
    EXPECT_EQ(pane_->is_Modified(), S_OK);
    // Choosing the third picture moves it to the front; the others keep their order.
    pane_->select_Image(2);
    EXPECT_EQ(images_->paths(), (std::vector<std::u16string>{files_[2], files_[0], files_[1]}));
    EXPECT_EQ(pane_->current(), images_->items[0].Get());
}

// The menus get a submenu of the pictures, one item a picture in list order; choosing one moves it to the
// front. Opening the menu again replaces the submenu; an empty list adds none.
TEST_F(ImagePane, TheThumbnailSubmenuChoosesAPicture) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    HMENU popup = ui::CreatePopupMenu();
    ui::AppendMenuW(popup, MF_STRING, CImageDlg::kCopy, u"Kopieren");
    for (int opening = 0; opening < 2; ++opening) {
        pane_->add_ThumbnailMenu(popup);
        ASSERT_EQ(ui::GetMenuItemCount(popup), 2) << opening;
        HMENU thumbnails = ui::GetSubMenu(popup, 1);
        ASSERT_NE(thumbnails, nullptr);
        ASSERT_EQ(ui::GetMenuItemCount(thumbnails), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ui::GetMenuItemID(thumbnails, k), CImageDlg::kFirstThumbnail + static_cast<UINT>(k));
        EXPECT_EQ(ui::get_MenuString(thumbnails, 1, MF_BYPOSITION).value_or(u""), u"second.bmp");
    }
    EXPECT_TRUE(enabled(CImageDlg::kFirstThumbnail + 2));
    EXPECT_TRUE(pane_->execute_Command(CImageDlg::kFirstThumbnail + 2));
    EXPECT_EQ(images_->paths(), (std::vector<std::u16string>{files_[2], files_[0], files_[1]}));
    EXPECT_EQ(pane_->current(), images_->items[0].Get());
    images_->items.clear();
    pane_->add_ThumbnailMenu(popup);
    EXPECT_EQ(ui::GetMenuItemCount(popup), 1);
    ui::DestroyMenu(popup);
}

TEST_F(ImagePane, AddingAListedFileShowsItAndDeletingRemovesOnlyLinks) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    // The same file in other letters is shown, not added.
    std::u16string upper = files_[2];
    const auto at = upper.rfind(u"third");
    upper.replace(at, 5, u"THIRD");
    if (std::ifstream(text::to_Utf8(upper)).good()) GTEST_SKIP() << "the file system ignores case";
    EXPECT_EQ(pane_->add_Image(files_[2].c_str(), nullptr), S_OK);
    EXPECT_EQ(images_->items.size(), 3u);
    EXPECT_EQ(pane_->current_Path(), files_[2]);
    // A new file comes first; a missing one is refused.
    files_.push_back(picture_File("fourth.bmp"));
    EXPECT_EQ(pane_->add_File(files_[3].c_str()), S_OK);
    EXPECT_EQ(images_->items.size(), 4u);
    EXPECT_EQ(pane_->current_Path(), files_[3]);
    EXPECT_EQ(pane_->add_File(temp_File("missing.bmp").c_str()), E_INVALIDARG);
    EXPECT_EQ(pane_->add_Image(nullptr, nullptr), E_INVALIDARG);

    // Delete removes the picture shown; the next shows; the file stays.
    pane_->execute_Command(CImageDlg::kDelete);
    EXPECT_EQ(images_->items.size(), 3u);
    EXPECT_EQ(pane_->current(), images_->items[0].Get());
    EXPECT_TRUE(std::ifstream(text::to_Utf8(files_[3])).good());
    // Delete all, and reset, empty the list without a question.
    pane_->execute_Command(CImageDlg::kDeleteAll);
    EXPECT_TRUE(images_->items.empty());
    EXPECT_EQ(pane_->current(), nullptr);
    EXPECT_EQ(pane_->picture().image(), nullptr);
    EXPECT_EQ(counter().substr(0, 2), u"0 ");
    images_->items.push_back(com::make_object<CListedImage>(files_[0]));
    EXPECT_EQ(pane_->reset(), S_OK);
    EXPECT_TRUE(images_->items.empty());
    for (const auto& file : files_)
        EXPECT_TRUE(std::ifstream(text::to_Utf8(file)).good());
}

TEST_F(ImagePane, RotationsAskAndOverwriteOnlyWritableFiles) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    EXPECT_EQ(pane_->apply_Processor(nullptr), E_INVALIDARG);
    // Declined: the file stays as it was.
    EXPECT_EQ(pane_->apply_Filter(0), E_FAIL);
    EXPECT_EQ(pane_->boxes, std::vector<UINT>{CImageDlg::kOverwrite});
    wxImage before(wxString::FromUTF8(text::to_Utf8(files_[0])), wxBITMAP_TYPE_BMP);
    EXPECT_EQ(before.GetWidth(), 60);
    // Confirmed: turned a quarter, written over the same file.
    pane_->answer = IDYES;
    EXPECT_EQ(pane_->apply_Filter(0), S_OK);
    wxImage after(wxString::FromUTF8(text::to_Utf8(files_[0])), wxBITMAP_TYPE_BMP);
    EXPECT_EQ(after.GetWidth(), 40);
    EXPECT_EQ(after.GetHeight(), 60);
    EXPECT_GT(images_->items[0]->released, 0);
    // A missing file is refused with its message, and nothing is asked.
    std::remove(text::to_Utf8(files_[0]).c_str());
    EXPECT_FALSE(pane_->edit_Possible());
    EXPECT_FALSE(enabled(CImageDlg::kRotateLeft));
    pane_->boxes.clear();
    EXPECT_EQ(pane_->apply_Filter(1), E_FAIL);
    EXPECT_EQ(pane_->boxes, std::vector<UINT>{CImageDlg::kNotEditable});
}

TEST_F(ImagePane, IsKindTwoAndItsTemplateLaysOut) {
    EXPECT_EQ(tavdlgx::template_OfKind(2), static_cast<int>(kImageTemplate));
    tavdlgx::set_FirstSplash(nullptr);
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(2, &made, nullptr), S_OK);
    made = nullptr;
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    EXPECT_TRUE(take_Picture(frame_, "image_pane"));
    ComPtr<IClassInfo> info;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(std::u16string(info->get_ClassName()), u"CImageDlg");
    ComPtr<IText> name;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&name)), S_OK);
    const char16_t* shown = nullptr;
    EXPECT_EQ(name->get_Text(&shown), S_OK);
    EXPECT_EQ(std::u16string(shown), files_[0]);
    EXPECT_EQ(name->put_Text(nullptr), E_INVALIDARG);
    EXPECT_EQ(name->put_Text(u"/elsewhere.png"), E_POINTER);  // the picture has no file link
}

namespace {

// Two test devices (test:0 and test:1) that scan a small colour pattern; the backend takes unset values as
// zero, so all are given.
const std::string kTwoDevices =
    "number_of_devices 2\nmode Color\ndepth 8\nhand-scanner false\nthree-pass false\nthree-pass-order RGB\n"
    "resolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\nresolution 50.0\n"
    "test-picture \"Color pattern\"\ninvert-endianess false\nread-limit false\nread-limit-size 1\n"
    "read-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\nfuzzy-parameters false\n"
    "ppl-loss 0\nnon-blocking false\nselect-fd false\nenable-test-options false\ngeometry_min 0.0\n"
    "geometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 30.0\n";

// The list box inside the chooser.
wxListBox* list_Of(wxWindow* window) {
    if (auto* list = dynamic_cast<wxListBox*>(window)) return list;
    for (wxWindow* child : window->GetChildren())
        if (wxListBox* list = list_Of(child)) return list;
    return nullptr;
}

// The name of the device the kit scans from now.
std::u16string current_Source() {
    ComPtr<ITwainSource> source;
    ComPtr<IText> text;
    const char16_t* name = nullptr;
    if (FAILED(CreateTWAIN(source.GetAddressOf())) || FAILED(source.As(&text)) ||
        FAILED(text->get_Text(&name)))
        return {};
    return name ? name : u"";
}

}  // namespace

TEST_F(ImagePane, ScansFromTheChosenSourceAndStoresThePicture) {
    // SANE reads its configuration folder once a process.
    static const tavtest::TempFolder sane{"tav-sane-pane"};
    sane.file("dll.conf", "test\n");
    sane.file("test.conf", kTwoDevices);
    setenv("SANE_CONFIG_DIR", sane.path().c_str(), 1);
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    EXPECT_TRUE(enabled(CImageDlg::kScan));
    EXPECT_TRUE(enabled(CImageDlg::kSelectSource));

    // The chooser lists both devices and starts at the one in use; cancelling keeps it.
    std::vector<wxString> listed;
    {
        ui::testing::ExpectModal<wxSingleChoiceDialog> cancel([&](wxSingleChoiceDialog& chooser) {
            EXPECT_EQ(chooser.GetSelection(), 0);
            return wxID_CANCEL;
        });
        EXPECT_EQ(pane_->select_Source(), E_FAIL);
    }
    EXPECT_EQ(current_Source(), u"test:0");
    {
        ui::testing::ExpectModal<wxSingleChoiceDialog> choose([&](wxSingleChoiceDialog& chooser) {
            auto* list = list_Of(&chooser);
            if (list)
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    listed.push_back(list->GetString(i));
            chooser.SetSelection(1);
            return wxID_OK;
        });
        pane_->execute_Command(CImageDlg::kSelectSource);
    }
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].Contains("test:0"));
    EXPECT_TRUE(listed[1].Contains("test:1"));
    EXPECT_EQ(current_Source(), u"test:1");

    // No name given: nothing is stored or added.
    EXPECT_EQ(pane_->scan_Picture(), E_FAIL);
    EXPECT_EQ(images_->items.size(), 3u);

    const tavtest::TempFolder folder;
    pane_->scanName = folder.wide("scan.png");
    ASSERT_EQ(pane_->scan_Picture(), S_OK);
    ASSERT_EQ(images_->items.size(), 4u);
    EXPECT_EQ(images_->items[0]->path_, pane_->scanName);
    EXPECT_EQ(pane_->current_Path(), pane_->scanName);
    EXPECT_TRUE(pane_->is_Modified() == S_OK);
    // The stored file is the device's colour pattern at its scan size.
    wxImage stored;
    ASSERT_TRUE(stored.LoadFile(wxString::FromUTF8(folder.path("scan.png")), wxBITMAP_TYPE_PNG));
    EXPECT_GT(stored.GetWidth(), 40);
    EXPECT_GT(stored.GetHeight(), 30);
    std::set<unsigned long> colours;
    for (int y = 0; y < stored.GetHeight(); y += 4)
        for (int x = 0; x < stored.GetWidth(); x += 4)
            colours.insert((stored.GetRed(x, y) << 16) | (stored.GetGreen(x, y) << 8) | stored.GetBlue(x, y));
    EXPECT_GE(colours.size(), 4u);
    EXPECT_TRUE(take_Picture(frame_, "image_pane_scan"));
    images_->items.clear();
    pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr);
}

TEST_F(ImagePane, AVideoPlaysInTheMovieControlAndTheNextPictureClosesIt) {
    TAV_NEED_TOOLS("ffmpeg");
    const tavtest::TempFolder folder;
    const std::string video = folder.path("clip.avi");
    // Forty frames of ffmpeg's test picture as Motion JPEG in AVI, which the base and good plug-ins play.
    ASSERT_EQ(tavtest::run_Tool(
                  {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc=size=160x120:rate=10", "-frames:v", "40", "-c:v", "mjpeg", "file:" + video},
                  {}, 60)
                  .status,
              0);
    images_->items.insert(images_->items.begin(), com::make_object<CListedImage>(text::from_Utf8(video)));
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    EXPECT_EQ(pane_->display_Mode(), CImageDlg::kShowsVideo);
    ASSERT_NE(pane_->movie(), nullptr);
    wxMediaCtrl* player = pane_->movie()->get_Player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(pane_->movie()->wx()->IsShown());
    EXPECT_EQ(pane_->picture().image(), nullptr);
    // The video is not a picture to edit.
    EXPECT_FALSE(enabled(CImageDlg::kEdit));
    EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_PLAYING; },
                                        std::chrono::milliseconds(15000)));
    // The test picture's colour bars on the screen, filling the picture area.
    EXPECT_EQ(pane_->movie()->wx()->GetSize(), pane_->picture().wx()->GetClientSize());
    EXPECT_TRUE(ui::testing::pump_Until([&] { return tavtest::screen_Colours(player, 8, 4) >= 4; },
                                        std::chrono::milliseconds(5000)));
    // A later frame.
    ui::testing::pump_Until([&] { return player->Tell() >= 1500; }, std::chrono::milliseconds(5000));
    ui::testing::screenshot(frame_, "image_pane_video");

    // The next picture closes the video and shows in the picture control.
    ASSERT_EQ(pane_->step_Image(1), S_OK);
    EXPECT_EQ(pane_->display_Mode(), CImageDlg::kShowsPicture);
    EXPECT_FALSE(pane_->movie()->wx()->IsShown());
    EXPECT_EQ(pane_->picture().image(), images_->items[0].Get());
    EXPECT_TRUE(ui::testing::pump_Until([&] { return player->GetState() == wxMEDIASTATE_STOPPED; }));
}

namespace {

// The attachment editor with the picture of its attachment given by the test.
class CPictureAttachmentDlg final : public CSelectAttachmentDlg {
public:
    using CSelectAttachmentDlg::CSelectAttachmentDlg;
    HRESULT get_Picture(IDisplayImage** out, IUnknown*) override {
        *out = picture.Get();
        if (*out) (*out)->AddRef();
        return picture ? S_OK : E_FAIL;
    }
    ComPtr<CListedImage> picture;
};

// The attachment of a listed picture: a new file renames the picture.
class CListedAttachment final : public com::ComObject<IAttachment> {
public:
    explicit CListedAttachment(ComPtr<CListedImage> picture) : picture_(std::move(picture)) {}
    HRESULT get_Path(const char16_t** path) override { return get_FullPath(nullptr, path); }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override {
        *path = picture_->path_.c_str();
        return S_OK;
    }
    HRESULT update_Path(const char16_t* path) override {
        picture_->path_ = path;
        return S_OK;
    }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT get_File(const char16_t** file) override { return get_FullPath(nullptr, file); }
    HRESULT file_Exists() override { return S_OK; }

private:
    ComPtr<CListedImage> picture_;
};

}  // namespace

TEST_F(ImagePane, FollowsTheAttachmentEditorWhenItsPictureGetsANewFile) {
    ASSERT_EQ(pane_->set_Objects(static_cast<IImageManager*>(images_.Get()), nullptr), S_OK);
    CPictureAttachmentDlg editor(nullptr);
    ASSERT_TRUE(editor.Create(kAttachmentTemplate, ui::hwnd_Of(frame_)));
    editor.picture = images_->items[0];
    editor.set_Objects(com::make_object<CListedAttachment>(images_->items[0]).Get(), nullptr);

    // The picture pane listens to the editor's picture events, as the dialog holding both has it.
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    ComPtr<IImageEvents> sink;
    ASSERT_EQ(editor.QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(IID_IImageEvents, &point), S_OK);
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&sink)), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);

    // Another picture's change leaves the pane as it is.
    const std::u16string first = files_[0];
    images_->items[1]->path_ = files_[1];
    EXPECT_EQ(editor.fire_Changed(static_cast<IDisplayImage*>(images_->items[1].Get())), S_OK);
    EXPECT_EQ(pane_->current_Path(), first);

    ComPtr<IAttachment> face;
    ASSERT_EQ(editor.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ASSERT_EQ(face->update_Path(files_[2].c_str()), S_OK);
    EXPECT_EQ(pane_->current_Path(), files_[2]);
    EXPECT_EQ(ui::get_WindowText(pane_->GetDlgItem(CImageDlg::kName)), u"third.bmp");
    // An empty name changes nothing and tells no one.
    EXPECT_EQ(face->update_Path(u""), E_FAIL);
    EXPECT_EQ(pane_->current_Path(), files_[2]);
    point->Unadvise(cookie);

    // The editor is no document of its own.
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(editor.QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    EXPECT_EQ(document->FileOpen(files_[0].c_str(), nullptr), E_NOTIMPL);
    EXPECT_EQ(document->FileSave(nullptr), S_OK);
    EXPECT_EQ(document->FileSaveAs(files_[0].c_str(), nullptr), E_NOTIMPL);
    editor.DestroyWindow();
}

// The options object: its five faces on one count, the owner it holds, the empty and not yet built slots,
// and the factory; then the library as the programs load it, whose bitmap size dialog a chart export opens.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "TavOpt/COptions.h"
#include "TavOpt/tests/OptTesting.h"
#include "appcontext/CAppContext.h"
#include "platform/com/IProgressSrc.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateTavOptionsW(IUnknown** out, IUnknown* owner);

namespace {

// An owner without a progress source.
class Owner final : public com::ComObject<IObjectFactory> {
public:
    HRESULT create_Object(REFIID, IUnknown**) override { return E_NOTIMPL; }
};

ULONG count_Of(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

const GUID kVersionManager = {0x82F4BC4D, 0x9A8D, 0x48F8, {0x8A, 0x0A, 0xCC, 0x01, 0xE3, 0xA7, 0xE6, 0x68}};
const GUID kUpdateSearch = {0xD216A11E, 0x9968, 0x411D, {0x97, 0xAD, 0x3F, 0x5E, 0x37, 0xE5, 0xA7, 0xEF}};

TEST(OptionsObject, FiveFacesShareOneCountAndTheOwnerLivesAsLongAsTheObject) {
    auto owner = com::make_object<Owner>();
    const ULONG ownerAlone = count_Of(owner.Get());
    IUnknown* made = nullptr;
    ASSERT_EQ(CreateTavOptionsW(&made, owner.Get()), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(count_Of(owner.Get()), ownerAlone + 1);

    ComPtr<IOptions> options;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&options)), S_OK);
    // The factory's reference is on the IOptions face, which is also the IUnknown.
    EXPECT_EQ(made, static_cast<IUnknown*>(options.Get()));
    ComPtr<IHtmlExportOptions> html;
    ComPtr<IFtpTransfer> ftp;
    ComPtr<IObjectFactory> factory;
    ComPtr<IExportOptions> exporting;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&html)), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&ftp)), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&exporting)), S_OK);
    IUnknown* faces[] = {options.Get(), html.Get(), ftp.Get(), factory.Get(), exporting.Get()};
    for (IUnknown* face : faces) {
        ComPtr<IUnknown> identity;
        ASSERT_EQ(face->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
        EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(options.Get()));
    }
    // 1 from the factory, 5 held here; an AddRef on any face shows on every other.
    EXPECT_EQ(count_Of(html.Get()), 6u);
    ftp->AddRef();
    EXPECT_EQ(count_Of(exporting.Get()), 7u);
    ftp->Release();

    static const IID kOther = {0x11111111, 0x2222, 0x3333, {4, 5, 6, 7, 8, 9, 10, 11}};
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(made->QueryInterface(kOther, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    options.Reset();
    html.Reset();
    ftp.Reset();
    factory.Reset();
    exporting.Reset();
    EXPECT_EQ(count_Of(owner.Get()), ownerAlone + 1);
    made->Release();
    EXPECT_EQ(count_Of(owner.Get()), ownerAlone);

    IUnknown* alone = nullptr;
    ASSERT_EQ(CreateTavOptionsW(&alone, nullptr), S_OK);
    alone->Release();
}

TEST(OptionsObject, EmptySlotsAndTheFactory) {
    auto owner = com::make_object<Owner>();
    auto options = com::make_object<opt::COptions>(owner.Get());
    // Nothing is shown for the empty slots; a dialog would fail the test.
    EXPECT_EQ(options->reserved5(), E_NOTIMPL);
    EXPECT_EQ(options->reserved6(), E_NOTIMPL);
    // The wizard without a frame, and the sheet without the maker's base library: E_FAIL, nothing shown.
    EXPECT_EQ(options->run_Wizard(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(options->show_Options(nullptr), E_FAIL);
    EXPECT_EQ(options->setup_PicturePrint(nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(options->edit_BitmapSize(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(options->edit_PostScriptSize(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(options->edit_FtpSite(nullptr, nullptr), E_INVALIDARG);

    // An owner without a progress source still gets the update manager and the update search; anything
    // else is E_FAIL.
    IUnknown* made = reinterpret_cast<IUnknown*>(0x10);
    for (const GUID& iid : {kVersionManager, kUpdateSearch}) {
        EXPECT_EQ(options->create_Object(iid, &made), S_OK);
        ASSERT_NE(made, nullptr);
        made->Release();
    }
    EXPECT_EQ(options->create_Object(IID_IUnknown, &made), E_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(options->create_Object(IID_IUnknown, nullptr), E_INVALIDARG);
}

// The library from the libraries' folder through an application context, as the programs load it.
class LoadedOptions : public ::testing::Test {
protected:
    void SetUp() override {
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
        ComPtr<IUnknown> object;
        const HRESULT hr = context_.create_Options(&object, nullptr);
        std::filesystem::current_path(old);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(object.As(&options_), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        frame_->Show();
    }
    void TearDown() override {
        options_.Reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    CAppContext context_;
    ComPtr<IOptions> options_;
    wxFrame* frame_ = nullptr;
};

wxTextCtrl* field(wxWindow* dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(ui::testing::find_Control(dialog, id));
}

TEST_F(LoadedOptions, BitmapSizeThroughTheLoadedLibraryOkWritesBackAndCancelKeeps) {
    BitmapSize size{1024, 1024, 1, 1};
    {
        ui::testing::ExpectModal<wxDialog> script([](wxDialog& dialog) {
            EXPECT_EQ(field(&dialog, 8443)->GetValue(), "1024");
            EXPECT_FALSE(field(&dialog, 8739)->IsEnabled());
            EXPECT_TRUE(ui::testing::click(&dialog, 8276));
            EXPECT_TRUE(field(&dialog, 8739)->IsEnabled());
            EXPECT_TRUE(ui::testing::type(&dialog, 8739, "640"));
            EXPECT_TRUE(ui::testing::click(&dialog, 8234));
            EXPECT_TRUE(ui::testing::click(&dialog, 1));
            return wxID_OK;
        });
        EXPECT_EQ(options_->edit_BitmapSize(ui::hwnd_Of(frame_), &size), S_OK);
    }
    EXPECT_EQ(size.width, 640u);
    EXPECT_EQ(size.height, 1024u);
    EXPECT_EQ(size.fixedSide, 0);
    EXPECT_EQ(size.antiAlias, 0);
    {
        ui::testing::ExpectModal<wxDialog> script([](wxDialog& dialog) {
            ui::testing::type(&dialog, 8739, "9");
            ui::testing::click(&dialog, 2);
            return wxID_CANCEL;
        });
        EXPECT_EQ(options_->edit_BitmapSize(nullptr, &size), E_FAIL);
    }
    EXPECT_EQ(size.width, 640u);
}

}  // namespace

// The person's first picture: releasing it loads nothing, and it is the person's icon, alone and as one
// half of the family's pair icon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/tests/image_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/families/FamilyInfo.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/PersonIcon.h"
#include "model/IIconSource.h"
#include "model/IImageManager.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"

namespace {

using core::CPerson;

constexpr std::uint32_t RED = 0xFF0000;

// Previews of loaded pictures go to a temporary folder of the test's own.
class PersonPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = coretest::new_Tree();
        tree_ = coretest::tree_Of(treeFace_.Get());
        coretest::add_Persons(*tree_, {{1, 1}, {2, 2}});
        husband_ = tree_->find_PersonById(1);
        wife_ = tree_->find_PersonById(2);
    }

    // Gives the person a picture of 8 × 4 pixels in a file of that name.
    void give_Picture(CPerson* person, const char* name) {
        person->extra()->get_Pictures().set_PrimaryPath(
            files_.write(name, coretest::bmp(8, 4, RED, RED)).c_str());
    }
    CImage* loaded(CPerson* person) { return person->extra()->get_Pictures().link_At(0)->get_Image(); }
    ComPtr<IIconSource> icon_Source(CPerson* person) {
        ComPtr<IIconSource> source;
        EXPECT_EQ(person->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
        return source;
    }

    tavtest::TempFolder temp_;
    tavtest::TempFolder files_{"tav-person-pictures"};
    tavtest::ScopedEnv tempDir_{"TMPDIR", temp_.path()};
    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    CPerson* husband_ = nullptr;
    CPerson* wife_ = nullptr;
};

TEST_F(PersonPictureTest, ReleaseImageLoadsNothingAndLetsALoadedPictureGo) {
    give_Picture(husband_, "red.bmp");
    EXPECT_EQ(husband_->release_Image(), S_OK);
    EXPECT_EQ(loaded(husband_), nullptr) << "a picture never shown stays unloaded";

    int width = 0, height = 0;
    ASSERT_EQ(husband_->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    ASSERT_NE(loaded(husband_), nullptr);
    EXPECT_EQ(husband_->release_Image(), S_OK);
    // The picture is read again on its next use.
    EXPECT_EQ(husband_->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(wife_->release_Image(), S_OK);
}

TEST_F(PersonPictureTest, TheIconIsTheFirstPictureNumberedByItsPath) {
    ComPtr<IDisplayImage> icon;
    EXPECT_EQ(core::get_PersonIcon(husband_->person_Face(), &icon), E_FAIL);
    EXPECT_EQ(icon.Get(), nullptr);
    LONG id = 0;
    EXPECT_EQ(icon_Source(husband_)->get_IconId(&id), E_FAIL);
    // Without a picture the icon handle is the shared person icon.
    HICON handle = nullptr;
    EXPECT_EQ(icon_Source(husband_)->get_Icon(&handle), S_OK);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(icon_Source(husband_)->get_Icon(nullptr), E_POINTER);

    give_Picture(husband_, "a.bmp");
    give_Picture(wife_, "b.bmp");
    ASSERT_EQ(core::get_PersonIcon(husband_->person_Face(), &icon), S_OK);
    ComPtr<IDisplayImage> picture;
    ASSERT_EQ(husband_->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    EXPECT_EQ(icon.Get(), picture.Get());

    // The number is the image manager's for the same picture, and differs with the file.
    ASSERT_EQ(icon_Source(husband_)->get_IconId(&id), S_OK);
    ComPtr<IImageManager> images;
    ComPtr<IIconSource> imageIcon;
    ASSERT_EQ(husband_->get_Images(&images), S_OK);
    ASSERT_EQ(images->QueryInterface(IID_PPV_ARGS(&imageIcon)), S_OK);
    LONG imageId = 0;
    ASSERT_EQ(imageIcon->get_IconId(&imageId), S_OK);
    EXPECT_EQ(id, imageId);
    LONG other = 0;
    ASSERT_EQ(icon_Source(wife_)->get_IconId(&other), S_OK);
    EXPECT_NE(id, other);
    EXPECT_EQ(icon_Source(husband_)->get_IconId(nullptr), E_POINTER);
}

TEST_F(PersonPictureTest, FamilyIconShowsThePictureOfEachPartnerWhoHasOne) {
    give_Picture(husband_, "red.bmp");
    core::CFamily* family = tree_->new_Family(wife_, husband_);
    ASSERT_NE(family, nullptr);
    ComPtr<IDisplayImage> icon;
    ASSERT_EQ(core::new_FamilyIcon(family, &icon), S_OK);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 32, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 32, 16};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(icon->draw(dc, &all), S_OK);
    // The husband's picture on the left; the wife has none, her half stays white.
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_NE(GetPixel(dc, 8, 8) & 0xFFFFFF, white);
    EXPECT_EQ(GetPixel(dc, 24, 8) & 0xFFFFFF, white);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

// The export options and the author record: defaults, index flags, destination folders, picture types, and
// both storage paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/html/CUser.h"
#include "general/IGeneral.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::CHtmlOptions;
using core::CUser;

// gtest makes a new fixture for each test, so the registry and the folder exist before the test
// body makes its first object and go only after the last one. Objects that use the registry when
// they are made or destroyed depend on that order.
class HtmlOptionsTest : public ::testing::Test {
protected:
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
};

TEST_F(HtmlOptionsTest, Defaults) {
    auto options = com::make_object<CHtmlOptions>();
    EXPECT_EQ(options->get_MakeChm(), CHtmlOptions::can_MakeChm()) << "on when a help compiler is installed";
    // There are 23 kinds, 0 to 22. The first 21 start switched on, the last two, 21 and 22,
    // switched off.
    for (LONG kind = 0; kind < 23; ++kind)
        EXPECT_EQ(options->get_IndexFlag(kind), kind <= 20) << kind;
    EXPECT_EQ(std::u16string(options->get_PictureType(0)), u"png");
    EXPECT_EQ(std::u16string(options->get_PictureType(1)), u"jpg");
    EXPECT_EQ(std::u16string(options->get_PictureType(5)), u"jpg");
    // The first argument is the kind of picture, the second the number of the file type. Type 0 is
    // gif; 7 is no known type, so the next call must leave gif in place.
    options->set_PictureType(0, 0);
    EXPECT_EQ(std::u16string(options->get_PictureType(0)), u"gif");
    options->set_PictureType(0, 7);
    EXPECT_EQ(std::u16string(options->get_PictureType(0)), u"gif");
    EXPECT_EQ(options->get_MapHeight(), 500);
    EXPECT_EQ(options->get_Depth(), 3);
}

TEST_F(HtmlOptionsTest, IndexFlagsRefuseKindsOutsideTheTable) {
    auto options = com::make_object<CHtmlOptions>();
    // The values on both sides of the table, 0 to 22, including the nearest ones, -1 and 23. A
    // refused kind reads as off.
    const LONG refused[] = {-1, -1000, 23, 25};
    for (LONG kind : refused) {
        EXPECT_FALSE(options->set_IndexFlag(kind, false)) << kind;
        EXPECT_FALSE(options->get_IndexFlag(kind)) << kind;
    }
    // Flag 2 still has its default after the refused calls, and 22, the last valid kind, can be
    // set.
    EXPECT_TRUE(options->get_IndexFlag(2));
    EXPECT_TRUE(options->set_IndexFlag(22, true));
    EXPECT_TRUE(options->get_IndexFlag(22));
}

TEST_F(HtmlOptionsTest, DestinationEndsWithOneSeparatorAndIsMade) {
    auto options = com::make_object<CHtmlOptions>();
    const std::u16string base = folder_.wide();
    struct Case {
        std::u16string given, stored;
    };
    // A missing separator is added at the end, one already there is not doubled, and runs of them
    // inside the path shrink to one.
    const Case cases[] = {{base + u"/out", base + u"/out/"},
                          {base + u"/out/", base + u"/out/"},
                          {base + u"//a///b", base + u"/a/b/"}};
    for (const Case& c : cases) {
        options->set_Destination(c.given.c_str());
        EXPECT_EQ(options->get_Destination(), c.stored);
    }
    EXPECT_TRUE(core::general().is_Folder(options->get_Destination().c_str()));
    // A null destination is ignored: the last one set stays, here that of the third case.
    options->set_Destination(nullptr);
    EXPECT_EQ(options->get_Destination(), base + u"/a/b/");
}

// Sets values that differ from the defaults, saves them to a property store and loads them into a
// second object. The map height is 640 where the default is 500 and the depth 5 where it is 3, so
// a load that did nothing would show.
TEST_F(HtmlOptionsTest, StoreRoundTripKeepsAllButTheDestination) {
    auto options = com::make_object<CHtmlOptions>();
    options->set_Destination(folder_.wide(u"dest").c_str());
    options->set_BackgroundImage(u"/pics/back.png");
    options->set_UseBackgroundImage(true);
    options->set_MakeZip(true);
    // One flag that starts on is cleared and one that starts off is set, so both directions have
    // to survive the store.
    options->set_IndexFlag(3, false);
    options->set_IndexFlag(22, true);
    options->set_MapHeight(640);
    options->set_Depth(5);
    options->set_Style(1);
    options->set_FtpUpload(true);
    // The quotes in the value show that the store hands text back unchanged.
    options->set_Creator(u"Kathleen \"Kick\" Kennedy");
    ComPtr<IProperties> store = new_UserSettings();
    ASSERT_TRUE(store);
    ASSERT_TRUE(options->save_Settings(store.Get()));

    auto loaded = com::make_object<CHtmlOptions>(false);
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    core::HtmlOptionValues expected = options->values();
    expected.destination = loaded->values().destination;
    EXPECT_TRUE(loaded->values().indexFlags == expected.indexFlags);
    EXPECT_EQ(loaded->values().backgroundImage, expected.backgroundImage);
    EXPECT_TRUE(loaded->get_UseBackgroundImage());
    EXPECT_TRUE(loaded->get_MakeZip());
    EXPECT_TRUE(loaded->get_FtpUpload());
    EXPECT_EQ(loaded->get_MapHeight(), 640);
    EXPECT_EQ(loaded->get_Depth(), 5);
    EXPECT_EQ(loaded->get_Style(), 1);
    EXPECT_EQ(loaded->get_Creator(), u"Kathleen \"Kick\" Kennedy");
    // A destination was set before saving, so an empty one here shows that this way of storing
    // leaves it out.
    EXPECT_TRUE(loaded->get_Destination().empty());
}

// The other way of storing keeps the destination but not the title. Flags 0 and 21 are each turned
// against their default, and the second object loads everything from the registry alone.
TEST_F(HtmlOptionsTest, FlatRegistryRoundTripKeepsTheDestination) {
    auto options = com::make_object<CHtmlOptions>(false);
    options->set_Destination(folder_.wide(u"flat").c_str());
    options->set_IndexFlag(0, false);
    options->set_IndexFlag(21, true);
    options->set_ShowChm(true);
    options->set_MapFontSize(12);
    // Set only to show below that it does not come back.
    options->set_Title(u"not stored");
    options->save_Registry();

    auto loaded = com::make_object<CHtmlOptions>(false);
    loaded->load_Registry();
    EXPECT_EQ(loaded->get_Destination(), options->get_Destination());
    EXPECT_FALSE(loaded->get_IndexFlag(0));
    EXPECT_TRUE(loaded->get_IndexFlag(21));
    EXPECT_TRUE(loaded->get_ShowChm());
    EXPECT_EQ(loaded->get_MapFontSize(), 12);
    EXPECT_TRUE(loaded->get_Title().empty());
}

// Covers both ways a user record is kept: the registry, which an object made without texts reads,
// and a property store.
TEST_F(HtmlOptionsTest, UserRecordFromTheRegistryAndBack) {
    {
        // The block ends the first object's life before the next is made. Nothing here asks for a
        // save, so the edits must have reached the registry by the closing brace.
        auto user = com::make_object<CUser>();
        // The login name; none where the system names no user.
        const char* system = std::getenv("USER");
        EXPECT_EQ(user->texts().creator, text::from_Utf8(system ? system : ""));
        EXPECT_NE(user->texts().copyright.find(user->texts().creator), std::u16string::npos);
        user->texts().creator = u"Rose";
        user->texts().address = u"Hyannis Port";
    }
    // Now both registry values hold a name, and they differ, so the next object shows which of
    // them it prefers.
    core::general().write_Registry(GENERAL_HKCU, u"Software\\Velmor Morav\\Ostrelle", u"Benutzername",
                                   u"Joe");
    auto user = com::make_object<CUser>();
    EXPECT_EQ(user->texts().creator, u"Rose") << "Creator wins over Benutzername";
    EXPECT_EQ(user->texts().address, u"Hyannis Port");

    ComPtr<IProperties> store = new_UserSettings();
    ASSERT_TRUE(user->save_Settings(store.Get()));
    // Starts from empty texts instead of the registry, so what it holds after the load can only
    // come from the store.
    auto other = com::make_object<CUser>(core::UserTexts{});
    ASSERT_TRUE(other->load_Settings(store.Get()));
    EXPECT_EQ(other->texts(), user->texts());
}

}  // namespace

// The user toolbars as the profile keeps them: the buttons' text form and its damaged forms, and the ten
// places written, read back and removed.
#include <gtest/gtest.h>

#include "Quivet/toolbars/UserToolbarSettings.h"
#include "platform/registry/profile.h"
#include "platform/testing/TempFolder.h"

namespace {

using quivet::UserButton;
using quivet::UserToolbar;

TEST(UserToolbarSettings, ButtonsTextForm) {
    const std::vector<UserButton> buttons{{16427, -1}, {0, -1}, {57600, 3}, {65535, 0}};
    EXPECT_EQ(quivet::format_Buttons(buttons), u"16427,0,57600:3,65535:0");
    EXPECT_EQ(quivet::parse_Buttons(u"16427,0,57600:3,65535:0"), buttons);
    EXPECT_EQ(quivet::format_Buttons({}), u"");
    // A separator carries no image.
    EXPECT_EQ(quivet::format_Buttons({{0, 5}}), u"0");

    struct Case {
        const char16_t* text;
        std::vector<UserButton> read;
    };
    const Case damaged[] = {
        {u"", {}},
        {u",,", {}},
        {u"16427,,57600", {{16427, -1}, {57600, -1}}},
        {u"x,16427,-3,1e3", {{16427, -1}}},
        {u"65536,99999999999,16427", {{16427, -1}}},
        {u"16427:,16428:x,16429:-1,16430:2", {{16430, 2}}},
        {u"0:4,16427:4096,16428:4095", {{16428, 4095}}},
        {u" 16427,16428 ", {}},
    };
    for (const Case& c : damaged)
        EXPECT_EQ(quivet::parse_Buttons(c.text), c.read) << &c - damaged;
}

TEST(UserToolbarSettings, PlacesAreWrittenReadBackAndRemoved) {
    tavtest::TestRegistry registry;
    registry::set_ProfileRoot(u"Velmor Morav", u"Quivet");
    quivet::UserToolbarSet set = quivet::read_UserToolbars();
    for (const auto& place : set)
        EXPECT_FALSE(place.has_value());
    EXPECT_EQ(quivet::free_Place(set), 0);

    const UserToolbar first{u"Meine Leiste", {{16427, -1}, {0, -1}, {57601, 2}}};
    const UserToolbar last{u"Ä \"Zehn\", mit Komma", {}};
    ASSERT_TRUE(quivet::write_UserToolbar(0, &first));
    ASSERT_TRUE(quivet::write_UserToolbar(9, &last));
    EXPECT_FALSE(quivet::write_UserToolbar(10, &first));
    EXPECT_FALSE(quivet::write_UserToolbar(-1, &first));
    // Beside the docking layout, in the same section.
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"UserToolbar0", u""), u"Meine Leiste");

    set = quivet::read_UserToolbars();
    ASSERT_TRUE(set[0].has_value());
    EXPECT_EQ(*set[0], first);
    ASSERT_TRUE(set[9].has_value());
    EXPECT_EQ(*set[9], last);
    EXPECT_EQ(quivet::free_Place(set), 1);

    // A place whose name is gone holds no toolbar, whatever buttons are left.
    registry::WriteProfileStringW(u"Workspace", u"UserToolbar0", u"");
    EXPECT_FALSE(quivet::read_UserToolbars()[0].has_value());

    ASSERT_TRUE(quivet::write_UserToolbar(9, nullptr));
    EXPECT_FALSE(quivet::read_UserToolbars()[9].has_value());
    EXPECT_EQ(registry::GetProfileStringW(u"Workspace", u"UserButtons9", u"-"), u"-");
    // Removing an empty place is no failure.
    EXPECT_TRUE(quivet::write_UserToolbar(5, nullptr));

    // Ten toolbars leave no place free.
    for (int index = 0; index < quivet::kUserToolbarCount; ++index)
        ASSERT_TRUE(quivet::write_UserToolbar(index, &first));
    EXPECT_EQ(quivet::free_Place(quivet::read_UserToolbars()), -1);
}

}  // namespace

// The profile root that start-up builds and the product's on/off settings the update commands switch.
#include <gtest/gtest.h>

#include "Quivet/app/StartupSettings.h"
#include "platform/testing/TempFolder.h"

namespace {

TEST(StartupSettings, RegistryRootAndProfileKey) {
    struct Case {
        const char16_t* product;
        const char16_t* version;
        const char16_t* root;
        const char16_t* key;
    };
    // The version is brought to major.minor: "5" gains ".0", "2.13 beta" loses its tail, and text
    // that does not begin with a number, such as "" or "x.7", gives 0.0.
    const Case cases[] = {
        {u"Stammbaum", u"1.0", u"SOFTWARE\\Stammbaum\\1.0\\{X}", u"Stammbaum\\1.0\\{X}"},
        {u"Stammbaum", u"5", u"SOFTWARE\\Stammbaum\\5.0\\{X}", u"Stammbaum\\5.0\\{X}"},
        {u"P", u"2.13 beta", u"SOFTWARE\\P\\2.13\\{X}", u"P\\2.13\\{X}"},
        {u"P", u"", u"SOFTWARE\\P\\0.0\\{X}", u"P\\0.0\\{X}"},
        {u"P", u"x.7", u"SOFTWARE\\P\\0.0\\{X}", u"P\\0.0\\{X}"},
    };
    // The key is the root without its leading "SOFTWARE\", so the computed root is fed straight
    // into profile_Key.
    for (const Case& c : cases) {
        const std::u16string root = quivet::make_RegistryRoot(c.product, c.version, u"{X}");
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(quivet::profile_Key(root), c.key);
    }
    // Text that is no full root yields an empty key, not a partial one.
    EXPECT_EQ(quivet::profile_Key(u"\\no-second"), u"");
    EXPECT_EQ(quivet::profile_Key(u"S"), u"");
}

TEST(StartupSettings, ToggleWritesTheInverseAndAnUnreadableValueOn) {
    tavtest::TestRegistry registry;
    bool on = true;
    EXPECT_FALSE(quivet::read_ProductSetting(u"EnableAutoUpdate", &on));
    // The result is the new state, not success: true here means switched on, and the false from
    // the second toggle means switched off.
    EXPECT_TRUE(quivet::toggle_ProductSetting(u"EnableAutoUpdate"));  // absent: stored as "1"
    ASSERT_TRUE(quivet::read_ProductSetting(u"EnableAutoUpdate", &on));
    EXPECT_TRUE(on);
    EXPECT_FALSE(quivet::toggle_ProductSetting(u"EnableAutoUpdate"));
    ASSERT_TRUE(quivet::read_ProductSetting(u"EnableAutoUpdate", &on));
    EXPECT_FALSE(on);
    // Toggling one name leaves the others absent.
    EXPECT_FALSE(quivet::read_ProductSetting(u"CheckForTestUpdates", &on));
}

}  // namespace

// The application profile: its root, the value types of its entries and the deletion rules.
#include "platform/registry/profile.h"
#include "platform/registry/tests/RegistryFixture.h"

using namespace registry;

// Runs the profile functions on top of the test's own registry. The base SetUp comes first so that
// the registry stands before a root is set, and TearDown goes the other way round. The root is set
// through a free function and outlives the test object, so it has to be cleared or the next test
// would inherit it.
class ProfileTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        set_ProfileRoot(u"Tarvolin\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}", u"Ostrelle");
    }
    void TearDown() override {
        set_ProfileRoot(nullptr, nullptr);
        RegistryTest::TearDown();
    }
    // The type of an entry as stored in the registry, or REG_NONE - 1 when it is missing.
    static DWORD stored_Type(const char16_t* section, const char16_t* entry) {
        // This must match the root given in SetUp: "Software", the first argument and the second,
        // joined by backslashes. The section follows as a further subkey.
        std::u16string path = u"Software\\Tarvolin\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}\\Ostrelle\\";
        path += section;
        DWORD type = 0;
        // No data buffer is passed, as only the type is wanted.
        LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_ANY | RRF_NOEXPAND,
                                      &type, nullptr, nullptr);
        // REG_NONE is 0, so one less wraps round to 0xFFFFFFFF, the same as this cast.
        return status == ERROR_SUCCESS ? type : static_cast<DWORD>(-1);
    }
};

TEST_F(ProfileTest, WithoutRootThereIsNoProfile) {
    // Takes back the root that SetUp has just set.
    set_ProfileRoot(nullptr, nullptr);
    EXPECT_EQ(get_ProfileRoot(), u"");
    EXPECT_FALSE(WriteProfileIntW(u"Settings", u"Startup-Flag", 0));
    // The refused write carried 0 and the default is 1, so a result of 1 shows that nothing was
    // stored.
    EXPECT_EQ(GetProfileIntW(u"Settings", u"Startup-Flag", 1), 1u);
    EXPECT_EQ(GetProfileStringW(u"Settings", u"Name", u"fallback"), u"fallback");
}

TEST_F(ProfileTest, EntriesRoundTripWithTheirTypes) {
    EXPECT_EQ(get_ProfileRoot(),
              u"Software\\Tarvolin\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}\\Ostrelle");
    EXPECT_TRUE(WriteProfileIntW(u"Settings", u"Startup-Flag", 0));
    // Stored as the DWORD 0xFFFFFFFB. The reading function returns an unsigned number, so the
    // check below casts it back to -5.
    EXPECT_TRUE(WriteProfileIntW(u"Settings", u"Negative", -5));
    EXPECT_TRUE(WriteProfileStringW(u"Main", u"Title", u"Ostrelle \u00e4"));
    // The 0 in the middle must not end the data as it would end a string.
    const BYTE placement[] = {1, 2, 3, 0, 255};
    EXPECT_TRUE(WriteProfileBinary(u"Main", u"Placement", placement, sizeof placement));
    EXPECT_TRUE(WriteProfileBinary(u"Main", u"Empty", nullptr, 0));

    // Makes the reads below start from the hive file instead of what the writes left in memory.
    registry::drop_Cache();
    EXPECT_EQ(GetProfileIntW(u"settings", u"startup-flag", 1), 0u);
    EXPECT_EQ(static_cast<int>(GetProfileIntW(u"Settings", u"Negative", 0)), -5);
    EXPECT_EQ(GetProfileStringW(u"Main", u"Title"), u"Ostrelle \u00e4");
    std::vector<BYTE> data;
    EXPECT_TRUE(GetProfileBinary(u"Main", u"Placement", data));
    EXPECT_EQ(data, std::vector<BYTE>(placement, placement + sizeof placement));
    // An empty entry still exists, so the call returns true; a missing one returns false. The
    // vector holds five bytes from the read before and must come back empty.
    EXPECT_TRUE(GetProfileBinary(u"Main", u"Empty", data));
    EXPECT_TRUE(data.empty());

    EXPECT_EQ(stored_Type(u"Settings", u"Startup-Flag"), REG_DWORD);
    EXPECT_EQ(stored_Type(u"Main", u"Title"), REG_SZ);
    EXPECT_EQ(stored_Type(u"Main", u"Placement"), REG_BINARY);
}

TEST_F(ProfileTest, MissingOrMistypedEntriesGiveTheDefault) {
    EXPECT_EQ(GetProfileIntW(u"Main", u"Agent", 1), 1u);
    EXPECT_EQ(GetProfileStringW(u"Main", u"Skin"), u"");
    EXPECT_EQ(GetProfileStringW(u"Main", u"Skin", u"Blue"), u"Blue");
    // Filled beforehand so that the failed read has something to clear.
    std::vector<BYTE> data{1};
    EXPECT_FALSE(GetProfileBinary(u"Main", u"Placement", data));
    EXPECT_TRUE(data.empty());

    // The types are swapped on purpose: text for the number and a number for the text. The text
    // "0" is not converted, or the result would be 0 and not the default 1.
    WriteProfileStringW(u"Main", u"Agent", u"0");
    WriteProfileIntW(u"Main", u"Skin", 3);
    EXPECT_EQ(GetProfileIntW(u"Main", u"Agent", 1), 1u);
    EXPECT_EQ(GetProfileStringW(u"Main", u"Skin", u"Blue"), u"Blue");
    EXPECT_FALSE(GetProfileBinary(u"Main", u"Skin", data));
    EXPECT_EQ(GetProfileIntW(u"Main", nullptr, 4), 4u);
    EXPECT_EQ(GetProfileIntW(nullptr, u"Skin", 4), 4u);
}

// The default 9 is never written, so reading 9 means that the entry is gone.
TEST_F(ProfileTest, NullValueDeletesEntryAndNullEntryDeletesSection) {
    WriteProfileIntW(u"Hints", u"First", 1);
    WriteProfileIntW(u"Hints", u"Second", 1);
    // A backslash in the section name makes a subkey, so deleting "Hints" has to take a whole tree
    // and not just its entries.
    WriteProfileIntW(u"Hints\\Nested", u"Deep", 1);
    WriteProfileIntW(u"Other", u"Kept", 1);

    EXPECT_TRUE(WriteProfileStringW(u"Hints", u"First", nullptr));
    EXPECT_EQ(GetProfileIntW(u"Hints", u"First", 9), 9u);
    EXPECT_EQ(GetProfileIntW(u"Hints", u"Second", 9), 1u);
    EXPECT_FALSE(WriteProfileStringW(u"Hints", u"First", nullptr));  // nothing left to delete

    EXPECT_TRUE(WriteProfileStringW(u"Hints", nullptr, nullptr));
    EXPECT_EQ(GetProfileIntW(u"Hints", u"Second", 9), 9u);
    EXPECT_EQ(GetProfileIntW(u"Hints\\Nested", u"Deep", 9), 9u);
    EXPECT_EQ(GetProfileIntW(u"Other", u"Kept", 9), 1u);
    EXPECT_FALSE(WriteProfileStringW(u"Hints", nullptr, nullptr));
}

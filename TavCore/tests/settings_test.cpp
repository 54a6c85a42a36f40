// The settings stores on a profile file and on the registry: value layouts, nested sections, values of the
// wrong type, long strings and section key paths.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/foundation/settings/CIniSettings.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// Tests the two IProperties stores, one on an ini file and one on the registry, through the same
// interface. The fixture gives a test its own folder and test registry, whose files can be read
// back as text, so the stored layout is checked as well as the values. The round trip writes
// through one store, releases it and reads through a second, so the values must have left the
// first object. The other tests cover defaults for unsuitable values, long strings, key paths and
// a section whose key cannot be made.
class Settings : public testing::Test {
protected:
    // Attach takes over the reference that comes with the raw pointer instead of adding another.
    // Two calls give two separate stores on the same file, which lets a test read back what an
    // earlier store wrote.
    com::ComPtr<IProperties> open_Profile() {
        com::ComPtr<IProperties> store;
        store.Attach(create_IniSettings(iniPath_.c_str()));
        return store;
    }
    std::string profile_File() const { return folder_.read("chart.ini"); }
    std::string registry_File() const {
        return tavtest::TempFolder::read_File(registry_.hive_File("HKEY_CURRENT_USER"));
    }

    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    // Members are initialized in the order of their declaration, so folder_ must stay above this
    // line, which already asks it for a path.
    std::u16string iniPath_ = folder_.wide("chart.ini");
};

TEST_F(Settings, ProfileFileHoldsEscapedStringsAndStructureNumbers) {
    com::ComPtr<IProperties> store = open_Profile();
    ASSERT_TRUE(store);
    // The text holds a real line feed and a single backslash. Both are escaped in the file,
    // because an unescaped line feed would split the entry over two lines.
    EXPECT_TRUE(store->write_String(u"Note", u"first line\nC:\\dir"));
    EXPECT_TRUE(store->write_Double(u"Scale", 1.0));
    // 1.0 is the bytes 00 00 00 00 00 00 F0 3F; their sum, 0x12F, gives the checksum byte 2F.
    EXPECT_EQ(profile_File(),
              "[default]\r\n"
              "Note=first line\\nC:\\\\dir\r\n"
              "Scale=000000000000F03F2F\r\n");
    const char16_t* text = nullptr;
    EXPECT_TRUE(store->read_String(u"Note", &text, nullptr));
    EXPECT_EQ(std::u16string(text), u"first line\nC:\\dir");
    double scale = 0;
    // The default of -1 differs from the stored 1.0, so a read that fell back to it could not
    // pass.
    EXPECT_TRUE(store->read_Double(u"Scale", &scale, -1));
    EXPECT_EQ(scale, 1.0);
}

TEST_F(Settings, ValuesSurviveBothStoresInNestedSections) {
    const BYTE raw[] = {0x01, 0xAB, 0xFF};
    const struct {
        const char* name;
        // A function rather than a finished store, because the loop opens each store twice: once
        // to write and once more to read.
        std::function<com::ComPtr<IProperties>()> open;
    } stores[] = {
        {"profile file", [this] { return open_Profile(); }},
        {"registry", [] { return create_RegistrySettings(); }},
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.name);
        {
            com::ComPtr<IProperties> store = s.open();
            ASSERT_TRUE(store);
            // Sections nest: after both pushes the values belong to default\CListMerged\Include0,
            // the path checked in both files at the end.
            ASSERT_TRUE(store->push_Section(u"CListMerged"));
            ASSERT_TRUE(store->push_Section(u"Include0"));
            EXPECT_TRUE(store->write_String(u"Name", u"Include0 list"));
            EXPECT_TRUE(store->write_String(u"Note", u"two\nlines \\ here"));
            EXPECT_TRUE(store->write_Int(u"Count", -42));
            EXPECT_TRUE(store->write_Bool(u"Visible", true));
            // -2 and 65535 check the sign of 16-bit values: with the two types mixed up, 65535
            // would come back as -1 and -2 as 65534.
            EXPECT_TRUE(store->write_Short(u"Short", -2));
            EXPECT_TRUE(store->write_UShort(u"UShort", 65535));
            EXPECT_TRUE(store->write_Double(u"Scale", 1.0));
            EXPECT_TRUE(store->write_Float(u"Ratio", 0.25f));
            EXPECT_TRUE(store->write_Struct(u"Raw", raw, sizeof raw));
            EXPECT_TRUE(store->pop_Section());
            EXPECT_TRUE(store->pop_Section());
            // An empty stack keeps the current section.
            EXPECT_FALSE(store->pop_Section());
            // Written after the pop that fails, so finding Top directly under default in the hive
            // shows that the failed pop did not move the section.
            EXPECT_TRUE(store->write_Int(u"Top", 1));
        }
        // The writing store went out of scope with the block above, so this one starts without its
        // state and has to push the sections again.
        com::ComPtr<IProperties> store = s.open();
        ASSERT_TRUE(store);
        int top = 0;
        EXPECT_TRUE(store->read_Int(u"Top", &top, 0));
        EXPECT_EQ(top, 1);
        ASSERT_TRUE(store->push_Section(u"CListMerged"));
        ASSERT_TRUE(store->push_Section(u"Include0"));
        // The pointer is used for two reads in turn. Each text is compared as a string copy before
        // the next read, and the test does not free it.
        const char16_t* text = nullptr;
        EXPECT_TRUE(store->read_String(u"Name", &text, nullptr));
        EXPECT_EQ(std::u16string(text), u"Include0 list");
        EXPECT_TRUE(store->read_String(u"Note", &text, nullptr));
        EXPECT_EQ(std::u16string(text), u"two\nlines \\ here");
        LONG count = 0;
        // Written with write_Int and read with read_Long, so both calls must share one layout.
        EXPECT_TRUE(store->read_Long(u"Count", &count, 0));
        EXPECT_EQ(count, -42);
        bool visible = false;
        EXPECT_TRUE(store->read_Bool(u"Visible", &visible, false));
        EXPECT_TRUE(visible);
        SHORT shortValue = 0;
        EXPECT_TRUE(store->read_Short(u"Short", &shortValue, 0));
        EXPECT_EQ(shortValue, -2);
        USHORT ushortValue = 0;
        EXPECT_TRUE(store->read_UShort(u"UShort", &ushortValue, 0));
        EXPECT_EQ(ushortValue, 65535);
        double scale = 0;
        EXPECT_TRUE(store->read_Double(u"Scale", &scale, 0));
        EXPECT_EQ(scale, 1.0);
        float ratio = 0;
        EXPECT_TRUE(store->read_Float(u"Ratio", &ratio, 0));
        EXPECT_EQ(ratio, 0.25f);
        BYTE read[sizeof raw] = {};
        EXPECT_TRUE(store->read_Struct(u"Raw", read, sizeof read));
        EXPECT_EQ(std::memcmp(read, raw, sizeof raw), 0);
    }
    // Matching the heading together with the Name line also checks the order: Name was written
    // first and must stand directly below its section.
    EXPECT_NE(profile_File().find("[default\\CListMerged\\Include0]\r\nName=Include0 list\r\n"),
              std::string::npos);
    const std::string hive = registry_File();
    // -42 is stored as the 32-bit two's complement 0x100000000 - 0x2A = 0xFFFFFFD6. In the
    // registry the double is just its eight bytes, low byte first, without the checksum byte that
    // the profile file appends.
    for (const char* line :
         {"[HKEY_CURRENT_USER\\Software\\Velmor Morav\\default\\CListMerged\\Include0]\n",
          "\"Name\"=\"Include0 list\"\n", "\"Count\"=dword:ffffffd6\n",
          "\"Scale\"=hex:00,00,00,00,00,00,f0,3f\n", "\"Raw\"=hex:01,ab,ff\n",
          "[HKEY_CURRENT_USER\\Software\\Velmor Morav\\default]\n\"Top\"=dword:00000001\n"})
        EXPECT_NE(hive.find(line), std::string::npos) << line << "\nin\n" << hive;
}

TEST_F(Settings, RegistryValuesOfAnotherTypeReadAsTheDefault) {
    com::ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write_Int(u"Number", 5));
    // The text is a digit on purpose: a store that converted strings would read 7, while the cases
    // below expect the default 9.
    ASSERT_TRUE(store->write_String(u"Text", u"7"));
    // A double takes eight bytes and a float four, so reading this value as a float must be
    // refused for its size.
    ASSERT_TRUE(store->write_Double(u"Double", 2.5));
    // Each case starts its output at something other than the default it passes. A read that
    // returned false but left the output alone would therefore fail the case.
    const struct {
        const char* name;
        std::function<bool(IProperties*)> readsDefault;
    } cases[] = {
        {"number as string",
         [](IProperties* p) {
             const char16_t* text = nullptr;
             return !p->read_String(u"Number", &text, u"none") && text && std::u16string(text) == u"none";
         }},
        {"number as string without default",
         [](IProperties* p) {
             // Without a default the output must be set to null; the non-null start shows that the
             // old pointer does not stay behind.
             const char16_t* text = u"stale";
             return !p->read_String(u"Number", &text, nullptr) && !text;
         }},
        {"string as number",
         [](IProperties* p) {
             int value = 0;
             return !p->read_Int(u"Text", &value, 9) && value == 9;
         }},
        {"string as flag",
         [](IProperties* p) {
             bool value = false;
             return !p->read_Bool(u"Text", &value, true) && value;
         }},
        {"number as double",
         [](IProperties* p) {
             double value = 0;
             return !p->read_Double(u"Number", &value, -1.0) && value == -1.0;
         }},
        {"eight bytes as float",
         [](IProperties* p) {
             float value = 0;
             return !p->read_Float(u"Double", &value, -1.0f) && value == -1.0f;
         }},
        {"missing value",
         [](IProperties* p) {
             int value = 0;
             return !p->read_Int(u"Missing", &value, 3) && value == 3;
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.readsDefault(store.Get())) << c.name;
}

TEST_F(Settings, RegistryKeepsStringsOfAnyLength) {
    com::ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_TRUE(store);
    const std::u16string shortText = u"short";
    const std::u16string longText(5000, u'x');
    ASSERT_TRUE(store->write_String(u"Short", shortText.c_str()));
    ASSERT_TRUE(store->write_String(u"Long", longText.c_str()));
    const char16_t* text = nullptr;
    EXPECT_TRUE(store->read_String(u"Short", &text, nullptr));
    EXPECT_EQ(std::u16string(text), shortText);
    EXPECT_TRUE(store->read_String(u"Long", &text, nullptr));
    EXPECT_EQ(std::u16string(text), longText);
    const std::u16string longDefault(3000, u'd');
    // The result is false because the value is missing, yet the text is still delivered: the
    // default comes back whole at 3000 characters.
    EXPECT_FALSE(store->read_String(u"Missing", &text, longDefault.c_str()));
    EXPECT_EQ(std::u16string(text), longDefault);
}

TEST_F(Settings, SectionKeyPaths) {
    const struct {
        const char16_t* base;
        const char16_t* section;
        const char16_t* path;
    } cases[] = {
        {u"Software\\Velmor Morav", u"default", u"Software\\Velmor Morav\\default"},
        {u"", u"default", u"default"},
        {u"", u"", u""},
        {u"\\\\Base\\\\", u"A\\\\\\B\\", u"Base\\A\\B"},
        {u"Base", u"\\Lead", u"Base\\Lead"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_SectionKeyPath(c.base, c.section), c.path)
            << text::to_Utf8(c.base) << " + " << text::to_Utf8(c.section);

    // Without a root and base the sections lie directly below the current user's key.
    com::ComPtr<IProperties> store = create_KeySettings(nullptr, nullptr);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->push_Section(u"Inner"));
    ASSERT_TRUE(store->write_Int(u"Value", 1));
    HKEY key = nullptr;
    // RegOpenKeyExW does not create keys, so success proves that the store made this one. The path
    // starts with default because the store begins in that section before Inner is pushed.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"default\\Inner", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

// After a section has failed, the store must not go on writing to the previous one: writes fail
// and reads give the default until set_Section succeeds again.
TEST_F(Settings, RegistrySectionWithoutKeyFailsUntilAnotherIsSet) {
    com::ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_TRUE(store);
    // A key name has at most 255 characters, so this section's key can be neither opened nor made.
    const std::u16string tooLong(300, u'k');
    EXPECT_FALSE(store->set_Section(tooLong.c_str()));
    EXPECT_FALSE(store->write_Int(u"Value", 1));
    int value = 0;
    EXPECT_FALSE(store->read_Int(u"Value", &value, 4));
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(store->set_Section(nullptr));
    EXPECT_FALSE(store->write_String(u"Value", u"text"));
    EXPECT_TRUE(store->set_Section(u"Usable"));
    EXPECT_TRUE(store->write_Int(u"Value", 1));
    // The section is usable at this point, so the failure comes from the null value name alone.
    EXPECT_FALSE(store->write_Int(nullptr, 1));
}

}  // namespace

// Registry values, file-type registration with its desktop files, and the e-mail address, in private hives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"
#include "platform/registry/registry.h"

namespace {

using test::str;

// Checks the registry, file-type and e-mail calls of IGeneral against storage that belongs to one
// test. SetUp points the registry's storage and both XDG directories into a temporary folder
// before the test body runs, and TearDown gives the storage folder back. Tests write through
// IGeneral, then read values back with read() or look at the desktop files in the same folder.
// Registry and desktop files are two results of the same register_FileType call, so both are
// checked.
class GeneralRegistry : public testing::Test {
protected:
    void SetUp() override {
        registry::set_StorageFolder(temp.path("registry"));
        ::setenv("XDG_DATA_HOME", temp.path("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", temp.path("config").c_str(), 1);
    }
    // Runs before the fixture's members are destroyed, so the registry has let go of the folder by
    // the time temp goes away.
    void TearDown() override { registry::set_StorageFolder({}); }

    // Turns a failed read into the text "<missing>", so a single EXPECT_EQ can check for a value
    // or for its absence. Without a name it reads the key's default value.
    std::u16string read(int root, const char16_t* key, const char16_t* name = u"") {
        LPCWSTR value = nullptr;
        // The pointer is converted only after a successful read; on failure it may still be null.
        return g->read_Registry(root, key, name, &value) ? str(value) : u"<missing>";
    }

    IGeneral* g = NewGeneral();
    test::TempFolder temp;
};

TEST_F(GeneralRegistry, TextValuesRoundTrip) {
    EXPECT_TRUE(
        g->write_Registry(GENERAL_HKCU, u"Software\\Velmor Morav\\Ostrelle", u"Skin", u"Blau \u00e4"));
    EXPECT_EQ(read(GENERAL_HKCU, u"Software\\Velmor Morav\\Ostrelle", u"Skin"), u"Blau \u00e4");
    // An empty name writes the key's default value, which the two-argument read() below fetches.
    EXPECT_TRUE(g->write_Registry(GENERAL_HKLM, u"Software\\Test", u"", u"machine"));
    EXPECT_EQ(read(GENERAL_HKLM, u"Software\\Test"), u"machine");
    // The same path under the other root stays empty: the roots do not share their keys.
    EXPECT_EQ(read(GENERAL_HKCU, u"Software\\Test"), u"<missing>");
    EXPECT_EQ(read(GENERAL_HKCU, u"Software\\Velmor Morav\\Ostrelle", u"Missing"), u"<missing>");
    // 3 is not accepted as a root, and a null text is refused rather than stored as an empty one.
    EXPECT_FALSE(g->write_Registry(3, u"Software\\Test", u"", u"x"));
    EXPECT_FALSE(g->write_Registry(GENERAL_HKCU, u"Software\\Test", u"", nullptr));
}

TEST_F(GeneralRegistry, OtherValueTypesAreNotRead) {
    HKEY key = nullptr;
    // The value is set through the Win32 calls because write_Registry takes only text.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Test", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    DWORD number = 1;
    RegSetValueExW(key, u"Startup-Flag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    // The comparisons with this pointer are by address, so they show that a failed read leaves the
    // caller's variable alone.
    LPCWSTR untouched = u"untouched";
    LPCWSTR value = untouched;
    EXPECT_FALSE(g->read_Registry(GENERAL_HKCU, u"Software\\Test", u"Startup-Flag", &value));
    EXPECT_EQ(value, untouched);
    EXPECT_FALSE(g->read_Registry(GENERAL_HKCU, u"Software\\Test", nullptr, &value));
    EXPECT_FALSE(g->read_Registry(7, u"Software\\Test", u"Startup-Flag", &value));
    EXPECT_EQ(value, untouched);
}

TEST_F(GeneralRegistry, RegisteringAFileType) {
    ASSERT_TRUE(
        g->register_FileType(u"ged", u"open", u"/opt/ostrelle/Quivet", true, nullptr, 1, u"Stammbaum"));
    // The extension's key holds only an identifier; description, verbs and icon hang under that
    // identifier's own key.
    EXPECT_EQ(read(GENERAL_HKCR, u".ged"), u"vmorav.ged");
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged"), u"Stammbaum");
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\shell\\open\\command"), u"\"/opt/ostrelle/Quivet\" \"%1\"");
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\shell"), u"open");
    // With a null icon path the program itself supplies the icon, here with the index 1 from the
    // call.
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\DefaultIcon"), u"\"/opt/ostrelle/Quivet\",1");
    // The classes live under the user's Software\Classes.
    EXPECT_EQ(read(GENERAL_HKCU, u"Software\\Classes\\.ged"), u"vmorav.ged");

    // Again without a description and without the default flag: description, default verb and icon stay.
    ASSERT_TRUE(
        g->register_FileType(u".ged", u"print", u"/opt/other/Printer", false, u"/icons/x.ico", 4, nullptr));
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged"), u"Stammbaum");
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\shell"), u"open");
    // The icon passed in the second call, /icons/x.ico with index 4, is dropped because one is
    // already registered and the default flag is off.
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\DefaultIcon"), u"\"/opt/ostrelle/Quivet\",1");
    EXPECT_EQ(read(GENERAL_HKCR, u"vmorav.ged\\shell\\print\\command"), u"\"/opt/other/Printer\" \"%1\"");

    // An extension with an identifier of its own keeps it; a missing description gets the fallback.
    ASSERT_TRUE(g->write_Registry(GENERAL_HKCR, u".gfg", u"", u"Charts.Config"));
    ASSERT_TRUE(
        g->register_FileType(u"gfg", u"open", u"/opt/ostrelle/Quivet", false, u"/icons/c.png", 0, nullptr));
    EXPECT_EQ(read(GENERAL_HKCR, u"Charts.Config"), u"Morav.gfg");
    // The default flag is off here too, but this identifier had no icon yet, so the given one is
    // written.
    EXPECT_EQ(read(GENERAL_HKCR, u"Charts.Config\\DefaultIcon"), u"\"/icons/c.png\",0");
    EXPECT_FALSE(g->register_FileType(nullptr, u"open", u"/x", true, nullptr, 0, nullptr));
    EXPECT_FALSE(g->register_FileType(u"ged", u"open", nullptr, true, nullptr, 0, nullptr));
}

TEST_F(GeneralRegistry, FileTypesReachTheDesktop) {
    // The space in the path and the angle brackets in the description are there to test the
    // quoting and escaping below.
    ASSERT_TRUE(g->register_FileType(u"ged", u"open", u"/opt/my app/Quivet", true, nullptr, 0,
                                     u"Stammbaum <GEDCOM>"));
    std::string package = temp.read("data/mime/packages/x-vmorav-ged.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-vmorav-ged\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.ged\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>Stammbaum &lt;GEDCOM&gt;</comment>"), std::string::npos);
    // The verb is part of the file name, so "open" and "edit" for one type get separate desktop
    // entries.
    std::string entry = temp.read("data/applications/x-vmorav-ged-open.desktop");
    // The quotes keep the path with its space one argument; %f is where the desktop puts the file
    // to open.
    EXPECT_NE(entry.find("Exec=\"/opt/my app/Quivet\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-vmorav-ged;\n"), std::string::npos);
    std::string defaults = temp.read("config/mimeapps.list");
    EXPECT_NE(defaults.find("[Default Applications]\napplication/x-vmorav-ged=x-vmorav-ged-open.desktop\n"),
              std::string::npos)
        << defaults;

    // Other defaults in the list stay; the type's entry is replaced.
    std::filesystem::create_directories(temp.path("config"));
    test::TempFolder::write_To(temp.path("config/mimeapps.list"),
                               "[Added Associations]\ntext/plain=a.desktop\n[Default Applications]\n"
                               "application/x-vmorav-ged=old.desktop\nimage/png=viewer.desktop\n");
    ASSERT_TRUE(g->register_FileType(u"ged", u"edit", u"/opt/editor", true, nullptr, 0, nullptr));
    // Comparing the whole file also proves that the order of sections and lines is kept:
    // old.desktop is replaced in its place, between its neighbours.
    EXPECT_EQ(temp.read("config/mimeapps.list"),
              "[Added Associations]\ntext/plain=a.desktop\n[Default Applications]\n"
              "application/x-vmorav-ged=x-vmorav-ged-edit.desktop\nimage/png=viewer.desktop\n");
}

// The sources are filled from the lowest rank to the highest, so every new address must displace
// the one before. Written the other way round, the later steps would prove nothing.
TEST_F(GeneralRegistry, EmailAddressFromMailAccountsFirst) {
    EXPECT_EQ(g->get_EmailAddress(), nullptr);
    g->write_Registry(GENERAL_HKLM, u"Software\\Netscape\\Netscape Navigator\\Users\\default", u"EmailAddr",
                      u"navigator@example.org");
    EXPECT_EQ(str(g->get_EmailAddress()), u"navigator@example.org");
    g->write_Registry(GENERAL_HKCU, u"Software\\FTP Explorer\\FTP Explorer\\Settings", u"Email",
                      u"ftp@example.org");
    EXPECT_EQ(str(g->get_EmailAddress()), u"ftp@example.org");
    const char16_t* accounts = u"Software\\Microsoft\\Internet Account Manager\\Accounts";
    g->write_Registry(GENERAL_HKCU, (std::u16string(accounts) + u"\\00000001").c_str(), u"SMTP Email Address",
                      u"first@example.org");
    // An account without an address stands between the two others and must not end the search.
    g->write_Registry(GENERAL_HKCU, (std::u16string(accounts) + u"\\00000002").c_str(), u"Account Name",
                      u"News");
    g->write_Registry(GENERAL_HKCU, (std::u16string(accounts) + u"\\00000003").c_str(), u"SMTP Email Address",
                      u"second@example.org");
    // Accounts 1 and 3 both have an address, and the later one wins.
    EXPECT_EQ(str(g->get_EmailAddress()), u"second@example.org");
}

}  // namespace

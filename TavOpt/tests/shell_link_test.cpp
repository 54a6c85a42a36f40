// Shortcut files as desktop entries in a temporary home: every value of a program shortcut and of an internet
// shortcut written and read back, the item list naming the target, the entry's keys as the desktop reads
// them, and the refusals (a missing file, a name too long).
#include <gtest/gtest.h>

#include <string>

#include "TavOpt/shell/CShellLink.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/desktopentry.h"

namespace {

using opt::CShellLink;
using opt::CShellLinkData;

// The tests write shortcuts with one CShellLink and read them back with a fresh one, so a value
// can only come from the file. Between the two, some read the desktop entry directly to check the
// keys another program would see. The files lie in a temporary folder, and HOME points into it for
// the length of a test. folder_ must be declared before home_, whose initialiser asks it for a
// path. The last test leaves the links aside and checks the escaping of values and command lines
// on its own.
class ShellLinks : public ::testing::Test {
protected:
    std::u16string path(const std::string& name) { return text::from_Utf8(folder_.path(name)); }
    tavtest::TempFolder folder_;
    tavtest::ScopedEnv home_{"HOME", folder_.path("home")};
};

// The texts are chosen for what the file format has to escape: quotes and a blank inside the
// arguments, a percent sign, a line break in the description, and letters outside ASCII.
CShellLinkData sample(const std::u16string& target) {
    CShellLinkData data;
    data.targetPath = target;
    data.arguments = u"--open \"Familie Müller.ged\" 100%";
    data.description = u"Stammbaum\nder Familie";
    data.hotKey = 0x0546;
    data.iconFile = u"/usr/share/icons/ostrelle.png";
    data.iconIndex = 3;
    data.showCommand = 3;
    data.workingFolder = u"/home/erika/Stammbäume";
    return data;
}

TEST_F(ShellLinks, ProgramShortcutKeepsEveryValue) {
    // The blank and the dollar sign in the file name force quoting in the Exec line. The file
    // really exists, which the item list and resolve at the end need.
    const std::u16string program = text::from_Utf8(folder_.file("bin/ostrelle $x", "#!/bin/sh\n"));
    CShellLink link;
    ASSERT_TRUE(link.set_Values(sample(program)));
    const std::u16string file = path("home/Desktop/Ostrelle.desktop");
    // Writing a file here creates the Desktop folder. Saving does not create missing folders, as
    // the test of refusals shows.
    folder_.file("home/Desktop/.keep", "");
    ASSERT_TRUE(link.save_ProgramShortcut(file));
    EXPECT_EQ(link.get_File(), file);

    // What the desktop reads.
    const auto entry = win::read_DesktopEntry(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->find("Type"), "Application");
    // The entry's name is the shortcut's file name without its extension.
    EXPECT_EQ(*entry->find("Name"), "Ostrelle");
    EXPECT_EQ(*entry->find("Path"), "/home/erika/Stammbäume");
    // A single percent sign begins a field code in an Exec line, so "100%" must be written as
    // "100%%". Found at size minus 5, its own length, it also is the very end of the line.
    EXPECT_EQ(entry->find("Exec")->find("100%%"), entry->find("Exec")->size() - 5);

    CShellLink back;
    ASSERT_TRUE(back.load_ProgramShortcut(file));
    const CShellLinkData expected = sample(program);
    EXPECT_EQ(back.targetPath, expected.targetPath);
    EXPECT_EQ(back.arguments, expected.arguments);
    EXPECT_EQ(back.description, expected.description);
    EXPECT_EQ(back.hotKey, expected.hotKey);
    EXPECT_EQ(back.iconFile, expected.iconFile);
    EXPECT_EQ(back.iconIndex, expected.iconIndex);
    EXPECT_EQ(back.showCommand, expected.showCommand);
    EXPECT_EQ(back.workingFolder, expected.workingFolder);
    // The existing target comes back as an item list too, and the shortcut resolves.
    ASSERT_NE(back.targetItems, nullptr);
    EXPECT_TRUE(back.resolve(nullptr, 0));
}

TEST_F(ShellLinks, TheItemListNamesTheTargetAndCopiesAreIndependent) {
    const std::u16string real = text::from_Utf8(folder_.file("bin/real", ""));
    folder_.file("home/.keep", "");
    // Path and item list name different files on purpose, so that the value read back shows which
    // of them wins: the list does.
    CShellLinkData data = sample(u"/nowhere/else");
    data.targetItems = ILCreateFromPathW(real.c_str());
    ASSERT_NE(data.targetItems, nullptr);
    CShellLink link;
    link.set_Values(data);
    // The copy owns its own list.
    ILFree(data.targetItems);
    // Cleared so that data no longer points to the freed list.
    data.targetItems = nullptr;
    // Saving after the original list was freed works only if the link holds a copy of its own.
    ASSERT_TRUE(link.save_ProgramShortcut(path("home/link.desktop")));
    CShellLink back;
    ASSERT_TRUE(back.load_ProgramShortcut(path("home/link.desktop")));
    EXPECT_EQ(back.targetPath, real);
}

TEST_F(ShellLinks, InternetShortcutKeepsItsAddressAndValues) {
    CShellLinkData data = sample(u"https://example.org/updates/setup.pkg?v=2&lang=de");
    // An address takes no arguments, so they are emptied here and not compared below.
    data.arguments.clear();
    CShellLink link;
    link.set_Values(data);
    folder_.file("home/downloads/.keep", "");
    const std::u16string file = path("home/downloads/setup.desktop");
    ASSERT_TRUE(link.save_InternetShortcut(file));
    const auto entry = win::read_DesktopEntry(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry->find("Type"), "Link");
    // The question mark and the ampersand stand in the file as they are; the address is not quoted
    // like a command line.
    EXPECT_EQ(*entry->find("URL"), "https://example.org/updates/setup.pkg?v=2&lang=de");
    CShellLink back;
    ASSERT_TRUE(back.load_InternetShortcut(file));
    EXPECT_EQ(back.targetPath, data.targetPath);
    EXPECT_EQ(back.description, data.description);
    EXPECT_EQ(back.hotKey, data.hotKey);
    EXPECT_EQ(back.showCommand, data.showCommand);
    EXPECT_EQ(back.workingFolder, data.workingFolder);
    // Only "open" is a verb of an address.
    EXPECT_FALSE(back.open_InternetShortcut(nullptr, u"print"));
}

TEST_F(ShellLinks, MissingFilesAndOverlongNamesAreRefusedAndKeepTheValues) {
    CShellLink link;
    link.set_Values(sample(u"/bin/true"));
    EXPECT_FALSE(link.load_ProgramShortcut(path("home/none.desktop")));
    EXPECT_FALSE(link.load_InternetShortcut(path("home/none.desktop")));
    // The file has an Exec key but in another group, so being readable is not enough for it to
    // count as a shortcut.
    folder_.file("home/other.desktop", "[Other Group]\nExec=/bin/false\n");
    EXPECT_FALSE(link.load_ProgramShortcut(path("home/other.desktop")));
    // The three failed loads must not have replaced the earlier values, not even in part.
    EXPECT_EQ(link.targetPath, u"/bin/true");
    // The run of x alone has kMaxPath characters, so the whole path is beyond the limit wherever
    // the temporary folder lies.
    const std::u16string overlong = path("home/" + std::string(CShellLink::kMaxPath, 'x') + ".desktop");
    EXPECT_FALSE(link.save_ProgramShortcut(overlong));
    EXPECT_FALSE(link.save_InternetShortcut(overlong));
    // The name is short enough here; the missing folder is what makes the save fail.
    EXPECT_FALSE(link.save_ProgramShortcut(path("home/no/such/folder/x.desktop")));
    EXPECT_FALSE(link.resolve(nullptr, 0));
}

TEST(DesktopEntryValues, EscapesAndExecLinesRoundTrip) {
    // A leading blank would be lost without an escape, and tab and line breaks would break the
    // line. In the last value the backslash and the s are plain characters and must not come back
    // as the escape for a blank.
    for (const std::string& value :
         {std::string(" lead"), std::string("a\\b\tc\r\nd"), std::string("\\s plain")}) {
        tavtest::TempFolder folder;
        const std::u16string file = text::from_Utf8(folder.path("e.desktop"));
        win::DesktopEntry entry;
        entry.set("Comment", value);
        ASSERT_TRUE(win::write_DesktopEntry(file, entry));
        const auto back = win::read_DesktopEntry(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->find("Comment"), value);
    }
    // The program holds a blank, quotes, a dollar and a percent sign. Splitting has to find where
    // the quoted program ends and undo the escapes in both parts.
    const auto [program, arguments] = win::split_ExecLine(win::make_ExecLine("/opt/a \"b\"/$c%", "-x 50%"));
    EXPECT_EQ(program, "/opt/a \"b\"/$c%");
    EXPECT_EQ(arguments, "-x 50%");
}

}  // namespace

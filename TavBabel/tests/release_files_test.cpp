// The release object: its version label, package names and the file list of an edition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavBabel/release/CInnoInstall.h"
#include "TavBabel/tests/release_fixture.h"

namespace {

using release::CInnoInstall;
using release_test::ReleaseTree;

// Passing a fixed day keeps the results independent of the date on which the tests are built. It
// is the value day_Number gives for "Apr  7 2009".
constexpr int kBuildDay = 39910;  // 7 April 2009

// A flat copy of the fields of CReleaseFile that the expected lists compare. descriptionName is
// left out, so a test that cares about it has to check it separately.
struct Row {
    std::string name;
    int destination;
    int flagsKind;
    int language;
    bool registerServer;
    int descriptionKind;
    int descriptionId;
};

// EXPECT_EQ on two vectors of rows uses this operator element by element, so the order of the
// files counts as well as their fields. A new field in Row must be added here too, or differences
// in it go unnoticed.
bool operator==(const Row& a, const Row& b) {
    return a.name == b.name && a.destination == b.destination && a.flagsKind == b.flagsKind &&
           a.language == b.language && a.registerServer == b.registerServer &&
           a.descriptionKind == b.descriptionKind && a.descriptionId == b.descriptionId;
}

// GoogleTest finds this function through the argument's namespace and uses it to show a row in a
// failure message instead of its raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name << " dest " << row.destination << " flags " << row.flagsKind << " lang " << row.language
         << " reg " << row.registerServer << " desc " << row.descriptionKind << "/" << row.descriptionId;
}

// Keeps the order of get_Files, which the expected lists rely on.
std::vector<Row> rows(const CInnoInstall& install) {
    std::vector<Row> result;
    for (const release::CReleaseFile& file : install.get_Files())
        result.push_back({text::to_Utf8(file.name()), file.destination, file.flagsKind, file.language,
                          file.registerServer, file.descriptionKind, file.descriptionId});
    return result;
}

TEST(ReleaseInfo, VersionLabelAndBuildNumber) {
    // The text has the shape of the compiler's __DATE__, where a day below ten is padded with a
    // space. Counting starts with 31 December 1899 as day 1.
    EXPECT_EQ(release::CReleaseInfo::day_Number("Apr  7 2009"), 39910);
    EXPECT_EQ(release::CReleaseInfo::day_Number("Dec 31 1899"), 1);
    // An unknown month, a day the month does not have and an empty text all give -1.
    EXPECT_EQ(release::CReleaseInfo::day_Number("Foo  7 2009"), -1);
    EXPECT_EQ(release::CReleaseInfo::day_Number("Feb 30 2009"), -1);
    EXPECT_EQ(release::CReleaseInfo::day_Number(""), -1);

    // Bit 0x02 selects the UNICODE label, as in 0x12 = 0x10 | 0x02. A version text that is not a
    // number becomes 0.0, and a build number of -1 is printed as it is.
    struct Case {
        const char16_t* version;
        std::uint32_t flags;
        int build;
        const char16_t* label;
    } cases[] = {{u"5.2", 0x10, kBuildDay, u"v5.2(39910) (ANSI)"},
                 {u"5.2", 0x12, kBuildDay, u"v5.2(39910) (UNICODE)"},
                 {u"Version", 0x10, kBuildDay, u"v0.0(39910) (ANSI)"},
                 {u"7.11", 0x10, -1, u"v7.11(-1) (ANSI)"}};
    for (const Case& c : cases) {
        release::CReleaseInfo info(c.flags, ".", c.build);
        info.set_Version(c.version);
        EXPECT_EQ(info.get_VersionLabel(), c.label) << text::to_Utf8(c.version);
    }
}

TEST(ReleaseInfo, EditionAndPackageNames) {
    ComPtr<release_test::FakeBabel> babel = com::make_object<release_test::FakeBabel>();
    babel->texts[{-1, 4098}] = u"Ostrelle";
    // The edition follows from bits 0x10, 0x08 and 0x04: all three (0x1C) make Full, 0x14 Light,
    // 0x10 Mini and 0x04 System. Bit 0x02 appends "-UNICODE" and 0x40 then appends "_CD", so 0x5E
    // = 0x1C | 0x02 | 0x40 gives "OstrelleFull-UNICODE_CD". Flags that match no edition, such as
    // 0x08 alone, leave the bare product name.
    struct Case {
        std::uint32_t flags;
        const char16_t* edition;
        const char16_t* package;
    } cases[] = {{0x1C, u"Full", u"OstrelleFull"},
                 {0x14, u"Light", u"OstrelleLight"},
                 {0x10, u"Mini", u"OstrelleMini"},
                 {0x04, u"System", u"OstrelleSystem"},
                 {0x54, u"Light", u"OstrelleLight_CD"},
                 {0x1E, u"Full", u"OstrelleFull-UNICODE"},
                 {0x5E, u"Full", u"OstrelleFull-UNICODE_CD"},
                 {0x00, u"", u"Ostrelle"},
                 {0x20, u"", u"Ostrelle"},
                 {0x08, u"", u"Ostrelle"}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(release::edition_Name(c.flags)), c.edition) << c.flags;
        EXPECT_EQ(CInnoInstall::make_PackageName(*babel, c.flags), c.package) << c.flags;
    }
    // Pins both the values and their order, from the fullest edition to the system files alone.
    EXPECT_EQ(release::kEditions, (std::array<std::uint32_t, 4>{0x1C, 0x14, 0x10, 0x04}));
}

TEST_F(ReleaseTree, LightEditionTakesProgramSystemAndSymbolFont) {
    // The second argument is a set of languages, one bit each: 0x03 selects languages 0 and 1,
    // which are the language numbers in the rows below.
    CInnoInstall install(*babel_, 0x03, 0x14, base(), kBuildDay);
    ASSERT_TRUE(install.prepare(0x14));
    // Rows are sorted by name without regard to case, and language -1 marks a file that belongs to
    // no single language. The order of languages within one name is not fixed: tips.txt has 1
    // before 0, Vozizidid.chm has 0 before 1. The help file exists once in the tree but is listed
    // for both languages.
    const std::vector<Row> expected = {
        {"Babel.exe", 0, 4, -1, false, 0, 4668},     {"Backup.gfl", 0, 4, -1, false, 4, -1},
        {"hhupd.exe", 6, 35, -1, false, 4, -1},      {"log4j.xml", 0, 4, -1, false, 4, -1},
        {"MSMAPI32.OCX", 4, 32, -1, false, 4, -1},   {"Quivet.exe", 0, 4, -1, false, 0, 4096},
        {"QXSYMBOL.TTF", 5, 33, -1, false, 4, -1},   {"sippin.exe", 0, 4, -1, true, 4, -1},
        {"sippinps.dll", 0, 4, -1, true, 4, -1},     {"TavOleDB.ocx", 0, 4, -1, false, 4, -1},
        {"tips.txt", 0, 4, 1, false, 4, -1},         {"tips.txt", 0, 4, 0, false, 4, -1},
        {"Vozizidid.chm", 0, 4, 0, false, 0, 57666}, {"Vozizidid.chm", 0, 4, 1, false, 0, 57666},
    };
    EXPECT_EQ(rows(install), expected);
    // gdiplus.dll lies in the program folder but is left to the runtime block.
    for (const release::CReleaseFile& file : install.get_Files())
        EXPECT_NE(file.name(), u"gdiplus.dll");
}

TEST_F(ReleaseTree, DataPartRepeatsLanguageFilesPerLanguage) {
    CInnoInstall install(*babel_, 0x05, 0x08, base(), kBuildDay);
    ASSERT_TRUE(install.prepare(0x08));
    // Language mask 0x05 stands for languages 0 and 2. Four files are repeated for each of them
    // and three are listed once, which makes 2 * 4 + 3 = 11 rows. The file samples/sub/deep.txt is
    // absent because subfolders are not searched.
    const std::vector<Row> expected = {
        {"arial.ttf", 5, 33, -1, false, 4, -1},
        {"arial32.exe", 6, 35, -1, false, 4, -1},
        {"base.sfg", 2, 4, 0, false, 4, -1},
        {"base.sfg", 2, 4, 2, false, 4, -1},
        {"one.txt", 1, 4, 0, false, 4, -1},
        {"one.txt", 1, 4, 2, false, 4, -1},
        // The font pattern takes every font of the folder, the symbol font too.
        {"QXSYMBOL.TTF", 5, 33, -1, false, 4, -1},
        {"royals92.ged", 1, 4, 0, false, 1, -1},
        {"royals92.ged", 1, 4, 2, false, 1, -1},
        {"two.txt", 1, 4, 0, false, 4, -1},
        {"two.txt", 1, 4, 2, false, 4, -1},
    };
    EXPECT_EQ(rows(install), expected);
    // Index 7 is the first royals92.ged row. Its description kind 1 takes the text from the file
    // name without the extension, and Row does not carry that text.
    EXPECT_EQ(install.get_Files()[7].descriptionName, u"royals92");
}

TEST_F(ReleaseTree, CdEditionAddsTheManualsOfTheLanguages) {
    CInnoInstall install(*babel_, 0x01, 0x40, base(), kBuildDay);
    ASSERT_TRUE(install.prepare(0x40));
    // The message text names only Handbuch.chm, yet the PDF lying beside it is listed too. Mask
    // 0x01 leaves language 0 alone, so each manual appears once.
    const std::vector<Row> expected = {
        // Every compiled help file is described as help, the manual included.
        {"Handbuch.chm", 0, 4, 0, false, 0, 57666},
        {"Handbuch.pdf", 0, 4, 0, false, 3, 9},
    };
    EXPECT_EQ(rows(install), expected);
}

TEST_F(ReleaseTree, NamesCannotLeaveTheProjectTree) {
    CInnoInstall install(*babel_, 0x01, 0x10, base(), kBuildDay);
    // Names start from the "bin" folder. One step up is still inside the tree and is allowed,
    // while two steps reach root_ and are refused, with either kind of slash.
    EXPECT_EQ(install.resolve_SourcePath(u"..\\outside.txt"), text::from_Utf8(tree() + "/outside.txt"));
    EXPECT_EQ(install.resolve_SourcePath(u"../../secret.txt"), u"");
    EXPECT_EQ(install.resolve_SourcePath(u"..\\..\\secret.txt"), u"");
    EXPECT_EQ(install.resolve_SourcePath(text::from_Utf8((root_ / "secret.txt").string())), u"");
    // A file that does not exist gives the same empty path as a refused one.
    EXPECT_EQ(install.resolve_SourcePath(u"missing.dll"), u"");
    // A manual name from the messages that climbs out of the tree is not shipped.
    babel_->texts[{-1, 4102}] = u"../../../../secret.txt";
    CInnoInstall cd(*babel_, 0x01, 0x40, base(), kBuildDay);
    // A refused manual is not a failure: prepare still answers true, and the list stays empty
    // because flag 0x40 alone adds nothing but manuals.
    ASSERT_TRUE(cd.prepare(0x40));
    EXPECT_TRUE(cd.get_Files().empty());
}

TEST_F(ReleaseTree, LanguageIsRestoredWhenTheObjectGoes) {
    babel_->set_Language(2);
    {
        // The object works in language 0 while it lives. The inner block ends its life, so that
        // the check after it sees what the destructor put back.
        CInnoInstall install(*babel_, 0x1F, 0x1C, base(), kBuildDay);
        EXPECT_EQ(install.get_ProductName(), u"Ostrelle");
        EXPECT_EQ(babel_->get_Language(), 0);
    }
    EXPECT_EQ(babel_->get_Language(), 2);
}

TEST_F(ReleaseTree, MissingCompilerFailsCleanly) {
    CInnoInstall install(*babel_, 0x01, 0x10, base(), kBuildDay);
    ASSERT_TRUE(install.prepare(0x10));
    const std::filesystem::path script = root_ / "quivet.iss";
    // Saving must succeed first, so that the false below belongs to the compile step and not to a
    // script that was never written.
    ASSERT_TRUE(install.save_Script(script));
    EXPECT_FALSE(install.compile(script));
}

}  // namespace

// Saving a family file under another name and opening it again: media links that follow the file into its
// new folder, folders and names of the target, temporary files of killed saves, the reasons of failed opens
// and the character set a plain save keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TavCore/formats/zip/ZippedTree.h"
#include "TavCore/tests/person_graph.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IDocumentFile.h"
#include "model/IFileLink.h"
#include "model/IProgressEvents.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

std::string narrow(const std::u16string& text) {
    return text::to_Utf8(text);
}

// Whether the text holds the line, ended either way.
bool has_Line(const std::string& text, const std::string& line) {
    // The line break is part of the match, so a longer line that merely begins with the wanted
    // text does not count.
    return text.find(line + "\n") != std::string::npos || text.find(line + "\r\n") != std::string::npos;
}

std::string replaced(std::string text, const std::string& mark, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the mark is not
    // replaced again. An empty value simply removes the mark, which the one-link test uses.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

using tavtest::run_Checked;

struct Link {
    ComPtr<IFileLink> link;
    std::string stored;  // the path as the tree keeps it
    std::string file;    // the file it names, made canonical
};

// The attachments of the tree, in list order.
std::vector<Link> links_Of(core::CFamilyTree& tree) {
    // Reads the links through the public interfaces, as a user of the tree would. When the tree
    // gives no attachment list the result is empty, so callers compare it with a known set.
    std::vector<Link> links;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    if (FAILED(tree.get_Attachments(&made)) || FAILED(made.As(&list))) return links;
    LONG count = 0;
    list->get_Count(&count);
    // The list counts its items from 1, so the last index equals the count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        Link link;
        const char16_t* stored = nullptr;
        const char16_t* file = nullptr;
        EXPECT_EQ(list->get_Item(i, &item), S_OK);
        EXPECT_EQ(item.As(&link.link), S_OK);
        EXPECT_EQ(link.link->get_Path(&stored), S_OK);
        link.stored = narrow(stored ? stored : u"");
        EXPECT_EQ(item->get_File(&file), S_OK);
        // Resolves dots and double dots even for a file that does not exist. ../beside.jpg seen
        // from A and beside.jpg seen from the root become the same text and can be compared.
        link.file = fs::weakly_canonical(narrow(file ? file : u"")).string();
        links.push_back(std::move(link));
    }
    return links;
}

// Keeps the order and the duplicates, so it shows any rewriting of a stored path, even one that
// still leads to the same file.
std::vector<std::string> stored_Paths(core::CFamilyTree& tree) {
    std::vector<std::string> paths;
    for (const Link& link : links_Of(tree))
        paths.push_back(link.stored);
    return paths;
}

// A set, because a file may be linked more than once: the wedding picture comes from both partners
// but counts as one file.
std::set<std::string> files_Of(core::CFamilyTree& tree) {
    std::set<std::string> files;
    for (const Link& link : links_Of(tree))
        files.insert(link.file);
    return files;
}

// A person's pictures inside, beside and outside the family file's folder (one of them named by its
// absolute path), a note's file, and a wedding picture that both partners' attachments hand out.
constexpr const char* kLinkedTree = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Anna /Alt/
1 SEX F
1 PHOT photo.jpg
1 PHOT <ROOT>/A/abs.jpg
1 PHOT pics/deep.jpg
1 PHOT ../beside.jpg
1 PHOT <ROOT>/elsewhere/out.jpg
1 NOTE Brief
2 OBJE
3 FILE letters/brief.txt
1 FAMS @F1@
0 @I2@ INDI
1 NAME Bert /Alt/
1 SEX M
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
1 MARR
2 DATE 1 JAN 1900
2 OBJE
3 FILE wedding.jpg
0 TRLR
)";

// The files that kLinkedTree names, written relative to the root folder instead of to A. Both
// lists must change together, or the check in SetUp fails.
constexpr const char* kLinkedFiles[] = {"A/photo.jpg",  "A/abs.jpg",         "A/pics/deep.jpg",
                                        "beside.jpg",   "elsewhere/out.jpg", "A/letters/brief.txt",
                                        "A/wedding.jpg"};

class SaveAsLinks : public ::testing::Test {
protected:
    // Opens the family file from folder A and checks the starting point, so a later mismatch is
    // the fault of a save and not of the reading.
    void SetUp() override {
        for (const char* file : kLinkedFiles)
            root_.file(file, file);
        // The root folder is known only at run time, so the absolute paths are filled in here.
        family_ = root_.write("A/family.ged", replaced(kLinkedTree, "<ROOT>", root_.path()));
        ASSERT_EQ(document()->FileOpen(family_.c_str(), nullptr), S_OK);
        tree_.put_Encoding(u"UTF-8");
        for (const char* file : kLinkedFiles)
            expected_.insert(fs::weakly_canonical(root_.path(file)).string());
        ASSERT_EQ(files_Of(tree_), expected_) << "every link of the opened file resolves";
    }
    // Without an argument it serves the fixture's own tree; files_OfSaved passes another one.
    ComPtr<IDocumentFile> document(IFamilyTree* tree = nullptr) {
        ComPtr<IDocumentFile> document;
        EXPECT_EQ((tree ? tree : face_.Get())->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
        return document;
    }
    // The files the links of the saved file name, read into a new tree.
    std::set<std::string> files_OfSaved(const std::u16string& path) {
        // A fresh tree knows only what the file says, so links that were corrected in memory but
        // not in the file are noticed.
        ComPtr<IFamilyTree> copy = coretest::new_Tree();
        EXPECT_EQ(document(copy.Get())->FileOpen(path.c_str(), nullptr), S_OK);
        return files_Of(*coretest::tree_Of(copy.Get()));
    }

    // The order of the members matters: tree_ is a reference into the object that face_ holds, so
    // face_ must come before it, and the folder comes first so that it outlives the tree.
    tavtest::TempFolder root_;
    ComPtr<IFamilyTree> face_ = coretest::new_Tree();
    core::CFamilyTree& tree_ = *coretest::tree_Of(face_.Get());
    std::u16string family_;
    std::set<std::string> expected_;
};

TEST_F(SaveAsLinks, EveryLinkFindsItsFileFromTheNewFolder) {
    // Kept for the last check: none of the saves goes to this name, so the file must stay
    // unchanged.
    const std::string original = root_.read("A/family.ged");
    struct Case {
        const char* target;
    };
    // A sibling folder, a folder below the old one, the folder above it, one that does not exist yet, and
    // back into the first folder.
    const Case cases[] = {
        {"B/family.ged"}, {"A/sub/family.ged"}, {"family.ged"}, {"new/deeper/family.ged"}, {"A/again.ged"}};
    // The saves form a chain, each starting from the folder of the one before. The links move from
    // A to B, then from B to A/sub, and so on, so an error made in one step is carried into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::u16string target = root_.wide(c.target);
        ASSERT_EQ(document()->FileSaveAs(target.c_str(), nullptr), S_OK);
        EXPECT_EQ(tree_.current_Path(), target);
        EXPECT_EQ(files_Of(tree_), expected_) << "the tree's links follow it";
        EXPECT_EQ(files_OfSaved(target), expected_) << root_.read(c.target);
    }
    EXPECT_EQ(root_.read("A/family.ged"), original);
}

TEST_F(SaveAsLinks, ASaveIntoTheSameFolderMovesNoLink) {
    // Compares the stored text and not the resolved files, since a path rewritten into another
    // spelling would still resolve.
    const std::vector<std::string> before = stored_Paths(tree_);
    ASSERT_EQ(document()->FileSaveAs(root_.wide("A/copy.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(stored_Paths(tree_), before);
    ASSERT_EQ(document()->FileSave(nullptr), S_OK);
    EXPECT_EQ(stored_Paths(tree_), before);
}

TEST_F(SaveAsLinks, AnAbsoluteLinkStaysAbsolute) {
    const std::string absolute = fs::weakly_canonical(root_.path("elsewhere/out.jpg")).string();
    for (const Link& link : links_Of(tree_))
        if (link.file == absolute) {
            // Makes the stored form absolute for certain, whatever form the reader gave it, so the
            // test does not depend on how the file was read.
            ASSERT_EQ(link.link->put_Path(text::from_Utf8(absolute).c_str()), S_OK);
        }
    ASSERT_EQ(document()->FileSaveAs(root_.wide("B/family.ged").c_str(), nullptr), S_OK);
    int found = 0;
    for (const Link& link : links_Of(tree_))
        if (link.file == absolute) {
            EXPECT_EQ(link.stored, absolute);
            ++found;
        }
    // Guards the loop above: had the link changed its target, no link would match and nothing
    // would have been checked.
    EXPECT_EQ(found, 1);
    // The source file gave this picture on a PHOT line; the writer puts it on a FILE line one
    // level deeper.
    EXPECT_TRUE(has_Line(root_.read("B/family.ged"), "2 FILE " + absolute));
    EXPECT_EQ(files_OfSaved(root_.wide("B/family.ged")), expected_);
}

TEST_F(SaveAsLinks, AFailedOrCancelledSaveLeavesTheLinksAsTheyWere) {
    const std::vector<std::string> before = stored_Paths(tree_);
    const std::u16string target = root_.wide("B/family.ged");

    // A writer that fails after the links were moved.
    tree_.put_Encoding(u"NO-SUCH-ENCODING");
    EXPECT_EQ(document()->FileSaveAs(target.c_str(), nullptr), E_FAIL);
    // Must be set back before the last save, which uses the tree's encoding again.
    tree_.put_Encoding(u"UTF-8");
    EXPECT_EQ(stored_Paths(tree_), before);
    EXPECT_EQ(tree_.current_Path(), family_);
    EXPECT_FALSE(fs::exists(root_.path("B/family.ged")));

    // A cancel before and while the links move.
    for (int cancelAt : {1, 4}) {
        // The number sets at which query the fake progress cancels: 1 is the very first, 4 comes
        // when some work has been done.
        SCOPED_TRACE(cancelAt);
        auto cancel = com::make_object<tavtest::CFakeProgress>(cancelAt);
        EXPECT_FALSE(tree_.Write(target.c_str(), u"UTF-8", cancel.Get()));
        // Shows that the progress was really consulted, so the false result above is not taken for
        // a cancel without reason.
        EXPECT_GT(cancel->asked(), 0);
        EXPECT_EQ(stored_Paths(tree_), before);
        EXPECT_EQ(tree_.current_Path(), family_);
    }
    // The same target works afterwards, so the failed attempts left nothing that blocks it or
    // spoils the links.
    ASSERT_EQ(document()->FileSaveAs(target.c_str(), nullptr), S_OK);
    EXPECT_EQ(files_OfSaved(target), expected_);
}

// Saved into the folder above, every file lies inside the tree's folder: the package holds them all and the
// unpacked tree finds each of them.
TEST_F(SaveAsLinks, ThePackageOfTheSavedTreeHoldsEveryLinkedFile) {
    // From this folder no link needs a step upward any more, not even beside.jpg or
    // elsewhere/out.jpg, which lay outside A.
    ASSERT_EQ(document()->FileSaveAs(root_.wide("family.ged").c_str(), nullptr), S_OK);
    tavtest::TempFolder out;
    const std::u16string zip = out.wide("family.zip");
    ASSERT_EQ(tree_.WriteZip(zip.c_str(), u"UTF-8", nullptr), S_OK);
    // An independent tool tests the archive, so an error shared by the tree's own zip writer and
    // reader would not stay hidden.
    run_Checked("unzip -tq '" + narrow(zip) + "'");

    ComPtr<IFamilyTree> copy = coretest::new_Tree();
    core::CFamilyTree& read = *coretest::tree_Of(copy.Get());
    ASSERT_TRUE(core::read_ZippedTree(read, out.wide("unpacked").c_str(), zip.c_str(), nullptr));
    std::set<std::string> unpacked;
    // The tree now lies in the root folder, so paths below it keep their form in the package:
    // A/pics/deep.jpg becomes unpacked/A/pics/deep.jpg.
    for (const char* file : kLinkedFiles)
        unpacked.insert(fs::weakly_canonical(out.path(std::string("unpacked/") + file)).string());
    EXPECT_EQ(files_Of(read), unpacked);
    // Resolving a path does not need the file, so its presence is checked separately.
    for (const std::string& file : files_Of(read))
        EXPECT_TRUE(fs::exists(file)) << file;
}

// The user's round trip with a real family file and its pictures.
TEST(SaveAsRoundTrip, TheSavedKennedyFileFindsEveryPicture) {
    tavtest::TempFolder root;
    const std::string text = tavtest::TempFolder::read_File(TAV_TESTDATA "/gedcom/kennedy.ged");
    const std::u16string family = root.write("old/kennedy.ged", text);
    // Every file the family file names below its folder.
    std::size_t pictures = 0;
    // The mark " FILE " is six characters long, so the name starts at at + 6. In "1 FILE
    // pics/a.jpg" the mark is at 1, the name starts at 7 and the line ends at 17, which gives 17 -
    // 1 - 6 = 10 characters.
    for (std::size_t at = text.find(" FILE "); at != std::string::npos; at = text.find(" FILE ", at + 1)) {
        const std::size_t end = text.find_first_of("\r\n", at);
        const std::string name = text.substr(at + 6, end - at - 6);
        // A name without a slash lies in no subfolder and gets no picture, for example the file
        // name that a GEDCOM header may carry.
        if (name.find('/') == std::string::npos) continue;
        root.file("old/" + name, "picture");
        ++pictures;
    }
    // Without this lower bound the test would pass on a family file that names no pictures at all.
    ASSERT_GE(pictures, 5u);

    ComPtr<IFamilyTree> face = coretest::new_Tree();
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(face.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(family.c_str(), nullptr), S_OK);
    const std::set<std::string> before = files_Of(tree);
    ASSERT_GE(before.size(), 5u);
    for (const std::string& file : before)
        ASSERT_TRUE(fs::exists(file)) << file;

    const std::u16string saved = root.wide("new/kennedy.ged");
    ASSERT_EQ(document->FileSaveAs(saved.c_str(), nullptr), S_OK);
    ComPtr<IFamilyTree> again = coretest::new_Tree();
    ComPtr<IDocumentFile> reopened;
    ASSERT_EQ(again.As(&reopened), S_OK);
    ASSERT_EQ(reopened->FileOpen(saved.c_str(), nullptr), S_OK);
    // The new folder holds only the saved family file, so the links must lead back to the pictures
    // in the old one.
    EXPECT_EQ(files_Of(*coretest::tree_Of(again.Get())), before);
}

// A tree whose only file link lies in one place of a record: the save into another folder still finds it,
// however little of the tree holds files.
TEST(SaveAsOneLink, TheOnlyLinkOfTheTreeFollowsItWhereverItIs) {
    // The marks stand inside the records of person I1 and family F1. A text put there must start
    // at level 1 and end with a line break, or it would run into the next record.
    constexpr const char* kTree =
        "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n<PERSON>"
        "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Bert /Alt/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n<FAMILY>0 TRLR\n";
    struct Case {
        const char* where;
        const char* person;
        const char* family;
    };
    const Case cases[] = {
        {"person's picture", "1 PHOT pics/only.jpg\n", ""},
        {"person's note", "1 NOTE Brief\n2 OBJE\n3 FILE pics/only.jpg\n", ""},
        {"birth's picture", "1 BIRT\n2 DATE 1 JAN 1900\n2 OBJE\n3 FILE pics/only.jpg\n", ""},
        {"marriage's picture", "", "1 MARR\n2 DATE 1 JAN 1920\n2 OBJE\n3 FILE pics/only.jpg\n"},
        {"family's note", "", "1 NOTE Brief\n2 OBJE\n3 FILE pics/only.jpg\n"},
    };
    // Each case has its own folder and tree, so the single link is really the only one and nothing
    // is left from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        tavtest::TempFolder root;
        root.file("A/pics/only.jpg", "picture");
        const std::u16string family =
            root.write("A/family.ged", replaced(replaced(kTree, "<PERSON>", c.person), "<FAMILY>", c.family));
        ComPtr<IFamilyTree> face = coretest::new_Tree();
        core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(face.As(&document), S_OK);
        ASSERT_EQ(document->FileOpen(family.c_str(), nullptr), S_OK);
        tree.put_Encoding(u"UTF-8");
        const std::set<std::string> expected = {fs::weakly_canonical(root.path("A/pics/only.jpg")).string()};
        ASSERT_EQ(files_Of(tree), expected);

        const std::u16string saved = root.wide("B/family.ged");
        ASSERT_EQ(document->FileSaveAs(saved.c_str(), nullptr), S_OK);
        // Checked on the tree in memory here and on the reread file below, since the two could go
        // wrong separately.
        EXPECT_EQ(files_Of(tree), expected);
        ComPtr<IFamilyTree> again = coretest::new_Tree();
        ComPtr<IDocumentFile> reopened;
        ASSERT_EQ(again.As(&reopened), S_OK);
        ASSERT_EQ(reopened->FileOpen(saved.c_str(), nullptr), S_OK);
        EXPECT_EQ(files_Of(*coretest::tree_Of(again.Get())), expected);
    }
}

namespace {

class SaveTargets : public ::testing::Test {
protected:
    // Declared before the tree, so it is in place when the tree is made and goes only after it.
    // The tests below read and write its short text form, a heading and one line with id and sex
    // per person.
    coretest::StandInFormat format_;
    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> face_ = coretest::new_Tree();
    core::CFamilyTree& tree_ = *coretest::tree_Of(face_.Get());
    ComPtr<IDocumentFile> document() {
        ComPtr<IDocumentFile> document;
        EXPECT_EQ(face_.As(&document), S_OK);
        return document;
    }
};

TEST_F(SaveTargets, NewFoldersAndNamesWithoutExtension) {
    coretest::add_Persons(tree_, {{1, 1}});
    struct Case {
        const char* given;
        const char* written;
    };
    // Only a dot in the last part of the path counts as an extension: my.dir/family still gets
    // .ged, although its folder name has a dot.
    const Case cases[] = {
        {"missing/deeper/family.ged", "missing/deeper/family.ged"},
        {"my.dir/family", "my.dir/family.ged"},
        {"new.dir/sub/family", "new.dir/sub/family.ged"},
        {"plain", "plain.ged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(document()->FileSaveAs(folder_.wide(c.given).c_str(), nullptr), S_OK);
        EXPECT_EQ(folder_.read(c.written), "STAND-IN\n1 1\n");
        EXPECT_EQ(tree_.current_Path(), folder_.wide(c.written));
    }
}

TEST_F(SaveTargets, AFailedSaveSaysWhyAndMakesNothing) {
    coretest::add_Persons(tree_, {{1, 1}});
    ASSERT_EQ(::mkdir(folder_.path("locked").c_str(), 0555), 0);
    // The superuser may write into a folder whatever its permission bits say, so the access cases
    // cannot fail for it and are skipped.
    const bool privileged = ::geteuid() == 0;
    struct Case {
        const char* given;
        HRESULT result;
    };
    // A name that ends in a dot is refused and not completed to a .ged name, and an unknown
    // extension is refused instead of having .ged added.
    const Case cases[] = {
        {"locked/family.ged", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        // A backslash is a letter of a file name here, which the file layer would take for a separator.
        {"back\\slash.ged", HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
        {"name.", HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
        {"family.xyz", HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        if (privileged && c.result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) continue;
        EXPECT_EQ(document()->FileSaveAs(folder_.wide(c.given).c_str(), nullptr), c.result);
        // The locked folder is the test's own; neither a target, nor a temporary file, nor a new
        // folder may appear beside it.
        EXPECT_EQ(folder_.names(), std::vector<std::string>{"locked"});
        EXPECT_TRUE(fs::is_empty(folder_.path("locked")));
    }
}

TEST_F(SaveTargets, DotsAndDoubleDotsAreResolvedInTheTextAsTheFoldersAreMade) {
    coretest::add_Persons(tree_, {{1, 1}});
    // The text is shortened to x/y.ged before folders are made, so only x is created. Left to the
    // file system, the path would need a real folder nosuch to step back from.
    ASSERT_EQ(document()->FileSaveAs(folder_.wide("x/nosuch/../y.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(folder_.read("x/y.ged"), "STAND-IN\n1 1\n");
    EXPECT_FALSE(fs::exists(folder_.path("x/nosuch")));
    EXPECT_EQ(tree_.current_Path(), folder_.wide("x/y.ged"));
    ASSERT_EQ(document()->FileOpen(folder_.wide("x/./other/../y.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(tree_.current_Path(), folder_.wide("x/y.ged"));
    // A file whose name holds a backslash is not taken for one in a folder.
    folder_.file("back\\slash.ged", "STAND-IN\n");
    // Both files exist, so the refusal is not due to a missing file, and a path read with the
    // backslash as separator would wrongly open this one.
    folder_.file("back/slash.ged", "STAND-IN\n");
    EXPECT_EQ(document()->FileOpen(folder_.wide("back\\slash.ged").c_str(), nullptr),
              HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    EXPECT_EQ(tree_.current_Path(), folder_.wide("x/y.ged"));
}

TEST_F(SaveTargets, ASaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    coretest::add_Persons(tree_, {{1, 1}});
    ASSERT_EQ(document()->FileSaveAs(folder_.wide("x.ged").c_str(), nullptr), S_OK);
    // The temporary names have a leading dot, the target or backup name, and a tail of exactly six
    // letters or digits; a save joins the tail with .saving-, a backup with a dot.
    const std::vector<std::string> stale = {".x.ged.saving-AbC123", ".x.000.ged.Q9z8Y7"};
    // Names of other files, or not of exactly the temporary form, and a folder of the temporary form.
    const std::vector<std::string> kept = {
        ".x.ged.saving-AbC12", ".x.ged.saving-AbC1234", ".y.ged.saving-AbC123",   "x.ged.saving-AbC123",
        ".x.001.ged.Q9z8Y7",   ".x.ged.saving-AbC-23",  ".x.000.ged.Q9z8Y7.keep", "notes.txt"};
    for (const std::string& name : stale)
        folder_.file(name, "left");
    for (const std::string& name : kept)
        folder_.file(name, "mine");
    // The tail Folder has six letters and fits the form, so only its being a directory saves it.
    ASSERT_EQ(::mkdir(folder_.path(".x.ged.saving-Folder").c_str(), 0700), 0);

    ASSERT_EQ(document()->FileSave(nullptr), S_OK);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(folder_.path(name))) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(folder_.read(name), "mine") << name;
    EXPECT_TRUE(fs::is_directory(folder_.path(".x.ged.saving-Folder")));
    EXPECT_EQ(folder_.read("x.ged"), "STAND-IN\n1 1\n");
    // The save kept the former x.ged as x.000.ged. The tree did not change in between, so both
    // hold the same text.
    EXPECT_EQ(folder_.read("x.000.ged"), "STAND-IN\n1 1\n");
}

TEST_F(SaveTargets, AFailedOpenSaysWhyAndLeavesTheTreeAsItWas) {
    constexpr HRESULT kNotGedcom = MAKE_HRESULT(1, FACILITY_ITF, 0xA401);
    folder_.file("family.ged", "STAND-IN\n1 1\n2 2\n");
    ASSERT_EQ(document()->FileOpen(folder_.wide("family.ged").c_str(), nullptr), S_OK);
    // Differs from the UTF-16LE of a new tree, so an open that resets the encoding before failing
    // would be noticed.
    tree_.put_Encoding(u"UTF-8");
    // Adds person 9 before it fails, like a reader that stops halfway. The ids below must still be
    // 1 and 2, so what was read in part has to be dropped. It is put in only after the first open,
    // which needs the working reader.
    core::tree_Formats().read_GEDCOM = [&](core::CFamilyTree& tree, const char16_t*, IProgressSrc*) {
        tree.new_Person(9, 1);
        return kNotGedcom;
    };
    folder_.file("other.ged", "anything");
    // Makes folder.ged a directory, so the path exists and has the right extension but is no file.
    folder_.file("folder.ged/inside.txt", "");
    folder_.file("locked.ged", "STAND-IN\n");
    ASSERT_EQ(::chmod(folder_.path("locked.ged").c_str(), 0), 0);
    const bool privileged = ::geteuid() == 0;
    struct Case {
        const char* file;
        HRESULT result;
    };
    const Case cases[] = {
        {"missing.ged", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"nowhere/missing.ged", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"folder.ged", HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
        {"locked.ged", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"other.ged", kNotGedcom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (privileged && c.result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) continue;
        EXPECT_EQ(document()->FileOpen(folder_.wide(c.file).c_str(), nullptr), c.result);
        EXPECT_EQ(coretest::person_Ids(tree_), (std::vector<LONG>{1, 2}));
        EXPECT_EQ(tree_.current_Path(), folder_.wide("family.ged"));
        EXPECT_EQ(tree_.encoding(), u"UTF-8");
    }
    // The results are distinct, so a message can name each.
    std::set<HRESULT> distinct;
    // Looks at the table and not at the results, so the skipped case counts too.
    for (const Case& c : cases)
        distinct.insert(c.result);
    EXPECT_EQ(distinct.size(), std::size(cases));
}

// The real reader and writer: a plain save writes the character set the file was read in.
TEST(SaveEncoding, APlainSaveKeepsTheCharacterSetOfTheFile) {
    struct Case {
        const char* file;
        const char16_t* encoding;
        const char* charLine;
    };
    const Case cases[] = {
        {"555SAMPLE.GED", u"UTF-8", "1 CHAR UTF-8"},
        {"555SAMPLE16LE.GED", u"UTF-16LE", "1 CHAR UNICODE"},
        {"royal92.ged", u"ANSI_Z39.47", "1 CHAR ANSEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tavtest::TempFolder folder;
        const std::string original =
            tavtest::TempFolder::read_File(std::string(TAV_TESTDATA "/gedcom/") + c.file);
        // Works on a copy, because the save below overwrites the file it was opened from.
        const std::u16string path = folder.write(c.file, original);
        ComPtr<IFamilyTree> face = coretest::new_Tree();
        core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(face.As(&document), S_OK);
        ASSERT_EQ(document->FileOpen(path.c_str(), nullptr), S_OK);
        EXPECT_TRUE(text::equals_NoCase(tree.encoding(), c.encoding)) << narrow(tree.encoding());
        ASSERT_EQ(document->FileSave(nullptr), S_OK);
        const std::string saved = folder.read(c.file);
        // A UTF-16 file has zero bytes; the others have none and name their character set as before.
        const bool wide = std::u16string(c.encoding).starts_with(u"UTF-16");
        // Latin letters in UTF-16 have a zero byte each, so one zero byte is enough to tell the
        // forms apart. The UTF-16 file is not searched for its CHAR line, which would not match
        // byte by byte.
        EXPECT_EQ(saved.find('\0') != std::string::npos, wide);
        if (!wide) {
            EXPECT_TRUE(has_Line(saved, c.charLine)) << saved.substr(0, 300);
        }
    }
    // A new tree keeps the default.
    ComPtr<IFamilyTree> fresh = coretest::new_Tree();
    EXPECT_EQ(coretest::tree_Of(fresh.Get())->encoding(), u"UTF-16LE");
}

// The real writer writes a temporary file beside the target; what the progress shows names the target.
TEST(SaveProgress, TheMessageNamesTheSavedFileNotItsTemporaryStandIn) {
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    coretest::add_Persons(*coretest::tree_Of(face.Get()), {{1, 1}});
    auto progress = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>();
    // Connects the fake as a listener on the tree; the save itself is given no progress object, so
    // the messages arrive through this connection only.
    coretest::advise(face.Get(), com::iid_of<IProgressEvents>, progress.Get());
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(face.As(&document), S_OK);
    ASSERT_EQ(document->FileSaveAs(folder.wide("family.ged").c_str(), nullptr), S_OK);
    std::vector<std::string> messages;
    for (const std::string& call : progress->calls)
        if (call.rfind("message ", 0) == 0) messages.push_back(call);
    // Exactly one message is expected, with the bare file name and no folder.
    EXPECT_EQ(messages, std::vector<std::string>{"message family.ged schreiben"});
}

}  // namespace
}  // namespace

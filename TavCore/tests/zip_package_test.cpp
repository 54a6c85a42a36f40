// ZIP packages of a tree: the export leaves the family file alone and packs the tree as it is in memory,
// media linked from the tree's attachments go in under names relative to the family file's folder, and the
// package's own GEDCOM file is a temporary one that goes in every case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TavCore/export/Exporters.h"
#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/formats/zip/ZippedTree.h"
#include "TavCore/tests/person_graph.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IDocumentFile.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

// File names go to shell commands and to std::filesystem as UTF-8, while the tree and its
// exporters take UTF-16.
std::string narrow(const std::u16string& text) {
    return text::to_Utf8(text);
}

using tavtest::run_Checked;

std::string sample_Text() {
    return tavtest::TempFolder::read_File(TAV_TESTDATA "/gedcom/555SAMPLE.GED");
}

// A tree opened from tree/family.ged in a work folder whose temporary folder (TMPDIR) is work/tmp, so a
// test sees every temporary file the export leaves behind.
class ZipPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the temporary folder by putting a file in it. The folder must exist before
        // TMPDIR points to it, and temporaries() leaves this file out.
        work_.file("tmp/.keep", "");
        // Copied into a string because the pointer from getenv may no longer hold after setenv.
        if (const char* previous = std::getenv("TMPDIR")) previousTmp_ = previous;
        setenv("TMPDIR", work_.path("tmp").c_str(), 1);
        family_ = work_.write("tree/family.ged", sample_Text());
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(face_.As(&document), S_OK);
        ASSERT_EQ(document->FileOpen(family_.c_str(), nullptr), S_OK);
        // The export writes the tree's encoding (the sample's is UTF-16).
        tree_.put_Encoding(u"UTF-8");
    }
    // The environment belongs to the whole process, so later tests would otherwise write to a
    // folder that is gone. A variable that was not set before is removed again, which is not the
    // same as setting it to an empty text.
    void TearDown() override {
        if (previousTmp_)
            setenv("TMPDIR", previousTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    // The ZIP exporter the tree makes for the path, run on it.
    HRESULT export_Zip(const std::u16string& path) {
        // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A
        // missing exporter is therefore reported here and also returned as a failure.
        ComPtr<IUnknown> made;
        EXPECT_EQ(tree_.create_Exporter(path.c_str(), face_.Get(), &made), S_OK);
        ComPtr<IExport> exporter;
        if (!made || FAILED(made.As(&exporter))) return E_NOINTERFACE;
        return exporter->Export(path.c_str(), 0, nullptr);
    }
    // One name per line in the order of the package, each ended by a line break, so a comparison
    // covers order as well as content.
    std::string zip_Names(const std::u16string& zip) {
        return run_Checked("zipinfo -1 '" + narrow(zip) + "'");
    }
    // With -p unzip prints the bytes of the entry alone, without headings, so they can be compared
    // with what was packed.
    std::string entry(const std::u16string& zip, const std::string& name) {
        return run_Checked("unzip -p '" + narrow(zip) + "' '" + name + "'");
    }
    // The files left in the temporary folder.
    std::vector<std::string> temporaries() {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(work_.path("tmp")))
            if (item.path().filename() != ".keep") names.push_back(item.path().filename().string());
        return names;
    }

    tavtest::TempFolder work_;
    std::optional<std::string> previousTmp_;
    ComPtr<IFamilyTree> face_ = coretest::new_Tree();
    // Refers to the object that face_ keeps alive, so it must be declared after face_ and not
    // outlive it.
    core::CFamilyTree& tree_ = *coretest::tree_Of(face_.Get());
    std::u16string family_;
};

TEST_F(ZipPackage, TheExportPacksTheUnsavedTreeAndLeavesTheFamilyFileAlone) {
    const std::string before = work_.read("tree/family.ged");
    core::CPerson* person = tree_.find_PersonById(1);
    ASSERT_NE(person, nullptr);
    person->set_Names(u"Quirin", u"Zacharias");
    // Marks the change as unsaved. The check of IsDirty further down shows that the export does
    // not clear this mark.
    tree_.set_Modified();

    const std::u16string zip = work_.wide("out/package.zip");
    // Makes the target folder, so that the package has a place to go.
    work_.file("out/.keep", "");
    ASSERT_EQ(export_Zip(zip), S_OK);
    run_Checked("unzip -tq '" + narrow(zip) + "'");
    EXPECT_EQ(zip_Names(zip), "family.ged\n");
    const std::string packed = entry(zip, "family.ged");
    EXPECT_NE(packed.find("Zacharias"), std::string::npos) << packed.substr(0, 900);
    // Shows that the name was not in the file from the start; otherwise finding it in the package
    // would prove nothing.
    EXPECT_EQ(before.find("Zacharias"), std::string::npos);

    EXPECT_EQ(work_.read("tree/family.ged"), before) << "the family file is not rewritten";
    // The three are the folders tmp, tree and out.
    EXPECT_EQ(work_.names().size(), 3u) << "no backup and no other file beside the family file";
    EXPECT_EQ(std::distance(fs::directory_iterator(work_.path("tree")), fs::directory_iterator()), 1);
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(tree_.current_Path(), family_) << "the tree keeps its own path";
    // For IsDirty S_OK means that there are unsaved changes and S_FALSE that there are none, so
    // both are success codes and the value itself has to be compared.
    EXPECT_EQ(tree_.IsDirty(), S_OK) << "the family file still lacks the change";

    // The package reads back to the changed tree.
    ComPtr<IFamilyTree> copy = coretest::new_Tree();
    core::CFamilyTree& read = *coretest::tree_Of(copy.Get());
    ASSERT_TRUE(core::read_ZippedTree(read, work_.wide("unpacked").c_str(), zip.c_str(), nullptr));
    EXPECT_EQ(read.persons().count(), tree_.persons().count());
    ASSERT_NE(read.find_PersonById(1), nullptr);
    EXPECT_NE(narrow(read.find_PersonById(1)->search_Text()).find("Zacharias"), std::string::npos);
}

// Every entry is dated: the family file written for the package with the time it was written.
TEST_F(ZipPackage, EntriesCarryARealDate) {
    const std::u16string zip = work_.wide("out/package.zip");
    work_.file("out/.keep", "");
    ASSERT_EQ(export_Zip(zip), S_OK);
    // Prints year, month and day of each entry on a line of its own; the scan below reads the
    // first line.
    const std::string dates = run_Checked(
        "python3 -c 'import sys, zipfile; [print(*i.date_time[:3]) for i in "
        "zipfile.ZipFile(sys.argv[1]).infolist()]' "
        "'" +
        narrow(zip) + "'");
    int year = 0, month = 0, day = 0;
    ASSERT_EQ(std::sscanf(dates.c_str(), "%d %d %d", &year, &month, &day), 3) << dates;
    // Dates in a ZIP file count from 1980, so an entry without a real date would fall far below
    // this bound.
    EXPECT_GE(year, 2024) << dates;
    EXPECT_GE(day, 1) << dates;
}

TEST_F(ZipPackage, FailuresAndCancelsLeaveNoTemporaryFileAndThePreviousPackage) {
    const std::u16string zip = work_.wide("package.zip");
    // The old content is not a ZIP file at all, so a single byte written to the target too early
    // would show.
    work_.file("package.zip", "previous");
    const std::string before = work_.read("tree/family.ged");
    struct Case {
        const char* what;
        const char16_t* encoding;
        bool cancel;
    };
    const Case cases[] = {
        {"unknown encoding", u"NO-SUCH-ENCODING", false},
        {"cancelled", u"UTF-8", true},
    };
    for (const Case& c : cases) {
        // Made anew for each case but handed over only in the cancelled one; the other case runs
        // without a progress object.
        auto cancel = com::make_object<tavtest::CFakeProgress>(1);
        EXPECT_TRUE(FAILED(tree_.WriteZip(zip.c_str(), c.encoding, c.cancel ? cancel.Get() : nullptr)))
            << c.what;
        EXPECT_EQ(work_.read("package.zip"), "previous") << c.what;
        EXPECT_EQ(work_.read("tree/family.ged"), before) << c.what;
        EXPECT_TRUE(temporaries().empty()) << c.what;
        // The three are tmp, tree and the old package.
        EXPECT_EQ(work_.names().size(), 3u) << c.what << ": nothing is left beside the package";
    }
    // A package whose GEDCOM file cannot be read is no package.
    EXPECT_TRUE(
        FAILED(core::write_ZipPackage(zip.c_str(), tree_, work_.wide("missing.ged").c_str(), nullptr)));
    EXPECT_EQ(work_.read("package.zip"), "previous");
}

TEST(ZipPackageOfANewTree, TheEntryIsTheTreesFileNameAndNothingLandsInTheCurrentFolder) {
    tavtest::TempFolder work;
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    core::CFamilyTree& tree = *coretest::tree_Of(face.Get());
    coretest::add_Persons(tree, {{1, 1}, {2, 2}});
    const std::u16string own = tree.current_Path();
    // The file must be absent beforehand, or the same check after the export would say nothing
    // about what the export did.
    ASSERT_FALSE(fs::exists(narrow(own)));
    const std::u16string zip = work.wide("new.zip");
    ASSERT_EQ(tree.WriteZip(zip.c_str(), u"UTF-8", nullptr), S_OK);
    EXPECT_FALSE(fs::exists(narrow(own))) << narrow(own);
    // Takes what follows the last slash or backslash. Without either, find_last_of gives npos,
    // npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = narrow(own.substr(own.find_last_of(u"/\\") + 1));
    EXPECT_EQ(run_Checked("zipinfo -1 '" + narrow(zip) + "'"), name + "\n");
    run_Checked("unzip -tq '" + narrow(zip) + "'");
}

// Pictures of persons and a note file linked in the tree, one picture outside the tree's folder: the package
// finds them through the attachments alone.
TEST_F(ZipPackage, MediaOfTheAttachmentsGoInUnderNamesRelativeToTheFamilyFolder) {
    work_.file("tree/bilder/anna.jpg", "anna");
    work_.file("tree/bilder/sub/bert.png", "bert");
    work_.file("tree/notizen/brief.txt", "Lieber Bert");
    // Lies beside the family file's folder, not below it, so no relative name inside that folder
    // fits it.
    work_.file("elsewhere/urkunde.jpg", "certificate");
    core::CPerson* first = tree_.find_PersonById(1);
    core::CPerson* second = tree_.find_PersonById(2);
    ASSERT_TRUE(first && second);
    ComPtr<IImageManager> images;
    ASSERT_EQ(first->get_Images(&images), S_OK);
    ASSERT_EQ(images->add_Image(work_.wide("tree/bilder/anna.jpg").c_str(), nullptr), S_OK);
    ASSERT_EQ(images->add_Image(work_.wide("elsewhere/urkunde.jpg").c_str(), nullptr), S_OK);
    ASSERT_EQ(second->get_Images(&images), S_OK);
    ASSERT_EQ(images->add_Image(work_.wide("tree/bilder/sub/bert.png").c_str(), nullptr), S_OK);
    ComPtr<INote> note;
    ASSERT_EQ(second->get_Note(&note), S_OK);
    ASSERT_EQ(note->add_File(work_.wide("tree/notizen/brief.txt").c_str(), nullptr), S_OK);

    const std::u16string zip = work_.wide("media.zip");
    ASSERT_EQ(export_Zip(zip), S_OK);
    run_Checked("unzip -tq '" + narrow(zip) + "'");
    // The order follows the full paths on disk and not the names in the package: elsewhere comes
    // before tree, so the extern entry is first, and family.ged stands between bilder and notizen.
    EXPECT_EQ(zip_Names(zip),
              "extern/urkunde.jpg\nbilder/anna.jpg\nbilder/sub/bert.png\nfamily.ged\nnotizen/brief.txt\n");
    EXPECT_EQ(entry(zip, "bilder/sub/bert.png"), "bert");
    EXPECT_EQ(entry(zip, "notizen/brief.txt"), "Lieber Bert");
    EXPECT_EQ(entry(zip, "extern/urkunde.jpg"), "certificate");
    EXPECT_TRUE(temporaries().empty());

    // Unpacked elsewhere, the tree's links find the unpacked media.
    ComPtr<IFamilyTree> copy = coretest::new_Tree();
    core::CFamilyTree& read = *coretest::tree_Of(copy.Get());
    // Unpacks to a folder with a different path than the family file's, so a link that still
    // pointed to the old place would not be counted below.
    ASSERT_TRUE(core::read_ZippedTree(read, work_.wide("unpacked").c_str(), zip.c_str(), nullptr));
    ComPtr<IUnknown> made;
    ASSERT_EQ(read.get_Attachments(&made), S_OK);
    ComPtr<IAttachmentList> list;
    ASSERT_EQ(made.As(&list), S_OK);
    LONG count = 0;
    list->get_Count(&count);
    int inside = 0;
    // Items are numbered from 1, so the last one is count itself.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* file = nullptr;
        ASSERT_EQ(list->get_Item(i, &item), S_OK);
        ASSERT_EQ(item->get_File(&file), S_OK);
        const std::string path = narrow(file);
        // Both conditions are needed: the old files still exist, so existence alone would accept a
        // link that was not moved, and the folder name alone would accept a link to nothing.
        if (path.find("/unpacked/") != std::string::npos && fs::exists(path)) ++inside;
    }
    EXPECT_EQ(inside, 3) << "anna.jpg, bert.png and brief.txt lie in the unpacked folder";
}

}  // namespace

namespace {

TEST_F(ZipPackage, TheTreeFilesAreItsOwnFileAndEachLinkedPictureOnceInOrder) {
    std::vector<std::u16string> files;
    ASSERT_EQ(core::get_TreeFiles(tree_, &files), S_OK);
    ASSERT_EQ(files.size(), 1u) << "a tree without attachments has only its own file";
    // Kept in the form the function gives it, so the later comparison does not depend on how the
    // test would spell the path.
    const std::u16string own = files[0];
    EXPECT_EQ(fs::path(own).filename(), "family.ged");

    work_.file("tree/b.jpg", "b");
    work_.file("tree/a.jpg", "a");
    core::CPerson* first = tree_.find_PersonById(1);
    core::CPerson* second = tree_.find_PersonById(2);
    ASSERT_TRUE(first && second);
    ComPtr<IImageManager> images;
    ASSERT_EQ(first->get_Images(&images), S_OK);
    // Added as b before a, so a result in the order of adding would differ from the sorted one
    // expected.
    ASSERT_EQ(images->add_Image(work_.wide("tree/b.jpg").c_str(), nullptr), S_OK);
    ASSERT_EQ(images->add_Image(work_.wide("tree/a.jpg").c_str(), nullptr), S_OK);
    // The same picture of a second person, through a path with a dot in it, is listed once.
    ASSERT_EQ(second->get_Images(&images), S_OK);
    ASSERT_EQ(images->add_Image(work_.wide("tree/./a.jpg").c_str(), nullptr), S_OK);
    // An entry from before must be gone after the call: the function replaces the content of the
    // vector and does not add to it.
    files.push_back(u"left over");
    ASSERT_EQ(core::get_TreeFiles(tree_, &files), S_OK);
    std::vector<std::u16string> expected{own, work_.wide("tree/a.jpg"), work_.wide("tree/b.jpg")};
    // The family file has no fixed first place; it is sorted in with the pictures, here after
    // a.jpg and b.jpg.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(core::get_TreeFiles(tree_, nullptr), E_INVALIDARG);
}

}  // namespace

/*
 * Checks how links to files are stored, resolved and moved between base folders. A link keeps a
 * path, usually relative to a base that the caller passes in on each call, and the tests read it
 * back as a full path to see that it still names the same file. The same link is also driven
 * through dropped files, a COM object that edits it in place, and an image link with a remembered
 * form. The last test compares a shortcut used during folder moves with the ordinary path calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/images/CFileLinkObject.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/record/images/FolderMove.h"
#include "TavCore/tests/image_fixtures.h"
#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/dropfiles.h"

namespace {

// Lets a null result be compared and printed like a text; building a string straight from a null
// pointer is undefined.
std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

using coretest::CFolderOwner;

// Two real folders: relative forms are made between existing folders.
class FileLinks : public ::testing::Test {
protected:
    // Bases end in a slash. The string is returned by value, so family().c_str() lasts just to the
    // end of the full expression it stands in.
    std::u16string family() const { return root_.wide("family") + u"/"; }
    std::u16string moved() const { return root_.wide("new") + u"/"; }
    void SetUp() override {
        // Writing a file creates the folders above it, which gives both bases a real place on
        // disk.
        root_.write("family/pictures/a.jpg", "a");
        root_.write("new/x", "");
    }
    tavtest::TempFolder root_;
};

TEST_F(FileLinks, FullPaths) {
    CFileLink link;
    // An empty link has no full path: the answer is null, not the base folder.
    EXPECT_EQ(link.get_FullPath(family().c_str()), nullptr);
    EXPECT_FALSE(link.file_Exists(family().c_str()));
    link.put_Path(u"pictures\\a.jpg");
    // The stored backslash comes out as a slash, and the file is found on disk.
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), root_.wide("family/pictures/a.jpg"));
    EXPECT_TRUE(link.file_Exists(family().c_str()));
    // Without a base the stored text comes back unchanged, backslash included.
    EXPECT_EQ(str(link.get_FullPath(nullptr)), u"pictures\\a.jpg");
    link.put_Path(u"/elsewhere/b.jpg");
    // An absolute path ignores the base.
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), u"/elsewhere/b.jpg");
    // A null path keeps the link; clear empties it.
    link.put_Path(nullptr);
    EXPECT_EQ(link.path_, u"/elsewhere/b.jpg");
    CFileLink copy(link);
    link.clear();
    EXPECT_EQ(link.path_, u"");
    EXPECT_EQ(copy.path_, u"/elsewhere/b.jpg");
}

TEST_F(FileLinks, RelativePathsAndMovingTheBase) {
    const std::u16string file = root_.wide("family/pictures/a.jpg");
    CFileLink link;
    link.put_RelativePath(file.c_str(), family().c_str());
    // A leading slash would mean that the absolute path had been stored.
    EXPECT_NE(link.path_.front(), u'/');
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), file);

    // The new base comes first and the old one second. The stored path now has to climb out of the
    // new folder, hence the leading "..\", while the full path stays the same.
    link.move_Base(moved().c_str(), family().c_str());
    EXPECT_EQ(link.path_.substr(0, 3), u"..\\");
    EXPECT_EQ(str(link.get_FullPath(moved().c_str())), file);

    // An absolute path is stored relative to the new base too.
    link.put_Path(file.c_str());
    link.move_Base(moved().c_str(), family().c_str());
    EXPECT_EQ(str(link.get_FullPath(moved().c_str())), file);

    // Without a base the path is kept as given; without a path the link empties; an empty link stays empty.
    link.put_RelativePath(file.c_str(), nullptr);
    EXPECT_EQ(link.path_, file);
    link.put_RelativePath(nullptr, family().c_str());
    EXPECT_EQ(link.path_, u"");
    link.move_Base(moved().c_str(), family().c_str());
    EXPECT_EQ(link.path_, u"");
}

// The form a family file gave holds for the file it was given with: moved with its base it stays, a new
// path drops it, the form the path implies is not kept.
TEST_F(FileLinks, AKeptFormGoesWithTheFile) {
    CImageLink link;
    link.put_Path(u"lisa@springfieldhigh.edu");
    link.keep_Form(u"edu");
    // The path already implies the form after its last dot, so keeping that form stores nothing.
    // URL differs from it and is kept.
    EXPECT_EQ(link.kept_Form(), u"");
    link.keep_Form(u"URL");
    EXPECT_EQ(link.kept_Form(), u"URL");
    // Setting the same path again is no change of file, so the kept form survives.
    link.put_Path(u"lisa@springfieldhigh.edu");
    EXPECT_EQ(link.kept_Form(), u"URL");

    const std::u16string file = root_.wide("family/pictures/scan");
    link.put_RelativePath(file.c_str(), family().c_str());
    EXPECT_EQ(link.kept_Form(), u"");
    link.keep_Form(u"tif");
    link.move_Base(moved().c_str(), family().c_str());
    EXPECT_EQ(link.kept_Form(), u"tif");
    link.put_Path(u"portrait.jpg");
    EXPECT_EQ(link.kept_Form(), u"");
    // "jpeg" is not the "jpg" that the path implies, so it is kept until clear drops it together
    // with the path.
    link.keep_Form(u"jpeg");
    link.clear();
    EXPECT_EQ(link.kept_Form(), u"");
    // The form is the extension of the file name, or URL for a web address. A dot in a folder name
    // does not count, so the last path has no form.
    EXPECT_EQ(images::file_Form(u"portrait.jpg"), u"jpg");
    EXPECT_EQ(images::file_Form(u"http://example.org/a.jpg"), u"URL");
    EXPECT_EQ(images::file_Form(u"my.pictures/scan"), u"");
}

TEST_F(FileLinks, DroppedFilesAreTakenLastOneKept) {
    // The file name alone has 304 characters. No such file is created, since the test concerns the
    // path text.
    const std::u16string longName = root_.wide("family/pictures/" + std::string(300, 'l') + ".jpg");
    struct DropCase {
        const char* name;
        std::vector<std::u16string> files;
        bool withBase;
        bool took;
        // Stored relative to the base (a name too long for the general library's texts stays absolute).
        bool relative;
        std::u16string full;
    };
    const DropCase cases[] = {
        {"three files keep the third",
         {root_.wide("family/1.jpg"), root_.wide("family/2.jpg"), root_.wide("family/pictures/a.jpg")},
         true,
         true,
         true,
         root_.wide("family/pictures/a.jpg")},
        {"names longer than 260 characters stay whole", {longName}, true, true, false, longName},
        {"no base", {root_.wide("family/1.jpg")}, false, false, false, u"<null>"},
        {"no files", {}, true, false, false, u"<null>"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The string needs a name here because given points into it and is used in later
        // statements.
        const std::u16string base = family();
        const char16_t* given = c.withBase ? base.c_str() : nullptr;
        CFileLink link;
        HGLOBAL drop = new_DropFiles(c.files);
        EXPECT_EQ(link.drop_Files(drop, given), c.took);
        // Taking the files does not free the handle, so each round releases its own.
        DragFinish(drop);
        // Resolved against the real base even when none was given for the drop, so a null result
        // means that the link itself stayed empty.
        EXPECT_EQ(str(link.get_FullPath(base.c_str())), c.full);
        if (c.relative) {
            EXPECT_NE(link.path_.front(), u'/');
        }
    }
    CFileLink link;
    EXPECT_FALSE(link.drop_Files(nullptr, family().c_str()));
}

TEST_F(FileLinks, BaseSourcesGiveTheFolder) {
    auto owner = com::make_object<CFolderOwner>(family());
    auto refusing = com::make_object<CFolderOwner>(family(), E_FAIL);
    CFileLink link;
    HGLOBAL drop = new_DropFiles({root_.wide("family/pictures/a.jpg")});
    // The refused calls leave the handle usable, so the same drop can be offered again to the
    // owner that does give its folder.
    EXPECT_FALSE(link.drop_FilesBy(drop, nullptr));
    EXPECT_FALSE(link.drop_FilesBy(drop, refusing.Get()));
    EXPECT_EQ(link.path_, u"");
    EXPECT_TRUE(link.drop_FilesBy(drop, owner.Get()));
    DragFinish(drop);
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), root_.wide("family/pictures/a.jpg"));
}

TEST_F(FileLinks, ClipboardFailsCleanlyWithoutADisplay) {
    // With a display the clipboard calls could succeed, so the test makes sense only without one.
    if (getenv("DISPLAY")) GTEST_SKIP() << "a display is there";
    CFileLink link;
    EXPECT_FALSE(link.copy_ToClipboard(family().c_str()));  // empty
    link.put_Path(u"pictures/a.jpg");
    EXPECT_FALSE(link.copy_ToClipboard(family().c_str()));
    EXPECT_FALSE(link.copy_AndRelease(family().c_str()));
    // A failed paste must not touch the path that the link already has.
    EXPECT_FALSE(link.paste_FromClipboard(family().c_str()));
    EXPECT_EQ(link.path_, u"pictures/a.jpg");
}

TEST_F(FileLinks, LinkObjectWorksOnTheLinkInPlace) {
    CFileLink link;
    link.put_Path(u"pictures/a.jpg");
    auto owner = com::make_object<CFolderOwner>(family());
    // The object gets the address of the link and edits that very link, so the link has to outlive
    // it. It is declared first and is therefore destroyed last.
    auto object = com::make_object<CFileLinkObject>(&link, owner.Get());
    com::ComPtr<IFileLink> face;
    ASSERT_EQ(object->QueryInterface(com::iid_of<IFileLink>, &face), S_OK);
    com::ComPtr<IStringable> text;
    ASSERT_EQ(object->QueryInterface(com::iid_of<IStringable>, &text), S_OK);

    const char16_t* path = nullptr;
    const char16_t* same = nullptr;
    ASSERT_EQ(face->get_Path(&path), S_OK);
    ASSERT_EQ(text->get_String(&same), S_OK);
    // Equal pointers prove that the object returns the link's own text, not a copy.
    EXPECT_EQ(path, link.path_.c_str());
    EXPECT_EQ(same, path);
    EXPECT_EQ(face->put_Path(nullptr), S_OK);
    EXPECT_EQ(link.path_, u"pictures/a.jpg");
    const char16_t* full = nullptr;
    EXPECT_EQ(face->get_FullPath(family().c_str(), &full), S_OK);
    EXPECT_EQ(str(full), root_.wide("family/pictures/a.jpg"));

    // update_Path stores relative to the owner's folder.
    const std::u16string file = root_.wide("family/pictures/a.jpg");
    link.clear();
    EXPECT_EQ(face->update_Path(file.c_str()), S_OK);
    EXPECT_NE(link.path_.front(), u'/');
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), file);

    // This method takes the base first and the file second, the reverse of put_RelativePath on
    // CFileLink. move_Base keeps the same order in both, the new base before the old.
    EXPECT_EQ(face->put_RelativePath(moved().c_str(), file.c_str()), S_OK);
    EXPECT_EQ(face->move_Base(family().c_str(), moved().c_str()), S_OK);
    EXPECT_EQ(str(link.get_FullPath(family().c_str())), file);
}

// update_Path needs the owner's folder to store a relative path. When it cannot get one it fails
// and keeps the old path, without falling back to the absolute one.
TEST_F(FileLinks, UpdateWithoutAFolderLeavesTheLink) {
    auto refusing = com::make_object<CFolderOwner>(family(), E_FAIL);
    struct OwnerCase {
        const char* name;
        IUnknown* owner;
    };
    const OwnerCase cases[] = {{"no owner", nullptr}, {"owner without folder", refusing.Get()}};
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFileLink link;
        link.put_Path(u"kept.jpg");
        auto object = com::make_object<CFileLinkObject>(&link, c.owner);
        EXPECT_EQ(object->update_Path(u"/other/new.jpg"), E_FAIL);
        EXPECT_EQ(link.path_, u"kept.jpg");
    }
}

TEST_F(FileLinks, LinkObjectKeepsItsOwnerAlive) {
    CFileLink link;
    auto owner = com::make_object<CFolderOwner>(family());
    IUnknown* raw = owner.Get();
    {
        auto object = com::make_object<CFileLinkObject>(&link, raw);
        // Drops the test's own reference; raw stays valid only because the object still holds one.
        owner = nullptr;
        // Release returns the remaining count, so adding and releasing one reference reads it
        // without changing it.
        raw->AddRef();
        EXPECT_EQ(raw->Release(), 1u);  // the object's reference
    }
}

TEST_F(FileLinks, ImageLinkDropsItsImageWithANewFile) {
    CImageLink link;
    EXPECT_TRUE(link.is_Empty());
    link.set_Path(u"missing.jpg");
    // The file does not exist, so there is no image, yet the link still counts as filled because
    // it has a path.
    EXPECT_EQ(link.load(family().c_str()), nullptr);
    EXPECT_FALSE(link.is_Empty());
    EXPECT_EQ(link.load_File(u"x"), E_FAIL);
    EXPECT_EQ(link.save_File(u"x"), E_FAIL);
    HGLOBAL drop = new_DropFiles({root_.wide("family/pictures/a.jpg")});
    EXPECT_TRUE(link.drop_Files(drop, family().c_str()));
    DragFinish(drop);
    // The new file may be tried.
    link.refresh_Flag();
    link.set_Path(u"");
    EXPECT_TRUE(link.is_Empty());
}

// A folder move (a save into another folder) gives every link the full path and the stored form that the
// path calls of the general library give, taking its short way wherever the paths are plain.
TEST_F(FileLinks, AFolderMoveGivesTheAnswersOfThePathCalls) {
    // Creates the target folders, among them one named like a picture file, so that a folder and a
    // linked name can look alike.
    for (const char* folder : {"family/sub", "other/deeper", "new/pictures.jpg"})
        root_.write(std::string(folder) + "/x", "");
    const auto folder = [&](const char* name) { return root_.wide(name) + u"/"; };
    // Beside, above, into the deeper folder of a sibling, below the old folder, and below it into a folder
    // named as a linked file.
    const std::pair<const char*, const char*> moves[] = {{"family", "new"},
                                                         {"family", ""},
                                                         {"family/sub", "other/deeper"},
                                                         {"", "family"},
                                                         {"new", "new/pictures.jpg"}};
    // 309 characters, too long for the short way in both directions.
    const std::u16string longName = u"pictures/" + std::u16string(300, u'n');
    const struct {
        std::u16string path;
        bool shortFull;      // whether its full path is made the short way
        bool shortRelative;  // whether the form of that full path under the new folder is
    } stored[] = {
        {u"a.jpg", true, true},           {u"pictures/a.jpg", true, true},
        {u"pictures\\b.jpg", true, true}, {u"x/y/z/c.jpg", true, true},
        {u"../up.jpg", true, true},       {u"../../../../../../../../../../x", false, true},
        {u"./dot.jpg", true, true},       {u".\\pictures\\e.jpg", true, true},
        {u"./.././f.jpg", true, true},    {u"pictures//d.jpg", false, true},
        {u"a/../b.jpg", false, true},     {u"trailing/", false, false},
        {u"C:drive.jpg", false, false},   {u"pictures.jpg", true, true},
        {longName, false, false},
    };
    // Runs the 15 stored paths through each of the five moves, 75 combinations in all.
    for (const auto& [oldName, newName] : moves) {
        const std::u16string from = folder(oldName), to = folder(newName);
        for (const auto& c : stored) {
            SCOPED_TRACE(text::to_Utf8(from + u" -> " + to + u": " + c.path));
            CFileLink link;
            link.put_Path(c.path.c_str());
            // Both answers are taken and copied before the move object exists, so they come from
            // the ordinary path calls and serve as the reference.
            const std::u16string full = str(link.get_FullPath(from.c_str()));
            const std::u16string relative = str(images::make_Relative(full.c_str(), to.c_str()));
            images::CFolderMove moving(to.c_str(), from.c_str());
            // The same two calls, repeated while the move object is alive, must give the same
            // texts as before.
            EXPECT_EQ(str(link.get_FullPath(from.c_str())), full);
            EXPECT_EQ(str(images::make_Relative(full.c_str(), to.c_str())), relative);
            // Null means that the short way declined the path. For "a/../b.jpg" it declines the
            // full path because of the inner step up, but the relative form is then made from the
            // resolved path, which is plain, so that one succeeds.
            EXPECT_EQ(moving.full_Path(from.c_str(), c.path) != nullptr, c.shortFull);
            EXPECT_EQ(moving.relative_Path(full.c_str(), to.c_str()) != nullptr, c.shortRelative);
        }
    }
}

}  // namespace

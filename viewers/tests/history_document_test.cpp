// The picture history as a ring of at most five pictures, and the document's names: generated names that
// skip existing files, the path buffer the caller reads, and what counts as a generated name.
#include <gtest/gtest.h>

#include <set>

#include "viewers/document/CLumiskDoc.h"
#include "viewers/image/CImageHistory.h"

namespace {

using namespace viewers;

ImagePtr numbered(int n) {
    auto image = std::make_unique<CImageBuffer>(1, 1);
    image->set(0, 0, std::uint32_t(n));
    return image;
}

int number_Of(const CImageBuffer* image) {
    return image ? int(image->at(0, 0)) : -1;
}

TEST(ImageHistory, PushKeepsFiveNewestFirst) {
    CImageHistory history;
    EXPECT_FALSE(history.has_Picture());
    EXPECT_FALSE(history.push(nullptr));
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(history.push(numbered(n)));
    EXPECT_EQ(history.count(), 5u);
    EXPECT_EQ(number_Of(history.current()), 6);
    // The first picture fell out; the oldest kept is the second.
    EXPECT_EQ(number_Of(history.item(4)), 2);
}

TEST(ImageHistory, UndoAndRedoTurnTheRing) {
    CImageHistory history;
    history.push(numbered(1));
    EXPECT_FALSE(history.can_Undo());
    EXPECT_EQ(history.undo(), nullptr);
    EXPECT_EQ(history.redo(), nullptr);
    history.push(numbered(2));
    history.push(numbered(3));
    EXPECT_EQ(number_Of(history.undo()), 2);
    EXPECT_EQ(number_Of(history.undo()), 1);
    // Past the oldest picture the newest comes round again.
    EXPECT_EQ(number_Of(history.undo()), 3);
    EXPECT_EQ(number_Of(history.redo()), 1);
    EXPECT_EQ(number_Of(history.redo()), 2);
    // A new picture goes in front of the current one.
    history.push(numbered(4));
    EXPECT_EQ(number_Of(history.current()), 4);
    EXPECT_EQ(number_Of(history.item(1)), 2);
    history.clear();
    EXPECT_EQ(history.current(), nullptr);
    EXPECT_FALSE(history.can_Redo());
}

TEST(ViewerDocument, GeneratedNamesFollowTheUnseededSequenceAndSkipExistingFiles) {
    std::set<std::u16string> existing;
    CLumiskDoc first([&](const std::u16string& name) { return existing.count(name) > 0; });
    first.on_NewDocument();
    const std::u16string name = first.path();
    EXPECT_EQ(name, u"img00041.jpg");
    EXPECT_TRUE(CLumiskDoc::is_GeneratedName(name));
    // A second viewer starts the same sequence: its first name is taken now, so it takes the next.
    existing.insert(name);
    CLumiskDoc second([&](const std::u16string& n) { return existing.count(n) > 0; });
    second.on_NewDocument();
    EXPECT_NE(second.path(), name);
    EXPECT_TRUE(CLumiskDoc::is_GeneratedName(second.path()));
    CLumiskDoc third([&](const std::u16string&) { return false; });
    third.on_NewDocument();
    EXPECT_EQ(third.path(), name);
}

TEST(ViewerDocument, EveryNameTakenEndsWithAGeneratedNameAnyway) {
    CLumiskDoc doc([](const std::u16string&) { return true; });
    doc.on_NewDocument();
    EXPECT_TRUE(CLumiskDoc::is_GeneratedName(doc.path()));
}

TEST(ViewerDocument, PathBufferReceivesEveryNameCutTo259) {
    char16_t buffer[CLumiskDoc::kPathBufferSize] = {};
    CLumiskDoc doc([](const std::u16string&) { return false; });
    std::u16string seen;
    doc.on_PathChanged([&](const std::u16string& path) { seen = path; });
    doc.attach_PathBuffer(buffer);
    // No path yet: the buffer gets a generated name.
    EXPECT_TRUE(CLumiskDoc::is_GeneratedName(buffer));
    doc.set_Path(u"/tmp/bild.png");
    EXPECT_EQ(std::u16string(buffer), u"/tmp/bild.png");
    EXPECT_EQ(doc.effective_Path(), u"/tmp/bild.png");
    EXPECT_EQ(seen, u"/tmp/bild.png");
    const std::u16string longPath(300, u'x');
    doc.set_Path(longPath.c_str());
    EXPECT_EQ(std::u16string(buffer), longPath.substr(0, 259));
    EXPECT_EQ(doc.effective_Path().size(), 259u);
}

TEST(ViewerDocument, GeneratedNameTable) {
    struct Case {
        const char16_t* path;
        bool generated;
    };
    const Case cases[] = {
        {u"img00042.jpg", true},
        {u"img7.jpg", true},
        {u"/home/a/img00042.jpg", false},  // a full path never begins with img
        {u"image.jpg", false},
        {u"bild.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLumiskDoc::is_GeneratedName(c.path), c.generated);
}

TEST(ViewerDocument, ModifiedFlagAndNewDocument) {
    CLumiskDoc doc([](const std::u16string&) { return false; });
    doc.set_Path(u"a.png");
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    doc.on_NewDocument();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(CLumiskDoc::is_GeneratedName(doc.path()));
}

}  // namespace

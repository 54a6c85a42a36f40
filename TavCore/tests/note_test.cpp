// Notes: stand-alone notes and note views over a record, their file stored relative to the tree's folder,
// the attachment list of that file, dropped data and copies.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/record/notes/CNote.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/ICopyTo.h"
#include "model/INote.h"
#include "model/IObjectDrop.h"
#include "model/ISelection.h"
#include "model/IText.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/testing/TempFolder.h"

namespace {

// Checks a note through its interfaces: text, the single file it can hold, copying to another note
// and taking in dropped data. The fixture gives each test a fresh tree with a file name inside a
// temporary folder, and a note made from that tree. Tests query the note for its IText, ICopyTo
// and IObjectDrop faces, act through them and read the outcome back with text_Of and count_Of. Two
// small fakes stand in for the source of a drop: one wraps a string, the other answers by
// interface.
class CText final : public com::ComObject<IStringable> {
public:
    // Keeps the pointer and not a copy, so the characters must outlive the object; the tests pass
    // string literals.
    explicit CText(const char16_t* text) : text_(text) {}
    HRESULT get_String(const char16_t** text) override {
        *text = text_;
        return S_OK;
    }

private:
    const char16_t* text_;
};

// Dropped data as the dialog library's reader offers it: an attachment of a path, a text, and an answer for
// pictures.
class CDroppedData final : public com::ComObject<ISelection> {
public:
    // A null text leaves text_ null, so get_Selected then answers E_NOINTERFACE for a text.
    CDroppedData(IAttachment* attachment, const char16_t* text, HRESULT image)
        : attachment_(attachment), text_(text ? com::make_object<CText>(text) : nullptr), image_(image) {}
    // The result is cleared first, so a refusal leaves null behind. An attachment or text that was
    // not given falls through to E_NOINTERFACE.
    HRESULT get_Selected(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IAttachment && attachment_) return attachment_.CopyTo(IID_IAttachment, out);
        if (iid == com::iid_of<IStringable> && text_) return text_.CopyTo(com::iid_of<IStringable>, out);
        // Only the code is answered here; no picture object is handed out.
        if (iid == com::iid_of<IDisplayImage>) return image_;
        return E_NOINTERFACE;
    }

private:
    ComPtr<IAttachment> attachment_;
    ComPtr<IStringable> text_;
    HRESULT image_;
};

std::u16string text_Of(INote* note) {
    const char16_t* text = nullptr;
    EXPECT_EQ(note->get_Text(&text), S_OK);
    // A null text becomes "(null)", so it cannot pass for an empty one.
    return text ? text : u"(null)";
}

LONG count_Of(INote* note) {
    ComPtr<IAttachmentList> list;
    EXPECT_EQ(note->get_Attachments(&list), S_OK);
    LONG count = 0;
    // A note without a file answers S_OK with a null list, which counts as 0.
    if (list) list->get_Count(&count);
    return count;
}

// A tree saved under a temporary folder, so its folder is known.
class Notes : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        // The file name sets the folder that stored paths are relative to, so it must be known
        // before a test adds a file.
        coretest::tree_Of(tree_.Get())->SetFileName(folder_.wide("family.ged").c_str());
        ASSERT_EQ(create_Note(tree_.Get(), &note_), S_OK);
    }
    std::u16string inside(const char16_t* name) const { return folder_.wide(name); }

    // Declared first and so destroyed last, after the note and the tree are released.
    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<INote> note_;
};

TEST_F(Notes, NewNoteIsEmptyAndTextOnly) {
    // is_Empty answers in its HRESULT, S_OK for empty and E_FAIL otherwise, while is_TextOnly
    // returns 1 or 0.
    EXPECT_EQ(note_->is_Empty(), S_OK);
    EXPECT_EQ(note_->is_TextOnly(), 1);
    ComPtr<IAttachmentList> list;
    EXPECT_EQ(note_->get_Attachments(&list), S_OK);
    EXPECT_EQ(list, nullptr);
    // Null is accepted as a text and reads back as an empty string.
    ASSERT_EQ(note_->put_Text(nullptr), S_OK);
    EXPECT_EQ(text_Of(note_.Get()), u"");

    ComPtr<IText> text;
    ASSERT_EQ(note_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    ASSERT_EQ(text->put_Text(u"Brief"), S_OK);
    EXPECT_EQ(text_Of(note_.Get()), u"Brief");
    EXPECT_EQ(note_->is_Empty(), E_FAIL);
}

TEST_F(Notes, FileIsStoredRelativeToTheTreesFolder) {
    // The view writes into this record, so the stored form of the path can be read here directly.
    // Declared before the view, it also outlives it.
    CNoteRecord record;
    ComPtr<INote> view;
    ASSERT_EQ(new_NoteObject(&record, tree_.Get(), &view), S_OK);
    ASSERT_EQ(view->add_File(inside(u"letters/brief.txt").c_str(), nullptr), S_OK);
    EXPECT_EQ(std::u16string(record.get_Path()), u"letters/brief.txt");
    EXPECT_EQ(view->is_TextOnly(), 0);
    EXPECT_EQ(view->is_Empty(), E_FAIL);

    // Outside the folder the path stays as it is.
    ASSERT_EQ(view->add_File(u"/elsewhere/brief.txt", nullptr), S_OK);
    // The second add_File has replaced the first path.
    EXPECT_EQ(std::u16string(record.get_Path()), u"/elsewhere/brief.txt");

    // No text was ever put, so without its file the note is empty again.
    ASSERT_EQ(view->remove_Attachments(), S_OK);
    EXPECT_EQ(view->is_Empty(), S_OK);
    ComPtr<IAttachmentList> list;
    EXPECT_EQ(view->get_Attachments(&list), S_OK);
    EXPECT_EQ(list, nullptr);
}

TEST_F(Notes, AttachmentListHoldsTheFile) {
    ASSERT_EQ(note_->add_File(inside(u"brief.txt").c_str(), nullptr), S_OK);
    ComPtr<IAttachmentList> list;
    ASSERT_EQ(note_->get_Attachments(&list), S_OK);
    ASSERT_TRUE(list);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IAttachment> item;
    // Items count from 1: with one file, 0 and 2 fail and 1 answers.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(2, &item), E_FAIL);
    ASSERT_EQ(list->get_Item(1, &item), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(item->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"brief.txt");

    // A copy takes text and file and drops the target's own file.
    ComPtr<INote> target;
    ASSERT_EQ(create_Note(tree_.Get(), &target), S_OK);
    // The target starts with another file, so a copy that added instead of replacing would show a
    // count of 2.
    target->add_File(u"/other/file.txt", nullptr);
    note_->put_Text(u"Brief");
    ComPtr<ICopyTo> copy;
    ASSERT_EQ(note_->QueryInterface(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(copy->copy_To(target.Get()), S_OK);
    EXPECT_EQ(text_Of(target.Get()), u"Brief");
    EXPECT_EQ(count_Of(target.Get()), 1);
    // An attachment list is no note and is refused as a target.
    EXPECT_EQ(copy->copy_To(list.Get()), E_INVALIDARG);
}

TEST_F(Notes, DroppedDataAddsTheFileBeforeTheText) {
    ComPtr<INote> source;
    ASSERT_EQ(create_Note(tree_.Get(), &source), S_OK);
    source->add_File(inside(u"bild.jpg").c_str(), nullptr);
    ComPtr<IAttachmentList> list;
    ComPtr<IAttachment> attachment;
    ASSERT_EQ(source->get_Attachments(&list), S_OK);
    ASSERT_EQ(list->get_Item(1, &attachment), S_OK);

    ComPtr<IObjectDrop> drop;
    ASSERT_EQ(note_->QueryInterface(IID_PPV_ARGS(&drop)), S_OK);
    note_->put_Text(u"alt");
    // Both are offered, but the file alone is taken: the text stays "alt" and the note is no
    // longer text only.
    auto both = com::make_object<CDroppedData>(attachment.Get(), u"neu", E_FAIL);
    BOOL changed = FALSE;
    ASSERT_EQ(drop->drop_Data(both.Get(), &changed), S_OK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text_Of(note_.Get()), u"alt");
    EXPECT_EQ(note_->is_TextOnly(), 0);

    // This one offers neither file nor text, so dropping it fails; textOnly replaces "alt" with
    // "neu".
    auto text = com::make_object<CDroppedData>(nullptr, nullptr, E_FAIL);
    auto textOnly = com::make_object<CDroppedData>(nullptr, u"neu", E_FAIL);
    ASSERT_EQ(drop->drop_Data(textOnly.Get(), &changed), S_OK);
    EXPECT_EQ(text_Of(note_.Get()), u"neu");
    EXPECT_EQ(drop->drop_Data(text.Get(), &changed), E_FAIL);

    // Without a text the data's own answer for pictures decides.
    EXPECT_EQ(drop->can_Drop(textOnly.Get()), S_OK);
    // Two different codes come back unchanged, which a fixed answer could not do.
    EXPECT_EQ(drop->can_Drop(com::make_object<CDroppedData>(nullptr, nullptr, S_FALSE).Get()), S_FALSE);
    EXPECT_EQ(drop->can_Drop(com::make_object<CDroppedData>(nullptr, nullptr, E_NOTIMPL).Get()), E_NOTIMPL);
}

}  // namespace

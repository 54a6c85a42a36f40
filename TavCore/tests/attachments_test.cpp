// Link and record attachments, the attachment lists and sources, and the collector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavCore/record/attachments/CLinkAttachment.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/tests/attachment_fixtures.h"
#include "TavCore/tests/identity_checks.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachmentList.h"
#include "model/IConfigurable.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumObjects.h"
#include "model/IIconSource.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"
#include "model/IOrderedList.h"
#include "model/IText.h"
#include "platform/com/IObjectInfo.h"
#include "platform/testing/TempFolder.h"

namespace {

using Paths = std::vector<std::u16string>;

// A null title picks create_Link, anything else create_TitledLink; the path may be null as well. A
// failing factory is only reported, so the caller may get an empty pointer back.
ComPtr<IAttachment> new_Link(const char16_t* path, const char16_t* title = nullptr) {
    ComPtr<IAttachment> made;
    EXPECT_EQ(title ? create_TitledLink(path, title, &made) : create_Link(path, &made), S_OK);
    return made;
}

using coretest::path_Of;

// Asks the object itself for IStringable, so it takes anything that has a label. A null text
// becomes "(null)", since a string cannot be built from a null pointer, and the result is a copy
// that no longer depends on the object.
std::u16string label_Of(IUnknown* object) {
    ComPtr<IStringable> face;
    const char16_t* text = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    EXPECT_EQ(face->get_String(&text), S_OK);
    return text ? text : u"(null)";
}

// A source may answer S_OK and still hand out no list. That case comes back as an empty pointer,
// which the callers must tell apart from a list without entries.
ComPtr<IAttachmentList> list_Of(IAttachments* source) {
    ComPtr<IUnknown> list;
    EXPECT_EQ(source->get_Attachments(&list), S_OK);
    ComPtr<IAttachmentList> attachments;
    if (list) {
        EXPECT_EQ(list.As(&attachments), S_OK);
    }
    return attachments;
}

// The paths by get_Item and, separately, by the enumerator; the two must agree.
Paths paths_Of(IAttachmentList* list) {
    Paths byItem;
    LONG count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    // Positions run from 1 to count inclusive.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        EXPECT_EQ(list->get_Item(i, &item), S_OK);
        byItem.push_back(item ? path_Of(item.Get()) : u"(null)");
    }
    Paths byEnum;
    ComPtr<IEnumAttachments> walk;
    EXPECT_EQ(list->get_Enum(&walk), S_OK);
    // Batches of three exercise both ways of ending. Five entries come as three with S_OK and then
    // two with S_FALSE; exactly three come with S_OK, and a further call fetches none and answers
    // S_FALSE.
    IAttachment* batch[3] = {};
    ULONG fetched = 0;
    HRESULT hr = S_OK;
    do {
        hr = walk->Next(3, batch, &fetched);
        for (ULONG i = 0; i < fetched; ++i) {
            byEnum.push_back(path_Of(batch[i]));
            // Next hands out one reference for each entry, and the raw array does not give them
            // back by itself.
            batch[i]->Release();
        }
    } while (hr == S_OK);
    // The loop stops at anything but S_OK, so this check separates the regular end from an error.
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(byItem, byEnum);
    return byItem;
}

// "(no list)" keeps a source that hands out no list distinct from one whose list is empty, which
// gives Paths{}.
Paths paths_Of(IAttachments* source) {
    ComPtr<IAttachmentList> list = list_Of(source);
    return list ? paths_Of(list.Get()) : Paths{u"(no list)"};
}

// Each link is a temporary that the test lets go at the end of its statement, so the set has to
// hold its own reference. The returned pointer likewise keeps the set alive once the local one is
// gone.
ComPtr<IAttachments> set_Of(std::initializer_list<const char16_t*> paths) {
    auto set = com::make_object<CAttachmentSet>();
    for (const char16_t* path : paths)
        EXPECT_EQ(set->add(new_Link(path).Get()), S_OK);
    return ComPtr<IAttachments>(set.Get());
}

}  // namespace

TEST(LinkAttachments, TitledAndPlainLinksKeepTheirPathAndLabel) {
    struct Case {
        const char16_t* title;
        const char16_t* label;
        // put_Text changes the title of a titled link, the path of a plain one.
        const char16_t* pathAfterPut;
        const char16_t* labelAfterPut;
    };
    // A plain link has no title and shows its path as its label, so put_Text(u"Stone") changes
    // path and label together. The titled link goes from "Grave" to "Stone" while its path stays
    // pictures\a.jpg.
    const Case cases[] = {
        {u"Grave", u"Grave", u"pictures\\a.jpg", u"Stone"},
        {nullptr, u"pictures\\a.jpg", u"Stone", u"Stone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? "titled" : "plain");
        ComPtr<IAttachment> attachment = new_Link(u"pictures\\a.jpg", c.title);
        EXPECT_EQ(label_Of(attachment.Get()), c.label);
        const char16_t* full = nullptr;
        // The base folder is not joined on: a link answers its path as it was given, both here and
        // from get_File.
        ASSERT_EQ(attachment->get_FullPath(u"C:\\Family\\", &full), S_OK);
        EXPECT_EQ(std::u16string(full), u"pictures\\a.jpg");
        const char16_t* file = nullptr;
        ASSERT_EQ(attachment->get_File(&file), S_OK);
        EXPECT_EQ(std::u16string(file), u"pictures\\a.jpg");
        // Links refuse the calls that would rewrite their path against a folder; put_Path below is
        // the one that changes it.
        EXPECT_EQ(attachment->update_Path(u"x"), E_NOTIMPL);
        EXPECT_EQ(attachment->put_RelativePath(u"/", u"x"), E_NOTIMPL);
        EXPECT_EQ(attachment->move_Base(u"/a/", u"/b/"), E_NOTIMPL);

        ComPtr<IText> text;
        ASSERT_EQ(attachment.As(&text), S_OK);
        ASSERT_EQ(text->put_Text(u"Stone"), S_OK);
        EXPECT_EQ(path_Of(attachment.Get()), c.pathAfterPut);
        EXPECT_EQ(label_Of(attachment.Get()), c.labelAfterPut);
        // A null path is accepted and reads back as an empty text.
        ASSERT_EQ(attachment->put_Path(nullptr), S_OK);
        EXPECT_EQ(path_Of(attachment.Get()), u"");
    }
}

TEST(LinkAttachments, AnswerTheirFacesAsOneObject) {
    ComPtr<IAttachment> attachment = new_Link(nullptr, nullptr);
    EXPECT_EQ(path_Of(attachment.Get()), u"");
    ComPtr<IFileLink> fileLink;
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(attachment.As(&fileLink), S_OK);
    ASSERT_EQ(attachment.As(&unknown), S_OK);
    // Both comparisons are of addresses: the queried IFileLink and IUnknown must be the very
    // pointers that the attachment converts to, not faces on some second object.
    EXPECT_EQ(static_cast<IFileLink*>(attachment.Get()), fileLink.Get());
    EXPECT_EQ(static_cast<IUnknown*>(attachment.Get()), unknown.Get());
    ComPtr<IOrderedList> other;
    // COM asks a refused query to leave the out pointer null, so the error code alone is not
    // enough.
    EXPECT_EQ(attachment->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(LinkAttachments, FileExistsAnswersLikeEveryAttachment) {
    tavtest::TempFolder folder;
    const std::u16string present = folder.wide("a.jpg");
    folder.write("a.jpg", "x");
    // Callers test for S_OK: a missing file must not read as found.
    EXPECT_EQ(new_Link(present.c_str(), u"A")->file_Exists(), S_OK);
    // The string made by wide lives until the end of the whole statement, so its characters are
    // still there while the link is created. A path to no file and an empty path give the same
    // answer.
    EXPECT_EQ(new_Link(folder.wide("missing.jpg").c_str(), u"B")->file_Exists(), E_FAIL);
    EXPECT_EQ(new_Link(u"")->file_Exists(), E_FAIL);
}

class RecordAttachments : public ::testing::Test {
protected:
    // The tree gets its file name before anything is resolved, because the folder of family.ged is
    // the base for the record's relative path. The assertions leave at once on failure, so a
    // missing tree is not used.
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        coretest::tree_Of(tree_.Get())->SetFileName(folder_.wide("family.ged").c_str());
        record_.put_Path(u"letters/brief.txt");
        ASSERT_EQ(create_RecordAttachment(&record_, tree_.Get(), nullptr, &attachment_), S_OK);
    }
    // The hook belongs to the one shared module and may refer to locals of a test that has ended.
    // Clearing it here also covers tests that leave early through a failed assertion.
    void TearDown() override { core::CCoreModule::get().set_ConfigureHook(nullptr); }

    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> tree_;
    // The attachment works on this record in place rather than on a copy. Members are destroyed in
    // reverse order, so attachment_ must stay declared after it to let go first.
    CNoteRecord record_;
    ComPtr<IAttachment> attachment_;
};

TEST_F(RecordAttachments, FileIsResolvedAgainstTheTreesFolder) {
    const char16_t* file = nullptr;
    ASSERT_EQ(attachment_->get_File(&file), S_OK);
    EXPECT_EQ(std::u16string(file), folder_.wide("letters/brief.txt"));
    EXPECT_EQ(path_Of(attachment_.Get()), u"letters/brief.txt");
    // Existence is looked up at each call: the same attachment answers E_FAIL before the file is
    // written and S_OK after it.
    EXPECT_EQ(attachment_->file_Exists(), E_FAIL);
    folder_.write("letters/brief.txt", "Lieber");
    EXPECT_EQ(attachment_->file_Exists(), S_OK);

    // The record is worked on in place.
    ASSERT_EQ(attachment_->put_Path(u"other.txt"), S_OK);
    EXPECT_EQ(std::u16string(record_.get_Path()), u"other.txt");
    // update_Path is given a full path, but what lands in the record must not contain the
    // temporary folder's location. The file_Exists call further down shows that the stored form
    // still leads to sub/third.txt in the tree's folder.
    ASSERT_EQ(attachment_->update_Path(folder_.wide("sub/third.txt").c_str()), S_OK);
    EXPECT_EQ(std::u16string(record_.get_Path()).find(u"/tmp"), std::u16string::npos);
    folder_.write("sub/third.txt", "x");
    EXPECT_EQ(attachment_->file_Exists(), S_OK);
}

// The attachment face is added to the file-link object's; the information, icon and configure faces are
// tear-offs. All lead back to one object.
TEST_F(RecordAttachments, EveryFaceLeadsBackToTheAttachment) {
    coretest::expect_OneIdentity(attachment_.Get(), {{"IAttachment", com::iid_of<IAttachment>},
                                                     {"IFileLink", com::iid_of<IFileLink>},
                                                     {"IStringable", com::iid_of<IStringable>},
                                                     {"IObjectInfo", com::iid_of<IObjectInfo>},
                                                     {"IIconSource", com::iid_of<IIconSource>},
                                                     {"IConfigurable", com::iid_of<IConfigurable>}});
    ComPtr<IUnknown> identity;
    ASSERT_EQ(attachment_.As(&identity), S_OK);
    // The two references are attachment_ and identity. A tear-off that stayed alive after the
    // queries above, or that failed to give back its hold on the attachment, would show up as a
    // higher count.
    EXPECT_EQ(coretest::references(identity.Get()), 2u);
}

TEST_F(RecordAttachments, InformationIconAndConfigureFaces) {
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(attachment_.As(&info), S_OK);
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Datei");
    EXPECT_EQ(std::u16string(text), u"letters/brief.txt");
    ComPtr<IUnknown> properties;
    // Having no properties is a success with a null result, so callers have to check the pointer
    // as well as the code.
    EXPECT_EQ(info->get_Properties(&properties), S_OK);
    EXPECT_EQ(properties, nullptr);

    // The icon number is computed once: a later path change keeps it.
    ComPtr<IIconSource> icon;
    ASSERT_EQ(attachment_.As(&icon), S_OK);
    // Starting at -1 makes an answer that was never written fail the range check.
    LONG first = -1;
    ASSERT_EQ(icon->get_IconId(&first), S_OK);
    EXPECT_GE(first, 0);
    attachment_->put_Path(u"elsewhere.txt");
    LONG second = -1;
    ASSERT_EQ(icon->get_IconId(&second), S_OK);
    EXPECT_EQ(second, first);

    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(attachment_.As(&configurable), S_OK);
    EXPECT_FALSE(configurable->load_Settings(nullptr));
    IUnknown* shown = nullptr;
    // The object is noted only if it is announced as an IAttachment, so the comparison below
    // checks kind and identity together. The hook writes to a local by reference and must be
    // replaced or cleared before the test ends.
    core::CCoreModule::get().set_ConfigureHook([&](REFIID kindId, IUnknown* object) {
        shown = kindId == IID_IAttachment ? object : nullptr;
        return S_OK;
    });
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(shown, static_cast<IUnknown*>(attachment_.Get()));
    // Configure reports the hook's HRESULT as a plain truth value: S_OK gave true, E_FAIL gives
    // false.
    core::CCoreModule::get().set_ConfigureHook([](REFIID, IUnknown*) { return E_FAIL; });
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
}

TEST_F(RecordAttachments, NoteAttachmentOutlivesItsNote) {
    // A stand-alone note keeps its record itself: its attachment must keep the note.
    ComPtr<INote> note;
    ASSERT_EQ(create_Note(tree_.Get(), &note), S_OK);
    ComPtr<IAttachment> attachment;
    ASSERT_EQ(note->add_File(folder_.wide("brief.txt").c_str(), &attachment), S_OK);
    // This gives up the only reference the test holds to the note, so get_File below depends on
    // what the attachment itself keeps alive.
    note.Reset();
    const char16_t* file = nullptr;
    ASSERT_EQ(attachment->get_File(&file), S_OK);
    EXPECT_EQ(std::u16string(file), folder_.wide("brief.txt"));
}

TEST(AttachmentLists, PositionsCountFromOneAndEnumeratorsStopAtTheEnd) {
    ComPtr<IAttachments> set = set_Of({u"a", u"b", u"c"});
    ComPtr<IAttachmentList> list = list_Of(set.Get());
    ASSERT_TRUE(list);
    ComPtr<IAttachment> item;
    // With three entries the valid positions are 1 to 3; 0 and 4 are the nearest ones outside.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(4, &item), E_FAIL);
    ASSERT_EQ(list->get_Item(1, &item), S_OK);
    EXPECT_EQ(path_Of(item.Get()), u"a");

    ComPtr<IObjectList> generic;
    ASSERT_EQ(list.As(&generic), S_OK);
    ComPtr<IEnumAttachments> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    // After skipping a and b the walk stands before c. The clone takes over that position and then
    // moves on its own.
    EXPECT_EQ(walk->Skip(2), S_OK);
    ComPtr<IEnumAttachments> copy;
    ASSERT_EQ(walk->Clone(&copy), S_OK);
    IAttachment* two[2] = {};
    ULONG fetched = 9;
    // Two are asked for and one is left, so the answer is S_FALSE with a count of 1. The count
    // starts at 9 to show that it is really written.
    EXPECT_EQ(copy->Next(2, two, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(path_Of(two[0]), u"c");
    two[0]->Release();
    // The original still stands before c, whatever its clone has fetched; skipping more than is
    // left answers S_FALSE, and Reset goes back to a.
    EXPECT_EQ(walk->Skip(5), S_FALSE);
    EXPECT_EQ(walk->Reset(), S_OK);
    // The count may be left out when a single entry is asked for, as usual for COM enumerators.
    EXPECT_EQ(walk->Next(1, two, nullptr), S_OK);
    EXPECT_EQ(path_Of(two[0]), u"a");
    two[0]->Release();
}

TEST(AttachmentLists, SetListSeesLaterAdditionsAndIgnoresOtherObjects) {
    auto set = com::make_object<CAttachmentSet>();
    ComPtr<IAttachmentList> list = list_Of(set.Get());
    set->add(new_Link(u"a").Get());
    set->add(new_Link(u"a").Get());
    // Another set is no attachment and is passed over with S_FALSE, as null is. That is a success
    // code, so SUCCEEDED does not tell whether something was added.
    EXPECT_EQ(set->add(com::make_object<CAttachmentSet>().Get()), S_FALSE);
    EXPECT_EQ(set->add(nullptr), S_FALSE);
    // The list was fetched while the set was empty, yet it shows both entries. Equal paths are not
    // merged.
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"a", u"a"}));
    // Copying takes over the entries but not the connection: b, added to the original afterwards,
    // does not appear in the copy.
    auto copy = com::make_object<CAttachmentSet>(*set);
    set->add(new_Link(u"b").Get());
    EXPECT_EQ(paths_Of(copy.Get()), (Paths{u"a", u"a"}));
}

TEST(AttachmentLists, JoinedSourcesShowTheFirstThenTheSecond) {
    ComPtr<IAttachments> joined;
    // Both sets are temporaries, so the joined source must hold them itself. Positions continue
    // across the seam: with two entries in the first set, position 3 is c, the first of the
    // second.
    ASSERT_EQ(create_JoinedAttachments(&joined, set_Of({u"a", u"b"}).Get(), set_Of({u"c", u"d", u"e"}).Get()),
              S_OK);
    EXPECT_EQ(paths_Of(joined.Get()), (Paths{u"a", u"b", u"c", u"d", u"e"}));
    ComPtr<IAttachments> half;
    // A null source counts as one without entries.
    ASSERT_EQ(create_JoinedAttachments(&half, nullptr, set_Of({u"x"}).Get()), S_OK);
    EXPECT_EQ(paths_Of(half.Get()), Paths{u"x"});
}

TEST(AttachmentLists, PathListMakesNewLinksAndReordersIgnoringCase) {
    ComPtr<IAttachments> source;
    ASSERT_EQ(create_PathAttachments(&source, Paths{u"a.jpg", u"B.jpg", u"c.jpg", u"b.JPG"}, u"/tmp/"), S_OK);
    ComPtr<IAttachmentList> list = list_Of(source.Get());
    ComPtr<IAttachment> first;
    ComPtr<IAttachment> again;
    // Each get_Item makes a new link, so the pointers differ while the path is the same. For that
    // reason the ordering calls below recognise an item by its path and not by its address.
    ASSERT_EQ(list->get_Item(1, &first), S_OK);
    ASSERT_EQ(list->get_Item(1, &again), S_OK);
    EXPECT_NE(first.Get(), again.Get());
    EXPECT_EQ(path_Of(again.Get()), u"a.jpg");
    EXPECT_EQ(label_Of(first.Get()), u"IID_IUriResolver");

    ComPtr<IOrderedList> order;
    ASSERT_EQ(source.As(&order), S_OK);
    EXPECT_EQ(order->move_Up(first.Get()), E_FAIL);
    // B.JPG matches B.jpg without regard to case, and the first match is taken: B.jpg changes
    // places with c.jpg, while b.JPG stays last. The list fetched earlier shows the new order.
    EXPECT_EQ(order->move_Down(new_Link(u"B.JPG").Get()), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"a.jpg", u"c.jpg", u"B.jpg", u"b.JPG"}));
    // The first argument is the place and the second the item to move: c.jpg goes in front of
    // a.jpg.
    EXPECT_EQ(order->move_Before(new_Link(u"a.jpg").Get(), new_Link(u"C.JPG").Get()), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"c.jpg", u"a.jpg", u"B.jpg", u"b.JPG"}));
    // A place behind the item leaves the order.
    EXPECT_EQ(order->move_Before(new_Link(u"B.jpg").Get(), new_Link(u"a.jpg").Get()), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"c.jpg", u"a.jpg", u"B.jpg", u"b.JPG"}));
    EXPECT_EQ(order->move_Before(nullptr, new_Link(u"x").Get()), E_FAIL);
    EXPECT_EQ(order->move_Up(nullptr), E_FAIL);

    // Removal takes out each path that matches without regard to case, so B.jpg and b.JPG both go
    // in one call. A second removal of the same name further down finds nothing and fails.
    EXPECT_EQ(order->remove_Item(new_Link(u"b.jpg").Get()), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"c.jpg", u"a.jpg"}));
    // Only c.jpg and a.jpg are left, so a.jpg is last and cannot move down.
    EXPECT_EQ(order->move_Down(new_Link(u"A.jpg").Get()), E_FAIL);
    EXPECT_EQ(order->remove_Item(new_Link(u"b.jpg").Get()), E_FAIL);
    // An item of the list itself removes its own path.
    ComPtr<IAttachment> own;
    ASSERT_EQ(list->get_Item(2, &own), S_OK);
    EXPECT_EQ(order->remove_Item(own.Get()), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), Paths{u"c.jpg"});
}

TEST(AttachmentLists, RelinkedSourceReissuesPathsAsLinks) {
    ComPtr<IAttachments> source = set_Of({u"x/a.jpg", u"y/b.jpg"});
    ComPtr<IAttachments> relinked;
    ASSERT_EQ(create_RelinkedAttachments(&relinked, source.Get(), u"/tmp/"), S_OK);
    ComPtr<IAttachmentList> list = list_Of(relinked.Get());
    EXPECT_EQ(paths_Of(list.Get()), (Paths{u"x/a.jpg", u"y/b.jpg"}));
    ComPtr<IAttachment> item;
    ASSERT_EQ(list->get_Item(2, &item), S_OK);
    EXPECT_EQ(label_Of(item.Get()), u"IID_IUriResolver");

    ComPtr<IAttachments> empty;
    // A null source still gives a list, an empty one, and not the "(no list)" case of paths_Of.
    ASSERT_EQ(create_RelinkedAttachments(&empty, nullptr, u"/tmp/"), S_OK);
    EXPECT_EQ(paths_Of(empty.Get()), Paths{});
}

namespace {

// An information object whose properties are the given objects (itself among them, for a cycle).
class CInfoNode final : public com::ComObject<IObjectInfo> {
public:
    std::vector<ComPtr<IUnknown>> properties_;
    // The node adds itself only while answering get_Properties. Stored in properties_, a reference
    // to itself would keep its count from ever reaching zero.
    bool self_ = false;
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return S_OK; }
    HRESULT get_Properties(IUnknown** out) override {
        // The answer is built from a copy of the entries. The holder owns that copy and is passed
        // along with the collection, so later changes to properties_ do not reach a collection
        // already handed out.
        std::vector<ComPtr<IUnknown>> items = properties_;
        if (self_) items.emplace_back(static_cast<IObjectInfo*>(this));
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        return core::make_Collection(reinterpret_cast<IObjectCollection**>(out), holder.Get(),
                                     core::HeldItems<IUnknown>{holder.Get()});
    }
};

}  // namespace

TEST(AttachmentCollector, SourcesComeFirstThenSingleAttachments) {
    ComPtr<CAttachmentCollector> collector;
    ASSERT_EQ(create_AttachmentCollector(&collector), S_OK);
    ComPtr<IAttachment> single = new_Link(u"single");
    EXPECT_EQ(collector->add(single.Get()), S_OK);
    EXPECT_EQ(collector->add(set_Of({u"p1", u"p2"}).Get()), S_OK);
    EXPECT_EQ(collector->add(single.Get()), S_OK);
    // The set comes first although a single link was added before it. The link that was added
    // twice is listed twice.
    EXPECT_EQ(paths_Of(collector.Get()), (Paths{u"p1", u"p2", u"single", u"single"}));

    // Objects that hold no files leave the collector as it was.
    EXPECT_EQ(collector->add(nullptr), E_FAIL);
    // Unlike CAttachmentSet::add, which answers S_FALSE, the collector refuses such an object with
    // a failure code.
    EXPECT_EQ(collector->add(com::make_object<core::CStringItem>(u"text").Get()), E_FAIL);
    EXPECT_EQ(paths_Of(collector.Get()), (Paths{u"p1", u"p2", u"single", u"single"}));
}

TEST(AttachmentCollector, ListHandedOutIsASnapshot) {
    ComPtr<CAttachmentCollector> collector;
    ASSERT_EQ(create_AttachmentCollector(&collector), S_OK);
    collector->add(new_Link(u"a").Get());
    // In contrast to the list of a CAttachmentSet, this one does not follow later additions: it
    // keeps showing a alone, while a list fetched afterwards has a and b.
    ComPtr<IAttachmentList> before = list_Of(collector.Get());
    collector->add(new_Link(u"b").Get());
    EXPECT_EQ(paths_Of(before.Get()), Paths{u"a"});
    EXPECT_EQ(paths_Of(collector.Get()), (Paths{u"a", u"b"}));
}

TEST(AttachmentCollector, InformationLeadsFurtherAndCyclesEnd) {
    auto inner = com::make_object<CInfoNode>();
    inner->properties_ = {new_Link(u"deep"), set_Of({u"set"})};
    // From here on inner lists itself among its properties, so a collector that did not recognise
    // a node it had already entered would never finish.
    inner->self_ = true;
    auto outer = com::make_object<CInfoNode>();
    outer->properties_ = {new_Link(u"top"), ComPtr<IUnknown>(static_cast<IObjectInfo*>(inner.Get())),
                          com::make_object<core::CStringItem>(u"plain")};
    ComPtr<CAttachmentCollector> collector;
    ASSERT_EQ(create_AttachmentCollector(&collector), S_OK);
    // The plain string item holds no files, but that does not turn the whole call into a failure.
    EXPECT_EQ(collector->add(static_cast<IObjectInfo*>(outer.Get())), S_OK);
    // The set found inside inner comes before the single links, although top was met earlier. The
    // single links keep the order of the walk: top from outer, then deep from inner.
    EXPECT_EQ(paths_Of(collector.Get()), (Paths{u"set", u"top", u"deep"}));
    inner->properties_.clear();
}

TEST(AttachmentCollector, ConfigureOpensTheAttachmentsEditor) {
    ComPtr<CAttachmentCollector> collector;
    ASSERT_EQ(create_AttachmentCollector(&collector), S_OK);
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(collector->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
    bool asked = false;
    // The collector asks for the editor of IID_IAttachments, where a single record attachment
    // announces IID_IAttachment. Only non-fatal checks follow, so the line that clears the hook is
    // always reached; there is no fixture here to do it, and the hook refers to a local.
    core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown*) {
        asked = kind == IID_IAttachments;
        return S_OK;
    });
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    EXPECT_TRUE(asked);
    core::CCoreModule::get().set_ConfigureHook(nullptr);
    EXPECT_FALSE(configurable->save_Settings(nullptr));
}

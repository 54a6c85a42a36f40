// The attachment lists of persons, families, events, person lists and the tree, the tree walk, and the
// tree's export entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/tests/attachment_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/ExportKind.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachmentList.h"
#include "model/IEditCommands.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IExportPersons.h"
#include "model/IFamily.h"
#include "model/IFilterFactory.h"
#include "model/IIconSource.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IObjectFactory.h"
#include "model/IObjectSequence.h"
#include "model/ITreeClass.h"
#include "platform/com/IObjectInfo.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using Paths = std::vector<std::u16string>;

// Asks the object for its attachment source, then for the list, and reads every path in list
// order. A missing source or list comes back as a single bracketed text instead of an empty
// vector, so an object that cannot gather is never mistaken for one that has nothing to give.
Paths paths_Of(IUnknown* object) {
    ComPtr<IAttachments> source;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    if (!source) return {u"(no source)"};
    ComPtr<IUnknown> made;
    EXPECT_EQ(source->get_Attachments(&made), S_OK);
    ComPtr<IAttachmentList> list;
    // The list arrives as a plain IUnknown, so its list interface has to be queried before items
    // can be read.
    if (!made || FAILED(made.As(&list))) return {u"(no list)"};
    Paths paths;
    LONG count = 0;
    list->get_Count(&count);
    // Items are numbered from 1: with a count of 2 the loop reads items 1 and 2. An item or path
    // that fails is left out, which shows up as a shorter vector in the comparison.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* path = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Path(&path))) paths.emplace_back(path);
    }
    return paths;
}

// The file names without their folders: stored forms of files in the tree's folder vary in their prefix.
Paths names(Paths paths) {
    // For "/files/a.jpg" the last separator is at 6, so the name starts at 7. Without a separator
    // find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    for (std::u16string& path : paths)
        path = path.substr(path.find_last_of(u"/\\") + 1);
    return paths;
}

using coretest::path_Of;

// Returns void because the ASSERT macros leave the function with a bare return. A failure ends
// only this helper: the calling test is marked as failed but runs on.
void attach(INote* note, const char16_t* file) {
    ASSERT_TRUE(note);
    ASSERT_EQ(note->add_File(file, nullptr), S_OK);
}

// Uses EXPECT since the function returns a value. The fixture adds no events to its persons, yet
// the lookup by tag is expected to succeed for them, so tests can hang files at an event without
// making it first.
ComPtr<IEvent> event_Of(IPerson* person, const char16_t* tag) {
    ComPtr<IEventList> events;
    ComPtr<IEvent> event;
    EXPECT_EQ(person->get_Events(&events), S_OK);
    EXPECT_EQ(events->get_EventByTag(tag, &event), S_OK);
    return event;
}

// The family hands out its event as IUnknown, so it is queried for IEvent here. The result stays
// null when nothing was made, and note_Of calls through the pointer at once, so a tag passed on to
// it must yield an event.
ComPtr<IEvent> event_Of(IFamily* family, const char16_t* tag) {
    ComPtr<IUnknown> made;
    ComPtr<IEvent> event;
    EXPECT_EQ(family->get_Event(tag, &made), S_OK);
    if (made) made.As(&event);
    return event;
}

// The event must not be null. Tests attach files to the note received here and later find them
// through the event's owner, so this is the event's own note and not a detached one.
ComPtr<INote> note_Of(IEvent* event) {
    ComPtr<INote> note;
    EXPECT_EQ(event->get_Note(&note), S_OK);
    return note;
}

// Two partners with a family; files hang at the notes of the persons, their events and the family.
class Gathering : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use the tree and the
    // family without checking them again. The wife is made before the husband, and the expected
    // lists for the whole tree follow that order.
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        tree_Object()->SetFileName(folder_.wide("family.ged").c_str());
        wife_ = tree_Object()->new_Person(1, 2);
        husband_ = tree_Object()->new_Person(2, 1);
        family_ = tree_Object()->new_Family(wife_, husband_);
        ASSERT_TRUE(family_);
    }
    core::CFamilyTree* tree_Object() { return coretest::tree_Of(tree_.Get()); }
    IFamily* family() { return static_cast<IFamily*>(family_); }
    // Spreads five files over the five places the gathering tests look at: the husband's note and
    // birth, the wife's death, the marriage and the family's note. The husband's note is filled
    // first although its file is expected last, so the tests show an order given by the structure
    // and not by the time of attaching. Nothing is created on disk at these paths.
    void attach_Files() {
        ComPtr<INote> note;
        ASSERT_EQ(husband_->get_Note(&note), S_OK);
        attach(note.Get(), u"/files/husband.txt");
        attach(note_Of(event_Of(husband_, u"BIRT").Get()).Get(), u"/files/husband-birth.jpg");
        attach(note_Of(event_Of(wife_, u"DEAT").Get()).Get(), u"/files/wife-death.jpg");
        attach(note_Of(event_Of(family(), u"MARR").Get()).Get(), u"/files/marriage.jpg");
        ASSERT_EQ(family_->get_Note(&note), S_OK);
        attach(note.Get(), u"/files/family.txt");
    }

    // Members are destroyed in reverse order, so the folder outlives the fixture's reference to
    // the tree, whose file name points into it.
    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> tree_;
    // These three are plain pointers to objects made by the tree. The fixture never releases them,
    // so they may be used only while tree_ is held.
    core::CPerson* wife_ = nullptr;
    core::CPerson* husband_ = nullptr;
    core::CFamily* family_ = nullptr;
};

// The husband is gathered directly and again through the tree, the wife only by way of the tree.
// The find_Extra checks must therefore stay after the gathering calls, or they would prove nothing
// about them.
TEST_F(Gathering, EmptyObjectsGatherEmptyLists) {
    EXPECT_EQ(paths_Of(family()), Paths{});
    EXPECT_EQ(paths_Of(husband_->person_Face()), Paths{});
    EXPECT_EQ(paths_Of(tree_.Get()), Paths{});
    // Persons without pictures, events, note or sources are gathered without making their rarely used
    // parts: a save of a large tree into another folder would make them for every person.
    EXPECT_EQ(wife_->find_Extra(), nullptr);
    EXPECT_EQ(husband_->find_Extra(), nullptr);
}

TEST_F(Gathering, ObjectsGatherWhatHangsBelowThemInOrder) {
    attach_Files();
    // The family's events, then its note.
    EXPECT_EQ(paths_Of(family()), (Paths{u"/files/marriage.jpg", u"/files/family.txt"}));
    // The partner families, then the events, then the note.
    EXPECT_EQ(paths_Of(husband_->person_Face()), (Paths{u"/files/marriage.jpg", u"/files/family.txt",
                                                        u"/files/husband-birth.jpg", u"/files/husband.txt"}));
    // A person without images or files of its own still gives its families' files.
    EXPECT_EQ(paths_Of(wife_->person_Face()),
              (Paths{u"/files/marriage.jpg", u"/files/family.txt", u"/files/wife-death.jpg"}));
    // An event gives only what hangs at itself: neither the husband's note nor the files of his
    // family appear.
    EXPECT_EQ(paths_Of(event_Of(husband_, u"BIRT").Get()), Paths{u"/files/husband-birth.jpg"});
    // The tree: every person in the order of the person collection.
    EXPECT_EQ(
        paths_Of(tree_.Get()),
        (Paths{u"/files/marriage.jpg", u"/files/family.txt", u"/files/wife-death.jpg", u"/files/marriage.jpg",
               u"/files/family.txt", u"/files/husband-birth.jpg", u"/files/husband.txt"}));
}

// Partners with nothing of their own give what their family's events or note hold.
TEST_F(Gathering, PartnersWithNothingOfTheirOwnGiveTheirFamilysFiles) {
    // The note of the family is left empty at first, so the wife's list shows that a family event
    // alone is enough. The second half adds the family's note and asks the other partner, whose
    // list must hold both files.
    attach(note_Of(event_Of(family(), u"MARR").Get()).Get(), u"/files/marriage.jpg");
    EXPECT_EQ(paths_Of(wife_->person_Face()), Paths{u"/files/marriage.jpg"});
    ComPtr<INote> note;
    ASSERT_EQ(family_->get_Note(&note), S_OK);
    attach(note.Get(), u"/files/family.txt");
    EXPECT_EQ(paths_Of(husband_->person_Face()), (Paths{u"/files/marriage.jpg", u"/files/family.txt"}));
}

TEST_F(Gathering, TreeWalkVisitsPersonsThenFamilyEvents) {
    attach_Files();
    // The object factory's attachments: the walk takes event notes only, persons first.
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tree_.As(&factory), S_OK);
    ComPtr<IUnknown> set;
    // Of the five attached files three remain: husband.txt and family.txt hang at notes of a
    // person and a family, not of an event. The marriage file comes once, after the persons, while
    // the tree's own list gives it once for each partner.
    ASSERT_EQ(factory->create_Object(IID_IAttachments, &set), S_OK);
    EXPECT_EQ(paths_Of(set.Get()),
              (Paths{u"/files/wife-death.jpg", u"/files/husband-birth.jpg", u"/files/marriage.jpg"}));
}

// The two ways of gathering differ in order for the same three pictures: the tree walk puts the
// event's picture before the person's own, the person's list puts it after them. In both, p2
// precedes p1 although it was added later, because the image list gives its newest entry first.
TEST_F(Gathering, PicturesOfEventsComeBeforeThePersonsOwn) {
    ComPtr<IImageManager> own;
    ASSERT_EQ(husband_->get_Images(&own), S_OK);
    ASSERT_EQ(own->add_Image(folder_.wide("p1.jpg").c_str(), nullptr), S_OK);
    ASSERT_EQ(own->add_Image(folder_.wide("p2.jpg").c_str(), nullptr), S_OK);
    ComPtr<IImageManager> birth;
    ASSERT_EQ(event_Of(husband_, u"BIRT")->get_Images(&birth), S_OK);
    ASSERT_EQ(birth->add_Image(folder_.wide("e.jpg").c_str(), nullptr), S_OK);

    ComPtr<IAttachments> walked;
    ASSERT_EQ(create_AttachmentSet(&walked, tree_.Get()), S_OK);
    EXPECT_EQ(names(paths_Of(walked.Get())), (Paths{u"e.jpg", u"p2.jpg", u"p1.jpg"}));
    // A person's own list: the image list first, then what its events hold.
    EXPECT_EQ(names(paths_Of(husband_->person_Face())), (Paths{u"p2.jpg", u"p1.jpg", u"e.jpg"}));
}

// A real family file: every picture its persons and events link is gathered once, and John F. Kennedy's
// death document (a picture of his death event) comes before his own photo.
TEST(GatheringFromAFile, TheTreeWalkOverKennedyGathersItsPicturesInVisitOrder) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    const std::u16string path = text::widen(std::string(TAV_TESTDATA "/gedcom/kennedy.ged"));
    ASSERT_EQ(core::read_GedcomFile(*coretest::tree_Of(tree.Get()), path.c_str(), nullptr), S_OK);
    ComPtr<IAttachments> walked;
    ASSERT_EQ(create_AttachmentSet(&walked, tree.Get()), S_OK);
    const Paths gathered = names(paths_Of(walked.Get()));
    // Gives the index of a name, or the size of the list when the name is absent. An absent name
    // would thus count as the last one.
    auto position = [&](std::u16string_view name) {
        return std::find(gathered.begin(), gathered.end(), name) - gathered.begin();
    };
    // Each name must occur exactly once. This also backs the order check below, which would pass
    // with the second picture missing, since its position would then be the size of the list.
    for (const char16_t* name : {u"Joseph_Patrick_Kennedy.jpg", u"Rose-kennedy.jpg", u"John-kennedy.jpg",
                                 u"Herald-Tribune.jpg", u"jacqueline-bouvier.jpg", u"caroline_kennedy.jpg",
                                 u"john-f.-kennedy-jr.jpg", u"John_Bouvier_III.jpg"}) {
        EXPECT_EQ(std::count(gathered.begin(), gathered.end(), name), 1) << text::to_Utf8(name);
    }
    EXPECT_LT(position(u"Herald-Tribune.jpg"), position(u"John-kennedy.jpg"));
}

TEST_F(Gathering, ImageListHandsOutSnapshotsOfItsEntries) {
    ComPtr<IImageManager> images;
    ASSERT_EQ(husband_->get_Images(&images), S_OK);
    ComPtr<IIconSource> icon;
    ASSERT_EQ(images.As(&icon), S_OK);
    LONG id = 0;
    // An empty image list fails and still writes the id: it was 0 before the call and must be -1
    // after it.
    EXPECT_EQ(icon->get_IconId(&id), E_FAIL);
    EXPECT_EQ(id, -1);
    ComPtr<IEditCommands> commands;
    ASSERT_EQ(images.As(&commands), S_OK);
    EXPECT_EQ(commands->copy(), E_NOTIMPL);

    ComPtr<IAttachment> added;
    ASSERT_EQ(images->add_Image(folder_.wide("a.jpg").c_str(), &added), S_OK);
    ASSERT_TRUE(added);
    const char16_t* file = nullptr;
    ASSERT_EQ(added->get_File(&file), S_OK);
    EXPECT_EQ(std::u16string(file), folder_.wide("a.jpg"));
    ASSERT_EQ(images->add_Image(folder_.wide("b.jpg").c_str(), nullptr), S_OK);

    ASSERT_EQ(icon->get_IconId(&id), S_OK);
    // The icon id is the hash of a picture's full path. With two pictures it is that of b.jpg, the
    // one added last and listed first.
    EXPECT_EQ(id, core::hash_StringW(folder_.wide("b.jpg").c_str()));
    // Only the difference from the empty list is checked: with pictures present, copy no longer
    // reports E_NOTIMPL. Its actual result is left open.
    EXPECT_NE(commands->copy(), E_NOTIMPL);
    ComPtr<IObjectInfo> info;
    ComPtr<IUnknown> properties;
    ASSERT_EQ(images.As(&info), S_OK);
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    ComPtr<IObjectSequence> rows;
    ASSERT_EQ(properties.As(&rows), S_OK);
    LONG count = 0;
    EXPECT_EQ(rows->get_Count(&count), S_OK);
    // One property row for each picture.
    EXPECT_EQ(count, 2);

    // Lists already handed out keep their entries, and the entries their links, when the list changes.
    EXPECT_EQ(names(paths_Of(images.Get())), (Paths{u"b.jpg", u"a.jpg"}));
    ComPtr<IAttachments> source;
    ASSERT_EQ(images.As(&source), S_OK);
    ComPtr<IUnknown> list;
    // The list has to be taken before clear. Its second entry must still be a.jpg afterwards,
    // since the order was b, a, and the attachment returned by add_Image must keep its path too. A
    // list asked for after clear is empty.
    ASSERT_EQ(source->get_Attachments(&list), S_OK);
    ASSERT_EQ(images->clear(), S_OK);
    ComPtr<IAttachmentList> kept;
    ASSERT_EQ(list.As(&kept), S_OK);
    ComPtr<IAttachment> second;
    ASSERT_EQ(kept->get_Item(2, &second), S_OK);
    EXPECT_EQ(names({path_Of(second.Get()), path_Of(added.Get())}), (Paths{u"a.jpg", u"a.jpg"}));
    EXPECT_EQ(paths_Of(images.Get()), Paths{});
}

TEST(ExportEntries, ExtensionsChooseTheExporter) {
    using core::ExportKind;
    struct Case {
        const char16_t* path;
        ExportKind kind;
    };
    // HTM and Zip show that case does not matter. The extension has to match as a whole, so gedx
    // is not taken for ged, and a path without an extension or an empty path gives none.
    const Case cases[] = {
        {u"/out/family.HTM", ExportKind::html},
        {u"/out/family.html", ExportKind::html},
        {u"/out/family.chm", ExportKind::htmlHelp},
        {u"/out/family.rtf", ExportKind::rtf},
        {u"/out/family.doc", ExportKind::text},
        {u"/out/family.txt", ExportKind::text},
        {u"/out/family.Zip", ExportKind::zip},
        {u"/out/family.ged", ExportKind::gedcom},
        {u"/out/family.gedx", ExportKind::none},
        {u"/out/family", ExportKind::none},
        {u"", ExportKind::none},
    };
    // The message narrows the path one character at a time, which is enough because the paths in
    // the table are plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(core::export_Kind(c.path), c.kind)
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
}

TEST(ExportEntries, TreeFacesChooseExportersByExtension) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    core::CFamilyTree* treeClass = coretest::tree_Of(tree.Get());
    ComPtr<IUnknown> exporter;
    // A null path or a null object is an invalid argument, while an unknown or absent extension is
    // a plain failure. Callers can tell the two apart.
    EXPECT_EQ(treeClass->create_Exporter(nullptr, tree.Get(), &exporter), E_INVALIDARG);
    EXPECT_EQ(treeClass->create_Exporter(u"a.ged", nullptr, &exporter), E_INVALIDARG);
    EXPECT_EQ(treeClass->create_Exporter(u"a.gedx", tree.Get(), &exporter), E_FAIL);
    EXPECT_EQ(treeClass->create_Exporter(u"noextension", tree.Get(), &exporter), E_FAIL);
    // The report exporters by extension, in any case.
    EXPECT_EQ(treeClass->create_Exporter(u"a.RTF", tree.Get(), &exporter), S_OK);
    EXPECT_NE(exporter, nullptr);
    // Emptied so that the next check for a non-null exporter cannot be met by the one made before.
    exporter.Reset();
    ComPtr<ITreeClass> face;
    ASSERT_EQ(tree.As(&face), S_OK);
    EXPECT_EQ(face->create_Exporter(u"a.doc", &exporter), S_OK);
    EXPECT_NE(exporter, nullptr);
    EXPECT_EQ(face->create_Exporter(u"a.gedx", &exporter), E_FAIL);

    ComPtr<IExportPersons> persons;
    ASSERT_EQ(tree.As(&persons), S_OK);
    EXPECT_EQ(persons->export_Persons(IID_IAttachments, tree.Get(), u"a.ged", 0, nullptr), E_NOTIMPL);

    ComPtr<IFilterFactory> filters;
    ASSERT_EQ(tree.As(&filters), S_OK);
    // Starts out holding the tree: with an empty pointer the null check below would pass even if
    // the call line did nothing. The tree reports success and gives no filter list.
    ComPtr<IUnknown> list = tree;
    EXPECT_EQ(filters->get_Filters(&list), S_OK);
    EXPECT_EQ(list, nullptr);
}

}  // namespace

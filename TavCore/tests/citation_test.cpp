// The four kinds of citation of a source in a real tree: display texts, captions, the person link, the
// publication's features, copying and the tree's class face.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/sources/CCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/tests/identity_checks.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IDate.h"
#include "model/IFeature.h"
#include "model/IIconSource.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectInfo.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "model/IText.h"
#include "model/ITreeClass.h"
#include "platform/text/text.h"

namespace {

// Exercises citations made by one source, whose kind number (0 text, 1 pictures, 2 publication, 3
// person) decides which interfaces they answer and how their display text is put together. The
// fixture gives each test a fresh tree with person 7 and a source in that tree. From there make()
// asks the source for a citation, face() moves to the interface under test, and text_Of() reads
// the composed text back. Values are mostly written through one interface and checked through
// another, so the link between the two is tested as well.
std::string utf8(const char16_t* text) {
    // Null becomes "(null)" so that a comparison with "" also proves that a text pointer was
    // delivered.
    return text ? text::to_Utf8(text) : std::string("(null)");
}

class CitationTest : public ::testing::Test {
public:
    // A failed ASSERT here keeps the test body from running, so the tests may use tree_ and
    // source_ without checking them.
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        coretest::add_Persons(*coretest::tree_Of(tree_.Get()), {{7, 1}});
        ASSERT_EQ(new_SourceObject(tree_.Get(), 1, &source_), S_OK);
    }

    // The new citation belongs to the current source_. A failure is recorded but does not stop the
    // test, because ASSERT cannot be used in a function that returns a value; the result is then
    // null.
    ComPtr<ICitation> make(LONG kind) {
        ComPtr<ICitation> citation;
        EXPECT_EQ(source_->new_Citation(kind, &citation), S_OK);
        return citation;
    }

    // Asks by QueryInterface and returns a counted pointer, so the object stays alive even when it
    // came from a temporary such as make(2). The argument must not be null.
    template <class Face>
    ComPtr<Face> face(IUnknown* object) {
        ComPtr<Face> found;
        EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&found)), S_OK);
        return found;
    }

    // Copies the text into a string of its own at once, so a later change to the citation cannot
    // alter a result already read.
    std::string text_Of(ICitation* citation) {
        const char16_t* text = nullptr;
        EXPECT_EQ(citation->get_Text(&text), S_OK);
        return utf8(text);
    }

    // Takes the expected text from person 7 itself, so the person cases do not depend on how a
    // person's name is formatted.
    std::string person_Text() {
        ComPtr<IPerson> person;
        EXPECT_EQ(tree_->find_Person(7, &person), S_OK);
        const char16_t* text = nullptr;
        face<IStringable>(person.Get())->get_String(&text);
        return utf8(text);
    }

    // Declared before source_, so the fixture lets go of the source first and of the tree last.
    ComPtr<IFamilyTree> tree_;
    ComPtr<ISource> source_;
};

TEST_F(CitationTest, DisplayTextsOfEveryKind) {
    using Fill = std::function<void(ICitation*, CitationTest&)>;
    // Adapts a function on IPublication to the general Fill signature, so the publication cases
    // need not query for the interface themselves.
    auto publication = [](std::function<void(IPublication*)> fill) {
        return [fill](ICitation* citation, CitationTest& test) {
            fill(test.face<IPublication>(citation).Get());
        };
    };
    // One row: create a citation of the given kind, run fill on it, then compare its text with
    // expected.
    struct Case {
        const char* name;
        LONG kind;
        Fill fill;
        // A function and not a string, because the person's text needs the fixture and is read
        // only after the citation has been filled.
        std::function<std::string(CitationTest&)> expected;
    };
    auto is = [](std::string text) { return [text](CitationTest&) { return text; }; };
    const Case cases[] = {
        {"text", 0, [](ICitation* c, CitationTest& t) { t.face<IText>(c)->put_Text(u"Taufregister"); },
         is("Taufregister")},
        {"pictures without pictures", 1, [](ICitation*, CitationTest&) {},
         [](CitationTest&) { return utf8(core::load_String(4161)); }},
        {"title and page", 2, publication([](IPublication* p) {
             // Parts are joined by ", " and the page gets the prefix "pp.", so "Kirchenbuch" and
             // "12" give "Kirchenbuch, pp.12".
             p->put_Title(u"Kirchenbuch");
             p->put_Page(u"12");
         }),
         is("Kirchenbuch, pp.12")},
        {"lone series", 2, publication([](IPublication* p) { p->put_Series(u"Reihe A"); }), is("(Reihe A)")},
        {"title, edition, reference, issue", 2, publication([](IPublication* p) {
             // The reference is marked with "#", while edition and issue are shown as given.
             p->put_Title(u"Chronik");
             p->put_Edition(u"2. Auflage");
             p->put_Reference(u"7");
             p->put_Issue(u"Heft 3");
         }),
         is("Chronik, 2. Auflage, #7, Heft 3")},
        {"series after a part, then position", 2, publication([](IPublication* p) {
             // The series stands in parentheses and follows the title after a space, without a
             // comma; alone, as in the case "lone series", it has no leading space either. The
             // position after it takes the comma again, with the prefix "pos".
             p->put_Title(u"Chronik");
             p->put_Series(u"Neue Folge");
             p->put_Position(u"4");
         }),
         is("Chronik (Neue Folge), pos4")},
        {"date", 2, publication([](IPublication* p) {
             ComPtr<IDate> date;
             // On failure this ASSERT leaves just the lambda; the loop still goes on to compare
             // the text.
             ASSERT_EQ(p->get_Date(&date), S_OK);
             // The date belongs to the publication, so changing it here is enough and nothing is
             // put back. With day and month zero, only the year 1890 is shown.
             date->put_Parts(0, 0, 1890);
             p->put_Page(u"3");
         }),
         is("1890, pp.3")},
        {"person without person", 3,
         [](ICitation* c, CitationTest& t) { t.face<IText>(c)->put_Text(u"mündlich"); }, is("mündlich")},
        {"person with empty comment", 3,
         [](ICitation* c, CitationTest& t) {
             ComPtr<IPerson> person;
             t.tree_->find_Person(7, &person);
             // With a person set, the separator is written even though no comment follows, hence
             // the expected text ending in ", ".
             ASSERT_EQ(t.face<IPublisher>(c)->put_Person(person.Get()), S_OK);
         },
         [](CitationTest& t) { return t.person_Text() + ", "; }},
        {"person with comment", 3,
         [](ICitation* c, CitationTest& t) {
             ComPtr<IPerson> person;
             t.tree_->find_Person(7, &person);
             t.face<IPublisher>(c)->put_Person(person.Get());
             t.face<IText>(c)->put_Text(u"Zeuge");
         },
         [](CitationTest& t) { return t.person_Text() + ", Zeuge"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new source, so a publication made in an earlier case cannot be reached
        // from it. The earlier citation has already gone out of scope when the old source is
        // released.
        ASSERT_EQ(new_SourceObject(tree_.Get(), 2, source_.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<ICitation> citation = make(c.kind);
        ASSERT_TRUE(citation);
        c.fill(citation.Get(), *this);
        EXPECT_EQ(text_Of(citation.Get()), c.expected(*this));
        // For the other kinds IStringable must give the same text as get_Text. Pictures are
        // compared in the test of the image citation, with images added.
        if (c.kind != 1) {
            const char16_t* string = nullptr;
            EXPECT_EQ(face<IStringable>(citation.Get())->get_String(&string), S_OK);
            EXPECT_EQ(utf8(string), c.expected(*this));
        }
    }
}

TEST_F(CitationTest, KindsAndCaptionsFollowTheirOwnTables) {
    // Indexed by kind: a text citation (0) has caption 4157, a person citation (3) has 4155.
    // Reordering the kinds means reordering this table.
    const UINT captions[] = {4157, 4161, 4156, 4155};
    for (LONG kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ComPtr<ICitation> citation = make(kind);
        // No kind has the number -1, so an out value left untouched would be noticed.
        LONG answered = -1;
        EXPECT_EQ(citation->get_Kind(&answered), S_OK);
        EXPECT_EQ(answered, kind);
        const char16_t* caption = nullptr;
        // The second out is optional; null is accepted for it.
        EXPECT_EQ(face<IObjectInfo>(citation.Get())->get_Caption(&caption, nullptr), S_OK);
        EXPECT_EQ(utf8(caption), utf8(core::load_String(captions[kind])));
        ComPtr<ISource> owner;
        EXPECT_EQ(citation->get_Source(&owner), S_OK);
        EXPECT_EQ(owner.Get(), source_.Get());
        // Class information for the first three kinds only, copying for text and publication only.
        ComPtr<IClassInfo> info;
        EXPECT_EQ(SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&info))), kind != 3);
        ComPtr<ICopyTo> copy;
        EXPECT_EQ(SUCCEEDED(citation->QueryInterface(IID_PPV_ARGS(&copy))), kind == 0 || kind == 2);
    }
    // The temporaries live to the end of the whole expression, so the class name is still valid
    // while utf8 copies it.
    EXPECT_EQ(utf8(face<IClassInfo>(make(2).Get())->get_ClassName()), "CPublicationItem");
}

TEST_F(CitationTest, EveryFaceAndTearOffLeadsBackToTheCitation) {
    for (LONG kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        // These six are answered by all four kinds; the lines below add those that depend on the
        // kind. COM requires that an object reached through any of its interfaces has one and the
        // same IUnknown.
        std::vector<coretest::NamedFace> faces = {
            {"ICitation", com::iid_of<ICitation>},         {"IStringable", com::iid_of<IStringable>},
            {"IObjectInfo", com::iid_of<IObjectInfo>},     {"IIconSource", com::iid_of<IIconSource>},
            {"IConfigurable", com::iid_of<IConfigurable>}, {"ITreeClass", com::iid_of<ITreeClass>}};
        if (kind != 3) faces.push_back({"IClassInfo", com::iid_of<IClassInfo>});
        if (kind == 0 || kind == 2) faces.push_back({"ICopyTo", com::iid_of<ICopyTo>});
        if (kind == 0 || kind == 3) faces.push_back({"IText", com::iid_of<IText>});
        coretest::expect_OneIdentity(make(kind).Get(), faces);
    }
}

TEST_F(CitationTest, PropertiesOnlyForPublicationAndPerson) {
    for (LONG kind : {0, 1}) {
        // A non-null start value shows that a failing get_Properties clears its out pointer and
        // does not merely leave it alone.
        IUnknown* properties = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(face<IObjectInfo>(make(kind).Get())->get_Properties(&properties), E_FAIL);
        EXPECT_EQ(properties, nullptr);
    }
    for (LONG kind : {2, 3}) {
        ComPtr<IUnknown> properties;
        EXPECT_EQ(face<IObjectInfo>(make(kind).Get())->get_Properties(&properties), S_OK);
        EXPECT_TRUE(properties);
    }
}

TEST_F(CitationTest, DeletedPersonIsNoLongerReached) {
    ComPtr<ICitation> citation = make(3);
    auto publisher = face<IPublisher>(citation.Get());
    ComPtr<IPerson> person;
    // Without a person the getter fails and gives null; an unset link is not reported as success
    // with an empty result.
    EXPECT_EQ(publisher->get_Person(&person), E_FAIL);
    EXPECT_EQ(person, nullptr);

    ASSERT_EQ(tree_->find_Person(7, &person), S_OK);
    ASSERT_EQ(publisher->put_Person(person.Get()), S_OK);
    ComPtr<IPerson> found;
    EXPECT_EQ(publisher->get_Person(&found), S_OK);
    EXPECT_EQ(found.Get(), person.Get());
    ComPtr<IObjectCollection> persons;
    // The person citation is also a person manager, whose list holds just the linked person: one
    // entry now, none after the removal.
    ASSERT_EQ(face<IPersonManager>(citation.Get())->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    EXPECT_EQ(count, 1);
    // The test gives up its own references before the removal, so they cannot be what keeps the
    // person reachable afterwards.
    found = nullptr;
    person = nullptr;

    core::CFamilyTree* tree = coretest::tree_Of(tree_.Get());
    ASSERT_TRUE(tree->remove_Person(tree->find_PersonById(7)));
    EXPECT_EQ(publisher->get_Person(&found), E_FAIL);
    EXPECT_EQ(found, nullptr);
    // Person and separator both disappear. This differs from a linked person with an empty
    // comment, where ", " remains.
    EXPECT_EQ(text_Of(citation.Get()), "");
    // The list is asked for again, so the count of 0 comes from a collection made after the
    // removal.
    ASSERT_EQ(face<IPersonManager>(citation.Get())->get_Persons(persons.ReleaseAndGetAddressOf()), S_OK);
    persons->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(CitationTest, CommentIsTheNoteOfThePersonCitation) {
    ComPtr<ICitation> citation = make(3);
    ComPtr<INote> note;
    ASSERT_EQ(face<IPublisher>(citation.Get())->get_Note(&note), S_OK);
    // The note is the citation's own comment: writing to it changes the display text at once. With
    // no person linked, the text stands without a separator.
    ASSERT_EQ(note->put_Text(u"vom Pfarrer"), S_OK);
    EXPECT_EQ(text_Of(citation.Get()), "vom Pfarrer");
}

TEST_F(CitationTest, PublicationFeaturesComeFromTheTree) {
    ComPtr<IPublication> publication;
    // A source has no publication until a citation of kind 2 is made from it.
    ASSERT_EQ(source_->get_Publication(&publication), E_FAIL);
    publication = face<IPublication>(make(2).Get());
    ComPtr<IPublication> again;
    ASSERT_EQ(source_->get_Publication(&again), S_OK);
    // The source hands out the very object made above, so changes through either pointer reach the
    // same publication.
    EXPECT_EQ(again.Get(), publication.Get());
    const char16_t* text = nullptr;
    EXPECT_EQ(publication->get_Title(&text), S_OK);
    EXPECT_EQ(utf8(text), "");

    ASSERT_EQ(publication->put_Title(u"Ortssippenbuch"), S_OK);
    ComPtr<IFeature> title;
    ComPtr<IUnknown> type;
    // The feature carries the text set by put_Title, and its type comes back through the second
    // out.
    ASSERT_EQ(publication->get_TitleFeature(&title, &type), S_OK);
    EXPECT_TRUE(type);
    title->get_Text(&text);
    EXPECT_EQ(utf8(text), "Ortssippenbuch");
    // Both outs may be null.
    EXPECT_EQ(publication->get_ReferenceFeature(nullptr, nullptr), S_OK);

    // A null title is the empty text, never a crash.
    EXPECT_EQ(publication->put_Title(nullptr), S_OK);
    EXPECT_EQ(publication->get_Title(&text), S_OK);
    EXPECT_EQ(utf8(text), "");
    EXPECT_EQ(publication->put_Page(nullptr), S_OK);
    EXPECT_EQ(publication->get_Page(&text), S_OK);
    EXPECT_EQ(utf8(text), "");
}

TEST_F(CitationTest, CopyToNeedsTheSameKindOfTarget) {
    ComPtr<ICitation> text = make(0);
    face<IText>(text.Get())->put_Text(u"Quelle A");
    ComPtr<ICitation> other = make(0);
    EXPECT_EQ(face<ICopyTo>(text.Get())->copy_To(other.Get()), S_OK);
    EXPECT_EQ(text_Of(other.Get()), "Quelle A");

    ComPtr<ICitation> publication = make(2);
    // A target of another kind is refused in both directions, and the line after next checks that
    // the refused copy left the text citation unchanged.
    EXPECT_EQ(face<ICopyTo>(text.Get())->copy_To(publication.Get()), E_INVALIDARG);
    EXPECT_EQ(face<ICopyTo>(publication.Get())->copy_To(text.Get()), E_INVALIDARG);
    EXPECT_EQ(text_Of(text.Get()), "Quelle A");

    auto from = face<IPublication>(publication.Get());
    from->put_Title(u"Kirchenbuch");
    from->put_Page(u"12");
    from->put_Series(u"B");
    ComPtr<IDate> date;
    from->get_Date(&date);
    date->put_Parts(3, 4, 1901);
    // The target hangs on a second source in the same tree, so copying across sources is covered.
    ComPtr<ISource> second;
    ASSERT_EQ(new_SourceObject(tree_.Get(), 2, &second), S_OK);
    ComPtr<ICitation> target;
    ASSERT_EQ(second->new_Citation(2, &target), S_OK);
    EXPECT_EQ(face<ICopyTo>(publication.Get())->copy_To(target.Get()), S_OK);
    // Comparing the composed texts covers title, page, series and date in one step.
    EXPECT_EQ(text_Of(target.Get()), text_Of(publication.Get()));
}

TEST_F(CitationTest, TreeClassFaceReachesTheTreeThroughTheSource) {
    ComPtr<ITreeClass> tree;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&tree)), S_OK);
    for (LONG kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ComPtr<ITreeClass> relay = face<ITreeClass>(make(kind).Get());
        const char16_t* expected = nullptr;
        const char16_t* folder = nullptr;
        // The tree's own answer is the yardstick for both result code and folder, so the test
        // holds whatever folder the tree reports.
        EXPECT_EQ(relay->get_Folder(&folder), tree->get_Folder(&expected));
        EXPECT_EQ(utf8(folder), utf8(expected));
    }
    // A citation without an owner has no tree.
    ComPtr<ICitation> alone;
    ASSERT_EQ(create_TextCitation(u"x", nullptr, &alone), S_OK);
    const char16_t* folder = nullptr;
    EXPECT_EQ(face<ITreeClass>(alone.Get())->get_Folder(&folder), E_FAIL);
}

TEST_F(CitationTest, PicturesOfAnImageCitationStayWithTheCitation) {
    ComPtr<ICitation> citation = make(1);
    auto pictures = face<IImageManager>(citation.Get());
    EXPECT_EQ(pictures->is_Empty(), S_OK);
    EXPECT_EQ(pictures->add_Image(u"/tmp/bild-a.jpg", nullptr), S_OK);
    EXPECT_EQ(pictures->add_Image(u"/tmp/bild-b.jpg", nullptr), S_OK);
    EXPECT_EQ(pictures->has_Images(), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(face<IStringable>(citation.Get())->get_String(&text), S_OK);
    // get_Text and get_String must agree while pictures are present; the fixed text 4161 returns
    // once they are cleared.
    EXPECT_EQ(text_Of(citation.Get()), utf8(text));
    EXPECT_NE(utf8(text), utf8(core::load_String(4161)));
    EXPECT_EQ(pictures->clear(), S_OK);
    EXPECT_EQ(text_Of(citation.Get()), utf8(core::load_String(4161)));
}

TEST_F(CitationTest, ConfigureOpensTheContentDialog) {
    // Indexed by kind: the interface ID that Configure must pass to the hook.
    const IID* expected[] = {&IID_IText, &IID_IImageManager, &IID_IPublication, &IID_IPublisher};
    IID asked = GUID_NULL;
    // The hook takes the place of a real dialog and notes which interface it was asked for.
    core::CCoreModule::get().set_ConfigureHook([&asked](REFIID kind, IUnknown*) {
        asked = kind;
        return kind == IID_IPublication ? E_FAIL : S_OK;
    });
    for (LONG kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        // Cleared for each kind, so a Configure that never reaches the hook cannot pass on the
        // value left by the kind before.
        asked = GUID_NULL;
        auto config = face<IConfigurable>(make(kind).Get());
        // The hook fails for the publication alone, which shows that a failing hook turns
        // Configure's answer to false.
        EXPECT_EQ(config->Configure(nullptr, nullptr, 0), kind != 2);
        EXPECT_EQ(asked, *expected[kind]);
        EXPECT_TRUE(config->load_Settings(nullptr));
        EXPECT_TRUE(config->save_Settings(nullptr));
    }
    // The module outlives this test and the hook refers to the local variable asked, so the hook
    // must be removed before returning.
    core::CCoreModule::get().set_ConfigureHook({});
}

}  // namespace

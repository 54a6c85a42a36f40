// The person search and the source search: runs over a tree through the tree's factory, the hits against a
// count made by the test, recomputation on a change, the chosen person and source, and the source filter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TavCore/editing/undo/CPersonEditUnit.h"
#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/tests/search_fixtures.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamily.h"
#include "model/IFeatureEvents.h"
#include "model/IFindResult.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceSearch.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace {

using core::CPerson;
using searchtest::Tree;

// Component 1 of the tree's factory is the person search. A function with a return value can't use
// ASSERT, so a failure gives back null and the caller has to check, as SetUp does.
ComPtr<ISearch> new_Search(IFamilyTree* tree) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(tree->get_Component(1, &object), S_OK);
    ComPtr<ISearch> search;
    if (object) object->QueryInterface(IID_PPV_ARGS(&search));
    return search;
}

// The ids of the hits of a run.
std::set<LONG> hits_Of(ISearch* search, IUnknown* scope, ComPtr<IPersonManager>* keep = nullptr) {
    // The way to the hits has three steps: find gives a result, the result's context is the hit
    // list, and get_Persons on that list delivers the persons.
    ComPtr<IFindResult> result;
    EXPECT_EQ(search->find(scope, &result), S_OK);
    ComPtr<IUnknown> context;
    EXPECT_EQ(result->get_Context(&context), S_OK);
    ComPtr<IPersonManager> hits;
    EXPECT_EQ(context->QueryInterface(IID_PPV_ARGS(&hits)), S_OK);
    // The caller can hold on to the list and ask it again after changing the tree, without another
    // find.
    if (keep) *keep = hits;
    ComPtr<IObjectCollection> persons;
    EXPECT_EQ(hits->get_Persons(&persons), S_OK);
    std::set<LONG> ids;
    // Collecting into a set means that neither the order of the hits nor a person listed twice is
    // noticed by the comparisons.
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance())
        if (CPerson* person = CPerson::from_Face(as_Person(cursor.get()))) ids.insert(person->id());
    return ids;
}

// Walks the persons directly, without search or index, so the expected ids don't depend on the
// code under test.
std::set<LONG> ids_Where(core::CFamilyTree& tree, bool (*test)(CPerson*)) {
    std::set<LONG> ids;
    for (CPerson* person : tree.persons())
        if (test(person)) ids.insert(person->id());
    return ids;
}

// Only the text is raised to capitals, so part must already be in capitals: "KENNEDY" is found in
// "Kennedy", while "Kennedy" would not be. A null text counts as empty.
bool contains_NoCase(const char16_t* text, std::u16string_view part) {
    std::u16string upper;
    for (const char16_t* c = text; c && *c; ++c)
        upper += text::to_Upper(*c);
    return upper.find(part) != std::u16string::npos;
}

class PersonSearch : public ::testing::Test {
protected:
    void SetUp() override {
        searchtest::read_Sample(*tree_, "kennedy.ged");
        search_ = new_Search(tree_.face.Get());
        // Stops here if the factory gave no search, since the test bodies use search_ without
        // checking it.
        ASSERT_TRUE(search_);
    }
    // Passing the tree itself as the scope searches the whole tree.
    IUnknown* scope() { return tree_.face.Get(); }
    // Declared before the search, so the search is released first and the tree is still there
    // while it goes.
    Tree tree_;
    ComPtr<ISearch> search_;
};

TEST_F(PersonSearch, FindsWhatAWalkOverThePersonsFinds) {
    // Field 3 is the surname, as the comparison with get_Surname shows. Match case is left at its
    // initial setting, which has to be off for the lower-case text to hit.
    search_->put_Field(3);
    search_->put_Text(u"kennedy");
    std::set<LONG> expected =
        ids_Where(*tree_, [](CPerson* p) { return contains_NoCase(p->name().get_Surname(), u"KENNEDY"); });
    // Two empty sets would also be equal; the lower bound keeps the comparison from passing
    // without any hits.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(hits_Of(search_.Get(), scope()), expected);

    // The text is still the lower-case "kennedy", so with match case on nothing may be left.
    search_->put_MatchCase(1);
    EXPECT_TRUE(hits_Of(search_.Get(), scope()).empty()) << "the surnames are written Kennedy";

    // An empty text gives "**", every person with a surname.
    search_->put_Text(nullptr);
    // The search keeps its settings from run to run, so the flag set above has to be taken back.
    search_->put_MatchCase(0);
    EXPECT_EQ(hits_Of(search_.Get(), scope()),
              ids_Where(*tree_, [](CPerson* p) { return *p->name().get_Surname() != u'\0'; }));
}

TEST_F(PersonSearch, FieldAnySearchesTheDisplayTextsAsTheSearchKind) {
    search_->put_Text(u"john");
    LONG field = 0;
    // No field has been set yet, so this reads the value a new search starts with: 23, the display
    // text.
    search_->get_Field(&field);
    EXPECT_EQ(field, 23);
    std::set<LONG> expected =
        ids_Where(*tree_, [](CPerson* p) { return contains_NoCase(p->display_Text().c_str(), u"JOHN"); });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(hits_Of(search_.Get(), scope()), expected);
    // The index kind for searching must lead to the same hits as the initial field 23, although it
    // is set under another number.
    search_->put_Field(core::kIndexSearchKind);
    EXPECT_EQ(hits_Of(search_.Get(), scope()), expected);
}

TEST_F(PersonSearch, AChangeOfTheTreeRecomputesTheHits) {
    search_->put_Field(3);
    search_->put_Text(u"Zebulon");
    ComPtr<IPersonManager> hits;
    EXPECT_TRUE(hits_Of(search_.Get(), scope(), &hits).empty());
    CPerson* person = tree_->persons()[0];
    // This sets the name directly on the person, without an edit session, so the test has to raise
    // the change event itself further down.
    person->set_Names(nullptr, u"Zebulon");

    ComPtr<IFeatureEvents> events;
    ASSERT_EQ(tree_.face->QueryInterface(IID_PPV_ARGS(&events)), S_OK);
    ASSERT_EQ(events->OnFeatureChanged(0, 0, nullptr), S_OK);
    ComPtr<IObjectCollection> persons;
    // This asks the list kept from the first run, not a new one. It was empty before, so the one
    // person renamed must now be its whole content.
    ASSERT_EQ(hits->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    EXPECT_EQ(count, 1);

    // A released hit list no longer listens.
    persons = nullptr;
    hits = nullptr;
    // If the released list were still registered with the tree, this event would call into an
    // object that is gone.
    EXPECT_EQ(events->OnFeatureChanged(0, 0, nullptr), S_OK);
}

TEST_F(PersonSearch, ARunKeepsTheTermsOfItsTime) {
    search_->put_Field(3);
    search_->put_Text(u"Kennedy");
    ComPtr<IFindResult> result;
    ASSERT_EQ(search_->find(scope(), &result), S_OK);
    // Changes the search after the run but before the hits are asked for. A list that read the
    // search's present text would come back empty instead of with more than ten persons.
    search_->put_Text(u"nobody at all");
    const char16_t* text = nullptr;
    result->get_Text(&text);
    EXPECT_EQ(std::u16string(text), u"Kennedy");
    ComPtr<IUnknown> context;
    ASSERT_EQ(result->get_Context(&context), S_OK);
    ComPtr<IPersonManager> hits;
    ASSERT_EQ(context->QueryInterface(IID_PPV_ARGS(&hits)), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(hits->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    EXPECT_GT(count, 10);

    // A run needs both a scope and a place for its result; lacking either is refused as an invalid
    // argument.
    EXPECT_EQ(search_->find(nullptr, &result), E_INVALIDARG);
    EXPECT_EQ(search_->find(scope(), nullptr), E_INVALIDARG);
}

// The tree keeps the index of a field between searches; every kind of change makes the next search read the
// tree again: the editor's change and its undo, a deletion and its return, another file opened.
TEST_F(PersonSearch, EachSearchSeesTheTreeAsItStandsThen) {
    search_->put_Field(3);
    // Reads the tree anew at each call, so it stays right after the file is replaced. As for
    // contains_NoCase, part must be in capitals.
    const auto surnames_With = [&](std::u16string_view part) {
        std::set<LONG> ids;
        for (CPerson* person : tree_->persons())
            if (contains_NoCase(person->name().get_Surname(), part)) ids.insert(person->id());
        return ids;
    };
    // Makes a new run for each text, in contrast to the test above that asks one kept list again.
    const auto hits_For = [&](const char16_t* text) {
        search_->put_Text(text);
        return hits_Of(search_.Get(), scope());
    };
    const std::set<LONG> kennedys = surnames_With(u"KENNEDY");
    ASSERT_GT(kennedys.size(), 10u);
    // These first two searches come before any change, so an index kept from here would give stale
    // answers in the steps below.
    ASSERT_EQ(hits_For(u"Kennedy"), kennedys);
    ASSERT_TRUE(hits_For(u"Zebulon").empty());

    ComPtr<IUndoManager> undo;
    ASSERT_EQ(share_UndoManager(tree_.face.Get(), &undo), S_OK);
    // The set is sorted, so this takes the Kennedy with the lowest id.
    CPerson* person = tree_->find_PersonById(*kennedys.begin());
    const LONG renamed = person->id();
    {
        // The session is opened before the name is changed and closed by the block before the next
        // search. Its commit is what the undo below takes back.
        CPersonEditSession editor(tree_.face.Get(), *person);
        person->set_Names(nullptr, u"Zebulon");
        ASSERT_EQ(editor.commit(), S_OK);
    }
    // The Kennedys without the one person serve twice: after the renaming and again after the
    // deletion.
    std::set<LONG> others = kennedys;
    others.erase(renamed);
    EXPECT_EQ(hits_For(u"Zebulon"), std::set<LONG>{renamed}) << "the new name is not found";
    EXPECT_EQ(hits_For(u"Kennedy"), others) << "the old name is still found";

    // With null as the target the one edit made above is undone, and the person must be found
    // under the old name again.
    ASSERT_EQ(undo->undo_To(nullptr), S_OK);
    EXPECT_TRUE(hits_For(u"Zebulon").empty()) << "an undone name is still found";
    EXPECT_EQ(hits_For(u"Kennedy"), kennedys);

    ComPtr<IFamily> root;
    ASSERT_EQ(tree_.face.As(&root), S_OK);
    // The tree is also a family whose children are its persons. The test relies on the person
    // outliving the removal, because the same pointer is handed back to add_Child and the same id
    // is expected among the hits.
    ASSERT_EQ(root->del_Child(person->person_Face()), S_OK);
    EXPECT_EQ(hits_For(u"Kennedy"), others) << "a deleted person is found";
    ASSERT_EQ(root->add_Child(person->person_Face()), S_OK);
    EXPECT_EQ(hits_For(u"Kennedy"), kennedys);

    // The undo history names persons of the file that the open replaces.
    undo = nullptr;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree_.face.As(&document), S_OK);
    // Loads into the same tree object, so search_ stays in use. The sets and the person pointer
    // from above belong to the former file and must not be used from here on.
    ASSERT_EQ(document->FileOpen(text::widen(TAV_TESTDATA "/gedcom/royal92.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(hits_For(u"Kennedy"), surnames_With(u"KENNEDY"));
    EXPECT_EQ(hits_For(u"Windsor"), surnames_With(u"WINDSOR"));
    // The two comparisons above would also hold for empty sets; this makes sure that the new file
    // really yields hits.
    EXPECT_FALSE(hits_For(u"Windsor").empty());
}

TEST_F(PersonSearch, ChosenPersonAndDescription) {
    ComPtr<ISelection> selection;
    ComPtr<ISelectionTarget> target;
    ASSERT_EQ(search_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ASSERT_EQ(search_->QueryInterface(IID_PPV_ARGS(&target)), S_OK);
    ComPtr<IPerson> chosen;
    // Before anything is chosen the request fails and leaves the pointer null.
    EXPECT_EQ(selection->get_Selected(IID_IPerson, &chosen), E_FAIL);
    EXPECT_FALSE(chosen);

    LONG id = tree_->persons()[3]->id();
    EXPECT_EQ(target->set_SelectedId(id), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_IPerson, &chosen), S_OK);
    EXPECT_EQ(CPerson::from_Face(chosen.Get())->id(), id);
    chosen = nullptr;
    // An unknown id not only fails but also drops the earlier choice: the person chosen above is
    // no longer handed out.
    EXPECT_TRUE(FAILED(target->set_SelectedId(999999)));
    EXPECT_EQ(selection->get_Selected(IID_IPerson, &chosen), E_FAIL);
    ComPtr<IFamilyTree> tree;
    // The tree is available without a chosen person and without a run; no find has been called in
    // this test.
    EXPECT_EQ(selection->get_Selected(IID_IFamilyTree, &tree), S_OK);
    EXPECT_EQ(tree.Get(), tree_.face.Get());

    search_->put_Text(u"Rose");
    search_->put_Field(3);
    ComPtr<IText> description;
    ASSERT_EQ(search_->QueryInterface(IID_PPV_ARGS(&description)), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(description->get_Text(&text), S_OK);
    // The description joins the search text, "nein" while match case is off, and the report's name
    // for field 3.
    EXPECT_EQ(std::u16string(text), u"Suche (Rose, nein, " + std::u16string(core::report_Text(3)) + u")");
    ComPtr<ISearch> copy;
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(search_->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    // The copy must carry the search terms along, not start empty.
    ASSERT_EQ(cloneable->clone_Object(IID_ISearch, &copy), S_OK);
    copy->get_Text(&text);
    EXPECT_EQ(std::u16string(text), u"Rose");
}

// Sources show their number and the start of their text: "1; Akte MÜLLER".
const char* const kSources =
    "0 @S1@ SOUR\n1 TEXT Akte MÜLLER\n"
    "0 @S2@ SOUR\n1 TEXT Chronik [B 2]+\n"
    "0 @S3@ SOUR\n1 TEXT Standesamt Bonn\n"
    // longer than a source's shown text keeps of a field
    "0 @S4@ SOUR\n1 TEXT Kirchenbuch der Gemeinde Zwiefalten\n";

// Gives the numbers of the sources in a list. Items are counted from 1, so the loop runs up to and
// including count; a source listed twice appears once in the set.
std::set<LONG> numbers_Of(ISourceable* sources) {
    std::set<LONG> numbers;
    ComPtr<IUnknown> all;
    EXPECT_EQ(sources->get_Sources(&all), S_OK);
    ComPtr<ISourceCollection> collection;
    EXPECT_EQ(all->QueryInterface(IID_PPV_ARGS(&collection)), S_OK);
    LONG count = 0;
    collection->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ISource> source;
        EXPECT_EQ(collection->get_Item(i, &source), S_OK);
        LONG number = 0;
        source->get_Id(&number);
        numbers.insert(number);
    }
    return numbers;
}

class SourceSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The four sources get the numbers 1 to 4 in the order of their records, and the
        // expectations below use these numbers.
        searchtest::read_Records(*tree_, kSources);
        ComPtr<IUnknown> object;
        // Component 6 of the factory is the source search.
        ASSERT_EQ(tree_.face->get_Component(6, &object), S_OK);
        ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&search_)), S_OK);
    }
    // Sets both terms on each call, since the table reuses one search. If the filter hands out no
    // list, the result is an empty set and the EXPECT has already recorded the failure.
    std::set<LONG> filter(const char16_t* text, BYTE matchCase) {
        search_->put_Text(text);
        search_->put_MatchCase(matchCase);
        ComPtr<ISourceable> matches;
        EXPECT_EQ(search_->filter_Sources(tree_.face.Get(), &matches), S_OK);
        return matches ? numbers_Of(matches.Get()) : std::set<LONG>{};
    }
    Tree tree_;
    ComPtr<ISourceSearch> search_;
};

TEST_F(SourceSearch, TextIsTakenLiterallyButForStarAndQuestionMark) {
    struct Case {
        const char16_t* text;
        BYTE matchCase;
        std::set<LONG> expected;
    };
    // In "Bo?n" the question mark stands for one n of Bonn, and in "amt*Bonn" the star covers the
    // blank of "Standesamt Bonn". Other pattern signs count as plain characters: "Akte|Bonn" would
    // find sources 1 and 3 as an alternative but finds none. "zwiefalten" stands at the end of the
    // long text, so matching must reach past what is shown. "müller" finds MÜLLER only without
    // match case, so umlauts are folded too.
    const Case cases[] = {
        {u"", 0, {1, 2, 3, 4}}, {u"zwiefalten", 0, {4}}, {u"müller", 0, {1}},   {u"müller", 1, {}},
        {u"[B 2]+", 1, {2}},    {u"[B]", 1, {}},         {u"Bo?n", 1, {3}},     {u"amt*Bonn", 1, {3}},
        {u"^Stand", 1, {}},     {u"n$", 1, {}},          {u"Akte|Bonn", 1, {}}, {u"e.", 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter(c.text, c.matchCase), c.expected) << text::to_Utf8(c.text);
    ComPtr<ISourceable> out;
    EXPECT_EQ(search_->filter_Sources(nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(search_->filter_Sources(tree_.face.Get(), nullptr), E_INVALIDARG);
}

TEST_F(SourceSearch, ChosenSourceThroughTheEditDialog) {
    ComPtr<IEditDialog> dialog;
    ASSERT_EQ(search_->QueryInterface(IID_PPV_ARGS(&dialog)), S_OK);
    ComPtr<ISource> source;
    // Sources are asked for by their number in the tree, here the second record.
    ASSERT_EQ(static_cast<ISourceable*>(&*tree_)->get_Source(2, &source), S_OK);
    EXPECT_EQ(dialog->set_Objects(source.Get(), nullptr), S_OK);
    ComPtr<ISource> chosen;
    ASSERT_EQ(dialog->get_Object(IID_ISource, &chosen), S_OK);
    // Compares pointers: the dialog hands back the very source it was given, not a copy.
    EXPECT_EQ(chosen.Get(), source.Get());

    // A tree is not a source, so it is refused, and the refusal also clears the source chosen
    // before.
    EXPECT_EQ(dialog->set_Objects(tree_.face.Get(), nullptr), E_NOINTERFACE);
    chosen = nullptr;
    EXPECT_EQ(dialog->get_Object(IID_ISource, &chosen), E_FAIL);
    EXPECT_FALSE(chosen);

    // Not a person search's face.
    ComPtr<ISelectionTarget> target;
    EXPECT_EQ(search_->QueryInterface(IID_PPV_ARGS(&target)), E_NOINTERFACE);
}

TEST_F(SourceSearch, MatchListKeepsOrderAndDoubles) {
    ComPtr<ISourceable> matches;
    // An empty text lets the four sources through, which gives the list a known starting content.
    search_->put_Text(u"");
    ASSERT_EQ(search_->filter_Sources(tree_.face.Get(), &matches), S_OK);
    ComPtr<ISource> second;
    ASSERT_EQ(matches->get_Source(2, &second), S_OK);
    // The second source is already in the list; adding it again must append it, not be ignored.
    EXPECT_EQ(matches->add_Source(second.Get()), S_OK);
    EXPECT_EQ(matches->remove_Source(2), E_NOTIMPL);
    ComPtr<ISource> none;
    EXPECT_EQ(matches->get_Source(7, &none), E_FAIL);
    // The answer lies in the result code: E_FAIL means not empty here, and the fresh list at the
    // end answers S_OK.
    EXPECT_EQ(matches->is_Empty(), E_FAIL);

    ComPtr<IUnknown> all;
    ASSERT_EQ(matches->get_Sources(&all), S_OK);
    ComPtr<ISourceCollection> collection;
    ASSERT_EQ(all->QueryInterface(IID_PPV_ARGS(&collection)), S_OK);
    LONG count = 0;
    collection->get_Count(&count);
    // Four sources from the filter and the one added again make five.
    EXPECT_EQ(count, 5);
    ComPtr<ISource> item;
    // Items run from 1 to 5, so 6 is the first place past the end. The doubled source must stand
    // at the end, in place 5.
    EXPECT_EQ(collection->get_Item(6, &item), E_FAIL);
    ASSERT_EQ(collection->get_Item(5, &item), S_OK);
    EXPECT_EQ(item.Get(), second.Get());

    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(matches->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<ISourceable> empty;
    // new_Object makes another list of the same kind without the contents, unlike clone_Object.
    ASSERT_EQ(cloneable->new_Object(IID_ISourceable, &empty), S_OK);
    EXPECT_EQ(empty->is_Empty(), S_OK);
}

}  // namespace

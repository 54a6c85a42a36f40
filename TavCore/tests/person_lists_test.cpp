// The person lists and the merged list: their persons by kind, saving and loading through a profile file,
// the change events they hear and fire, and a merged list that would hold itself.
#include <gtest/gtest.h>

#include <functional>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/settings/CIniSettings.h"
#include "TavCore/people/lists/CListMerged.h"
#include "TavCore/tests/person_graph.h"
#include "model/IEnumPersonManagers.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManagerList.h"
#include "platform/com/EnumCursor.h"
#include "platform/log/tests/capture.h"
#include "platform/testing/TempFolder.h"

namespace coretest {
namespace {

using Ids = std::vector<LONG>;
using core::CFamilyRoot;

// Gives the ids in the order the list returns them. The checks are EXPECT because ASSERT returns
// without a value, which a function with a result cannot do.
Ids ids_Of(IPersonManager* list) {
    ComPtr<IObjectCollection> persons;
    EXPECT_EQ(list->get_Persons(&persons), S_OK);
    Ids ids;
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance()) {
        LONG id = 0;
        as_Person(cursor.get())->get_Id(&id);
        ids.push_back(id);
    }
    return ids;
}

class CListListener final : public com::ComObject<IPersonListEvents> {
public:
    HRESULT OnPersonListChanged(IUnknown*) override {
        ++heard_;
        return S_OK;
    }
    int heard_ = 0;
};

class PersonLists : public ::testing::Test {
protected:
    // The expected ids in the tests rest on the sample: 1 and 2 are the parents of 3 and 4, 3 and
    // 5 those of 6, 4 is the mother of 7 with no father known, and 8 stands alone.
    PersonLists() : object_(new_Tree()), tree_(*tree_Of(object_.Get())) { build_Sample(tree_); }

    template <class List>
    ComPtr<List> make() {
        return ComPtr<List>(new List(&tree_));
    }
    ComPtr<core::CListFlag> flag(LONG type, LONG id, bool includeStart) {
        auto list = make<core::CListFlag>();
        list->set_Start(type, id, includeStart);
        return list;
    }
    ComPtr<core::CListFixed> fixed(std::vector<LONG> ids) {
        auto list = make<core::CListFixed>();
        list->set_Ids(std::move(ids));
        return list;
    }
    // Each call opens a new store on the same lists.ini, so what one store saved can be read
    // through another. Attach takes over the returned reference without adding one.
    ComPtr<IProperties> profile() {
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(folder_.wide("lists.ini").c_str()));
        return store;
    }

    // Must stay declared before tree_, which is bound to the tree inside it: members are
    // initialised in the order of declaration.
    ComPtr<IFamilyTree> object_;
    core::CFamilyTree& tree_;
    tavtest::TempFolder folder_;
};

TEST_F(PersonLists, RelativesOfAStartPersonByType) {
    struct Case {
        LONG type;
        LONG start;
        bool includeStart;
        Ids expected;
    };
    // Type 1 gives the ancestors, type 2 the descendants with their partners, type 3 both together
    // and type 4 the whole tree, for which the start of -1 does not matter. From person 3, type 2
    // thus adds his wife 5 and his child 6.
    const Case cases[] = {
        {0, 6, false, {6}},  // type 0 always holds its person
        {1, 6, true, {1, 2, 3, 5, 6}},
        {1, 6, false, {1, 2, 3, 5}},
        {1, 7, true, {1, 2, 4, 7}},  // 4's family has no second partner: no empty entry
        {2, 3, true, {3, 5, 6}},
        {2, 3, false, {5, 6}},
        {3, 3, true, {1, 2, 3, 5, 6}},
        {4, -1, true, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        auto list = flag(c.type, c.start, c.includeStart);
        EXPECT_EQ(ids_Of(list.Get()), c.expected) << "type " << c.type << " from " << c.start;
    }
    ComPtr<IObjectCollection> none;
    // A start person who is not in the tree makes the request fail instead of giving an empty
    // list.
    EXPECT_EQ(flag(1, 99, true)->get_Persons(&none), E_FAIL);
}

TEST_F(PersonLists, AncestorListWhereLinesMeetAndLoop) {
    ComPtr<IFamilyTree> other = new_Tree();
    core::CFamilyTree& collapse = *tree_Of(other.Get());
    build_Collapse(collapse, 60);   // unguarded: 2^60 steps
    link(collapse, 200, 0, {121});  // and a loop at the top: 200 is the father of 121 and 121 of 200
    // Closes the loop from the child's side: 121 becomes the father of 200, who is already the
    // father of 121. Climbing the parents would never end without a record of the persons already
    // met.
    person(collapse, 200)->set_Parents(person(collapse, 121), nullptr);
    ComPtr<core::CListFlag> list(new core::CListFlag(&collapse));
    list->set_Start(1, 1, true);
    // Each person counts once however many lines lead to them: ids 1 to 121 and the added 200 make
    // 122.
    EXPECT_EQ(ids_Of(list.Get()).size(), 122u);
}

TEST_F(PersonLists, TreeMakesListsByType) {
    struct Case {
        LONG type;
        LONG relative;  // 0: none
        LONG flags;
        HRESULT result;
        Ids expected;
    };
    // Flag 1 includes the start person, and 0 leaves them out except for type 0. Type 1 without a
    // relative gives the persons who have no father, while type 2 cannot do without one. Type 5 is
    // a valid but empty list, and type 6 is unknown.
    const Case cases[] = {
        {0, 3, 0, S_OK, {3}},          {1, 0, 0, S_OK, {1, 2, 5, 7, 8}},  // roots: 7 has no father
        {1, 6, 0, S_OK, {1, 2, 3, 5}}, {2, 3, 1, S_OK, {3, 5, 6}},
        {2, 0, 1, E_FAIL, {}},         {4, 0, 0, S_OK, {1, 2, 3, 4, 5, 6, 7, 8}},
        {5, 0, 0, S_OK, {}},           {6, 3, 0, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        ComPtr<IPersonManager> list;
        IPerson* relative = c.relative ? person(tree_, c.relative)->person_Face() : nullptr;
        ASSERT_EQ(object_->new_PersonList(c.type, relative, c.flags, &list), c.result) << c.type;
        // The failing cases leave the pointer null, so there is nothing to read.
        if (list) {
            EXPECT_EQ(ids_Of(list.Get()), c.expected) << c.type;
        }
    }
}

TEST_F(PersonLists, SingleRootEmptiesWhenItsPersonLeaves) {
    auto single = make<core::CSingleRoot>();
    single->set_Person(3);
    // A root brings its partner and descendants along, here 5 and 6, where CSinglePerson holds the
    // person alone.
    EXPECT_EQ(ids_Of(single.Get()), (Ids{3, 5, 6}));
    auto alone = make<core::CSinglePerson>();
    alone->set_Person(3);
    EXPECT_EQ(ids_Of(alone.Get()), (Ids{3}));
    ASSERT_TRUE(tree_.remove_Person(person(tree_, 3)));
    // Once person 3 is gone the list has no root, so it must come out empty and not keep 5 and 6
    // from the earlier result.
    single->recompute();
    EXPECT_EQ(ids_Of(single.Get()), Ids{});
}

TEST_F(PersonLists, RootsAreWalkedWithTheirDescendants) {
    auto single = make<core::CSingleRoot>();
    single->set_Person(1);
    struct Count {
        Ids persons;
        int families = 0;
    } count;
    auto person = [](LONG, core::CPerson* p, void* data) {
        static_cast<Count*>(data)->persons.push_back(p->id());
        return true;
    };
    auto family = [](LONG, core::CFamily*, void* data) {
        ++static_cast<Count*>(data)->families;
        return true;
    };
    // The family visitor comes before the person visitor here, the reverse of CPerson::walk.
    EXPECT_TRUE(single->traverse_Roots(0, family, person, &count));
    // Sorted because the test is about who is visited and not in which order. The partners 2 and 5
    // are not visited as persons. The three families are those of 1, 3 and 4.
    std::sort(count.persons.begin(), count.persons.end());
    EXPECT_EQ(count.persons, (Ids{1, 3, 4, 6, 7}));
    EXPECT_EQ(count.families, 3);
    auto stop = [](void*, core::CPerson*, void*) { return false; };
    // A visitor that returns false makes the whole call false. With no visitors at all there is
    // nobody to refuse, and the call succeeds.
    EXPECT_FALSE(single->for_EachRoot(nullptr, stop, nullptr));
    EXPECT_TRUE(single->for_EachRoot(nullptr, nullptr, nullptr));
}

TEST_F(PersonLists, ContainsAnyLooksUpByPerson) {
    auto list = flag(2, 3, true);
    // The array ends at its first null entry, so this one is empty and the answer is S_FALSE. An
    // absent array is an invalid argument instead.
    IPerson* none[] = {nullptr};
    EXPECT_EQ(list->contains_Any(none), S_FALSE);
    // One match is enough: 8 is not among the descendants of 3, but 6 is.
    IPerson* some[] = {person(tree_, 8)->person_Face(), person(tree_, 6)->person_Face(), nullptr};
    EXPECT_EQ(list->contains_Any(some), S_OK);
    EXPECT_EQ(list->contains_Any(nullptr), E_INVALIDARG);
}

TEST_F(PersonLists, ChangesOfItsOwnTreeOnlyRecomputeAndFire) {
    auto list = make<core::CListRoots>();
    auto listener = com::make_object<CListListener>();
    advise(static_cast<IPersonManager*>(list.Get()), com::iid_of<IPersonListEvents>, listener.Get());
    ComPtr<IFamilyTree> other = new_Tree();
    ComPtr<IPersonManager> otherPersons;
    ASSERT_EQ(other->QueryInterface(IID_PPV_ARGS(&otherPersons)), S_OK);
    // Person 9 has no father and so belongs among the roots, but new_Person alone does not tell
    // the list. Its absence from the next result shows that the list answers from what it computed
    // before.
    tree_.new_Person(9, 1);
    // A change announced by another tree is accepted with S_OK, yet it neither recomputes nor
    // fires: person 9 stays out and the listener hears nothing.
    EXPECT_EQ(list->OnPersonListChanged(otherPersons.Get()), S_OK);
    EXPECT_EQ(listener->heard_, 0);
    EXPECT_EQ(ids_Of(list.Get()), (Ids{1, 2, 5, 7, 8}));
    // The tree's own announcement reaches the list through its subscription.
    ComPtr<ITreeClass> treeClass;
    ASSERT_EQ(object_->QueryInterface(IID_PPV_ARGS(&treeClass)), S_OK);
    treeClass->notify_PersonSet();
    // One announcement gives one event, and by then the list already includes person 9.
    EXPECT_EQ(listener->heard_, 1);
    EXPECT_EQ(ids_Of(list.Get()), (Ids{1, 2, 5, 7, 8, 9}));
}

TEST_F(PersonLists, SettingsKeepTypeFlagAndIds) {
    ComPtr<IProperties> store = profile();
    auto saved = flag(1, 6, false);
    ASSERT_TRUE(saved->save_Settings(store.Get()));
    // 99 is nobody's id and simply yields no person. The other two come back as 6, 2, so a fixed
    // list keeps the order given and does not sort.
    auto ids = fixed({6, 99, 2});
    ASSERT_TRUE(ids->save_Settings(store.Get()));

    // Starts with another type, start and flag than those saved, so the expected ids can only come
    // from the file.
    auto loaded = flag(4, -1, true);
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(ids_Of(loaded.Get()), (Ids{1, 2, 3, 5}));
    auto fixedBack = make<core::CListFixed>();
    ASSERT_TRUE(fixedBack->load_Settings(store.Get()));
    EXPECT_EQ(ids_Of(fixedBack.Get()), (Ids{6, 2}));

    // Older settings have neither the flag nor the ids: they load as they did.
    struct Case {
        int type;
        LONG expectedType;
        HRESULT result;
    };
    // A stored type 7 is read as 2. A stored -1 stays as it is: loading succeeds, but asking for
    // the persons fails and the class name is the text of resource 4633.
    for (Case c : {Case{7, 2, S_OK}, Case{-1, -1, E_FAIL}, Case{1, 1, S_OK}}) {
        ComPtr<IProperties> old = profile();
        old->set_Section(u"old");
        old->push_Section(u"CListFlag");
        old->write_Int(u"Type", c.type);
        old->write_Int(u"CLSID", 6);
        old->pop_Section();
        auto list = flag(4, -1, true);
        ASSERT_TRUE(list->load_Settings(old.Get()));
        EXPECT_EQ(list->type(), c.expectedType);
        // The old section has no entry for the flag, and a missing one must leave the start person
        // included.
        EXPECT_TRUE(list->include_Start());
        ComPtr<IObjectCollection> persons;
        EXPECT_EQ(list->get_Persons(&persons), c.result) << c.type;
        if (c.type == -1) {
            EXPECT_EQ(std::u16string(list->get_ClassName()), core::load_String(4633));
        }
    }
    ComPtr<IProperties> old = profile();
    old->set_Section(u"empty");
    // Loading from a section without ids empties the list. The id 1 it was made with must not
    // survive.
    auto empty = fixed({1});
    ASSERT_TRUE(empty->load_Settings(old.Get()));
    EXPECT_EQ(ids_Of(empty.Get()), Ids{});
}

class MergedList : public PersonLists {
protected:
    MergedList() : merged_(new core::CListMerged(&tree_)) {}

    Ids result() { return ids_Of(merged_.Get()); }
    // List 0 takes the includes and list 1 the excludes. Callers may pass a temporary, whose
    // pointer dies with the statement, so the merged list has to hold a reference of its own.
    IPersonManager* add(LONG which, IPersonManager* list) {
        EXPECT_EQ(merged_->add_List(which, list), S_OK);
        return list;
    }

    ComPtr<core::CListMerged> merged_;
};

TEST_F(MergedList, IncludesMinusExcludes) {
    auto excluded = fixed({5});
    add(1, excluded.Get());
    EXPECT_EQ(result(), Ids{});  // no active include

    auto included = fixed({6, 3});
    add(0, included.Get());
    // With the children off, the includes are taken as they are: 6, 3 comes out sorted as 3, 6.
    merged_->put_WithChildren(0, 0);
    EXPECT_EQ(result(), (Ids{3, 6}));
    // Extending 3 brings in his wife 5 and child 6, and the exclude then takes 5 out again, so the
    // result looks unchanged. Only when the exclude is emptied does 5 appear.
    merged_->put_WithChildren(0, 1);  // the descendants of 3 and the partners of all of them
    EXPECT_EQ(result(), (Ids{3, 6}));
    excluded->set_Ids({});
    EXPECT_EQ(result(), (Ids{3, 5, 6}));
    // An inactive list stays a member but adds nothing, so the result is empty as if there were no
    // include. It can be switched on again without being added anew.
    merged_->set_Active(FALSE, included.Get());
    EXPECT_EQ(merged_->is_Active(included.Get()), E_FAIL);
    EXPECT_EQ(result(), Ids{});
    merged_->set_Active(TRUE, included.Get());

    auto both = fixed({1});
    // The same list is both include and exclude. Extended, the includes give 1 to 7, and the
    // exclude removes just person 1 because excludes are not extended yet.
    add(0, both.Get());
    add(1, both.Get());
    EXPECT_EQ(result(), (Ids{2, 3, 4, 5, 6, 7}));  // 1 brings its line in and takes itself out
    // Now the exclude covers the line of 1 with the partners, which is 1 to 7, and nothing is
    // left.
    merged_->put_WithChildren(1, 1);
    EXPECT_EQ(result(), Ids{});
    // Takes no side, so it must remove the list from includes and excludes alike. What remains is
    // 3 with his wife and child.
    merged_->remove_List(both.Get());
    EXPECT_EQ(result(), (Ids{3, 5, 6}));
}

TEST_F(MergedList, WholeTreeIncludedIsEveryPersonMinusExcludes) {
    // The tree taken as it stands against the same persons gathered and extended from a list of them.
    add(0, static_cast<IPersonManager*>(&tree_));
    // Holds the same eight persons as a plain list, so that both ways to a result can be compared
    // after each change of the excludes.
    ComPtr<core::CListMerged> gathered(new core::CListMerged(&tree_));
    auto everyone = fixed({8, 7, 6, 5, 4, 3, 2, 1});
    gathered->add_List(0, everyone.Get());
    EXPECT_EQ(result(), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
    auto excluded = fixed({1});
    add(1, excluded.Get());
    gathered->add_List(1, excluded.Get());
    // Without children the exclude removes person 1 alone and leaves 2 to 8. With them it removes
    // 1 to 7 and leaves 8.
    for (BYTE withChildren : {0, 1}) {
        merged_->put_WithChildren(1, withChildren);
        gathered->put_WithChildren(1, withChildren);
        EXPECT_EQ(result(), ids_Of(gathered.Get())) << int{withChildren};
    }
    EXPECT_EQ(result(), Ids{8});  // all but 8 are 1's line and their partners
    merged_->set_Active(FALSE, excluded.Get());
    // Beside another list the tree is merged as any list is.
    add(0, fixed({6}).Get());
    EXPECT_EQ(result(), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(MergedList, NeverHoldsItself) {
    EXPECT_EQ(merged_->add_List(0, merged_.Get()), E_INVALIDARG);
    ComPtr<core::CListMerged> inner(new core::CListMerged(&tree_));
    ComPtr<core::CListMerged> outer(new core::CListMerged(&tree_));
    add(0, inner.Get());
    // Being an exclude counts as holding too. The circle is therefore refused for both sides of
    // inner, although outer is two steps away from it.
    EXPECT_EQ(outer->add_List(1, merged_.Get()), S_OK);
    EXPECT_EQ(inner->add_List(0, outer.Get()), E_INVALIDARG);  // outer holds merged, which holds inner
    EXPECT_EQ(inner->add_List(1, outer.Get()), E_INVALIDARG);
    EXPECT_EQ(merged_->add_List(2, inner.Get()), E_INVALIDARG);
    EXPECT_EQ(result(), Ids{});

    ComPtr<IPersonManagerList> lists;
    ASSERT_EQ(merged_->get_List(0, &lists), S_OK);
    LONG count = 0;
    lists->get_Count(&count);
    // Only inner is there: the refused attempt to add the list to itself left nothing behind.
    EXPECT_EQ(count, 1);
    ComPtr<IPersonManager> item;
    EXPECT_EQ(lists->get_Item(2, &item), E_FAIL);
    // The failed call also leaves the pointer null, though it held the list of includes a moment
    // before.
    EXPECT_EQ(merged_->get_List(2, &lists), E_INVALIDARG);
    EXPECT_FALSE(lists);
}

TEST_F(MergedList, SavedAndLoadedWithItsListsInBothStores) {
    auto included = fixed({6});
    auto off = flag(0, 2, true);
    add(0, included.Get());
    add(0, off.Get());
    merged_->set_Active(FALSE, off.Get());
    add(1, fixed({5}).Get());
    // Mirrors the whole tree, which brings persons 1 to 8 into the result. The exclude removes 5,
    // and person 2 is there through the mirror, as the list for him is inactive.
    ComPtr<CFamilyRoot> mirror(new core::CListMirror(&tree_, static_cast<IPersonManager*>(&tree_)));
    add(0, mirror.Get());
    merged_->put_WithChildren(0, 0);
    EXPECT_EQ(ids_Of(merged_.Get()), (Ids{1, 2, 3, 4, 6, 7, 8}));

    tavtest::TestRegistry registry;
    // Each store is opened anew for saving and for loading, so nothing can come back from memory.
    // The raw file is searched as well, to fix the layout of sections and names.
    const struct {
        const char* name;
        std::function<ComPtr<IProperties>()> open;
        std::function<std::string()> file;
        std::vector<std::string> shown;
    } stores[] = {
        {"profile file",
         [this] { return profile(); },
         [this] { return folder_.read("lists.ini"); },
         {"[default\\CListMerged\\Include0]", "\\CListFlag]",
          "[default\\CListMerged\\Exclude0\\CListFixed]"}},
        {"registry",
         [] { return create_RegistrySettings(); },
         [&registry] { return tavtest::TempFolder::read_File(registry.hive_File("HKEY_CURRENT_USER")); },
         {"\\default\\CListMerged\\Include0]", "\"NumberOfIncludes\"=dword:00000003",
          "\"CLSID\"=hex:", "\"IncludeChildren\"="}},
    };
    // The stored count of includes is 3, since inactive lists and the mirror are counted too, but
    // only two of them are made again on loading.
    for (const auto& store : stores) {
        ASSERT_TRUE(merged_->save_Settings(store.open().Get())) << store.name;
        const std::string file = store.file();
        for (const std::string& shown : store.shown)
            EXPECT_NE(file.find(shown), std::string::npos) << store.name << ": " << shown << "\n" << file;

        ComPtr<core::CListMerged> back(new core::CListMerged(&tree_));
        ASSERT_TRUE(back->load_Settings(store.open().Get())) << store.name;
        ComPtr<IPersonManagerList> includes;
        ASSERT_EQ(back->get_List(0, &includes), S_OK);
        LONG count = 0;
        includes->get_Count(&count);
        EXPECT_EQ(count, 2) << store.name;  // the mirror's class is not made again
        int inactive = 0;
        for (com::CursorOf<IPersonManagerList> cursor(includes.Get()); !cursor.at_End(); cursor.advance())
            inactive += back->is_Active(cursor.get()) == E_FAIL;
        EXPECT_EQ(inactive, 1) << store.name;
        // Starts at 1 so that the expected 0 has to come from the loaded list.
        BYTE withChildren = 1;
        back->get_WithChildren(0, &withChildren);
        EXPECT_EQ(withChildren, 0) << store.name;
        // Without the mirror and with the list for person 2 inactive, only the fixed include of 6
        // remains, and the exclude of 5 finds nothing to remove.
        EXPECT_EQ(ids_Of(back.Get()), (Ids{6})) << store.name;  // the fixed lists kept their ids
    }
}

TEST_F(MergedList, LogsEachStageAtDebugLevel) {
    auto appender = std::make_shared<tavtest::CapturingAppender>();
    const auto& logger = core::get_Logger()->get_Log4cxx();
    // The logger is shared by the whole process, so its level is kept here and restored below, and
    // the appender is removed again. Later tests would otherwise log at debug level into this one.
    auto level = logger->getLevel();
    logger->setLevel(log4cxx::Level::getDebug());
    logger->addAppender(appender);
    add(0, fixed({2, 1}).Get());
    merged_->put_WithChildren(0, 0);
    // Called for its log lines only. The ids went in as 2, 1 and are logged as 1, 2, so they are
    // already sorted at the first stage.
    result();
    logger->removeAppender(appender);
    logger->setLevel(level);
    std::vector<std::string> lines;
    for (const auto& event : appender->events())
        lines.push_back(event.message);
    // All five stages are logged in this order, also those that change nothing: the children are
    // switched off and there is no exclude.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"included: [1, 2]", "included and children: [1, 2]", "excluded: []",
                                        "excluded and children: []", "final: [1, 2]"}));
}

TEST_F(MergedList, TreeFactoryMakesIt) {
    ComPtr<IUnknown> made;
    ASSERT_EQ(tree_.create_Object(com::iid_of<IMergedList>, &made), S_OK);
    ComPtr<IMergedList> merged;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&merged)), S_OK);
    ComPtr<IUnknown> none;
    // An unknown kind is refused as an invalid argument, and no object is made.
    EXPECT_EQ(core::create_MergedListObject(4, &tree_, IID_PPV_ARGS(&none)), E_INVALIDARG);
}

}  // namespace
}  // namespace coretest

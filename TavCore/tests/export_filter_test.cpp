// The export selection filter: who is exported, which events, its cached verdicts, and its settings in an
// INI store.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IConfigurable.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IFamily.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "platform/testing/TempFolder.h"

namespace {

// A scope that lists the given persons, in that order and with any repeats.
class CListedPersons final : public com::ComObject<IPersonManager> {
public:
    // Keeps bare pointers without taking references, so the tree that owns the persons must
    // outlive this scope.
    explicit CListedPersons(std::vector<IPerson*> persons) : persons_(std::move(persons)) {}
    HRESULT get_Persons(IObjectCollection** out) override {
        // Each element becomes a ComPtr with a reference of its own, so the collection handed out
        // does not depend on the bare pointers in persons_.
        std::vector<ComPtr<IUnknown>> items(persons_.begin(), persons_.end());
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        return core::make_Collection(out, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
    }

private:
    std::vector<IPerson*> persons_;
};

// The persons of a collection, in its order.
std::vector<IPerson*> persons_In(IObjectCollection* collection) {
    // The result holds bare pointers: item and person give up their references at the end of each
    // turn, so the pointers stay good only while something else, such as the fixture's tree, owns
    // the persons. An item that can't be fetched leaves a null in its place, which keeps later
    // positions aligned with the collection.
    std::vector<IPerson*> persons;
    LONG count = 0;
    collection->get_Count(&count);
    // The collection counts from 1, so the last valid index is count itself.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        EXPECT_EQ(collection->get_Item(i, &item), S_OK);
        if (item) item.As(&person);
        persons.push_back(person.Get());
    }
    return persons;
}

// Person 1 is living, 2 and 3 are deceased; 1 and 2 are a couple, 3 is a mother alone.
class ExportFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 2}});
        person(1)->put_Living(1);
        person(2)->put_Living(0);
        person(3)->put_Living(0);
        // The tests rely on check_State(0) answering S_OK for the living only. A fatal failure in
        // SetUp keeps the test body from running, so no verdict is judged on persons in the wrong
        // state.
        ASSERT_EQ(person(1)->check_State(0), S_OK);
        ASSERT_NE(person(2)->check_State(0), S_OK);
        couple_ =
            static_cast<IFamily*>(tree_->new_Family(tree_->find_PersonById(2), tree_->find_PersonById(1)));
        // Not in the tree: a family of the tree always has both partners.
        singleFamily_ = std::make_unique<core::CFamily>(tree_, nullptr, tree_->find_PersonById(3));
        // A borrowed pointer like couple_, but into the object that singleFamily_ owns.
        single_ = static_cast<IFamily*>(singleFamily_.get());
        ASSERT_NE(couple_, nullptr);
        ASSERT_NE(single_, nullptr);
        // The filter starts without a scope and excludes everybody until a test gives it one.
        ASSERT_EQ(create_ExportFilter(&filter_), S_OK);
    }

    // The lookup result is used unchecked, so id must be one of those added in SetUp, 1 to 3. The
    // pointer is borrowed from the tree.
    IPerson* person(LONG id) { return tree_->find_PersonById(id)->person_Face(); }
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    void scope_Tree() { ASSERT_EQ(filter_->put_PersonScope(treeFace_.Get()), S_OK); }

    // The filter writes the living flag into the product settings as well.
    tavtest::TestRegistry registry_;
    // Declaration order matters in these members. The initialiser of tree_ reads treeFace_, which
    // must therefore come first. Destruction runs backwards: the filter is released first, then
    // the single family, then the tree reference both may depend on, and the test registry goes
    // last.
    ComPtr<IFamilyTree> treeFace_ = coretest::new_Tree();
    core::CFamilyTree* tree_ = coretest::tree_Of(treeFace_.Get());
    IFamily* couple_ = nullptr;
    IFamily* single_ = nullptr;
    // The tree does not know this family and so won't free it; the fixture owns it.
    std::unique_ptr<core::CFamily> singleFamily_;
    ComPtr<IExportSelection> filter_;
};

TEST_F(ExportFilterTest, PersonsNeedTheScopeAndTheLivingFlag) {
    filter_->put_ExportLiving(TRUE);
    // Person 2 is deceased and the flag is on, so the missing scope is the only thing left that
    // can exclude them.
    EXPECT_EQ(filter_->is_Included(person(2)), S_FALSE) << "no scope excludes all";

    ComPtr<IExportSelection> scoped;
    ASSERT_EQ(create_ExportFilter(&scoped), S_OK);
    scoped->put_PersonScope(treeFace_.Get());
    scoped->put_ExportLiving(TRUE);
    EXPECT_EQ(scoped->is_Included(person(1)), S_OK);
    EXPECT_EQ(scoped->is_Included(person(2)), S_OK);
    ComPtr<IObjectCollection> selection;
    ASSERT_EQ(scoped->get_Selection(&selection), S_OK);
    LONG count = 0;
    selection->get_Count(&count);
    // Person 3 has not been asked about yet but is counted: the selection covers the whole scope,
    // not just the persons who already have a verdict.
    EXPECT_EQ(count, 3);

    // Switching living persons off after verdicts were given excludes them from then on.
    scoped->put_ExportLiving(FALSE);
    // Person 1 got S_OK a moment ago, so that cached verdict must not survive the change of flag.
    // Person 2 is deceased and stays in.
    EXPECT_EQ(scoped->is_Included(person(1)), S_FALSE);
    EXPECT_EQ(scoped->is_Included(person(2)), S_OK);
}

TEST_F(ExportFilterTest, VerdictsFollowTheScopeAndTheFlagBothWays) {
    scope_Tree();
    // Starts with the flag off, so the change below runs from excluded to included, the opposite
    // way to the test above.
    filter_->put_ExportLiving(FALSE);
    EXPECT_EQ(filter_->is_Included(person(1)), S_FALSE);
    EXPECT_EQ(filter_->is_Included(person(2)), S_OK);
    filter_->put_ExportLiving(TRUE);
    EXPECT_EQ(filter_->is_Included(person(1)), S_OK) << "a living person is in again";
    // A null person is simply not included. The event queries answer null with E_INVALIDARG
    // instead.
    EXPECT_EQ(filter_->is_Included(nullptr), S_FALSE);

    // A new scope drops the verdicts given under the old one.
    ComPtr<IFamilyTree> other = coretest::new_Tree();
    coretest::add_Persons(*coretest::tree_Of(other.Get()), {{1, 1}});
    ASSERT_EQ(filter_->put_PersonScope(other.Get()), S_OK);
    // Person 2 was S_OK under the first tree. The flag is still on, so only membership of the new
    // scope decides here and for the stranger.
    EXPECT_EQ(filter_->is_Included(person(2)), S_FALSE);
    IPerson* stranger = coretest::tree_Of(other.Get())->find_PersonById(1)->person_Face();
    EXPECT_EQ(filter_->is_Included(stranger), S_OK);
}

TEST_F(ExportFilterTest, SelectionKeepsTheScopeOrderOnceEach) {
    // The order 3, 1, 3 is neither sorted nor free of repeats. The selection must come out as 3,
    // 1: the first mention fixes the place and the second is dropped.
    auto listed = com::make_object<CListedPersons>(std::vector{person(3), person(1), person(3)});
    ASSERT_EQ(filter_->put_PersonScope(static_cast<IPersonManager*>(listed.Get())), S_OK);
    filter_->put_ExportLiving(TRUE);
    // A person outside the scope asked about first gets a cached living test, not membership.
    filter_->put_EventState(u"DEAT", ExportIfDeceased);
    // Person 2 is deceased, so the event passes although the person is not in the scope; event
    // queries don't test membership. The next line checks that this answer did not make person 2 a
    // member.
    EXPECT_EQ(filter_->is_EventIncluded(u"DEAT", person(2)), S_OK);
    EXPECT_EQ(filter_->is_Included(person(2)), S_FALSE);
    EXPECT_EQ(filter_->is_Included(person(3)), S_OK);
    EXPECT_EQ(filter_->is_Included(person(1)), S_OK);
    ComPtr<IObjectCollection> selection;
    ASSERT_EQ(filter_->get_Selection(&selection), S_OK);
    EXPECT_EQ(persons_In(selection.Get()), (std::vector{person(3), person(1)}));
}

// Each row gives a state to put, the state read back, and the verdict for a living person, a
// deceased one, the couple and the single partner. Refused events answer E_FAIL, where refused
// persons answer S_FALSE. Under ExportIfDeceased one living partner is enough to refuse the
// couple: person 1 lives, so couple is E_FAIL, while person 3 alone gives S_OK. The unknown state
// 7 is stored as ExportAlways.
TEST_F(ExportFilterTest, EventStatesDecideByTheLivingTest) {
    scope_Tree();
    filter_->put_ExportLiving(TRUE);
    struct Case {
        LONG state;
        LONG stored;
        HRESULT living, deceased, couple, single;
    } cases[] = {
        {ExportAlways, ExportAlways, S_OK, S_OK, S_OK, S_OK},
        {ExportIfDeceased, ExportIfDeceased, E_FAIL, S_OK, E_FAIL, S_OK},
        {ExportNever, ExportNever, E_FAIL, E_FAIL, E_FAIL, E_FAIL},
        {7, ExportAlways, S_OK, S_OK, S_OK, S_OK},
    };
    // All rows use the same filter and key, so each put must replace the previous state: the last
    // row has to pass again right after ExportNever refused everything.
    for (const Case& c : cases) {
        ASSERT_EQ(filter_->put_EventState(u"OCCU", c.state), S_OK);
        LONG stored = -1;
        EXPECT_EQ(filter_->get_EventState(u"OCCU", &stored), S_OK);
        EXPECT_EQ(stored, c.stored) << c.state;
        EXPECT_EQ(filter_->is_EventIncluded(u"OCCU", person(1)), c.living) << c.state;
        EXPECT_EQ(filter_->is_EventIncluded(u"OCCU", person(2)), c.deceased) << c.state;
        EXPECT_EQ(filter_->is_FamilyEventIncluded(u"OCCU", couple_), c.couple) << c.state;
        // A family with one partner is judged by that partner.
        EXPECT_EQ(filter_->is_FamilyEventIncluded(u"OCCU", single_), c.single) << c.state;
    }
    EXPECT_EQ(filter_->is_EventIncluded(nullptr, person(1)), E_INVALIDARG);
    EXPECT_EQ(filter_->is_FamilyEventIncluded(u"MARR", nullptr), E_INVALIDARG);
}

TEST_F(ExportFilterTest, AKeyIsFoundByItsTextWhateverItsAddress) {
    filter_->put_ExportLiving(TRUE);
    ASSERT_EQ(filter_->put_EventState(u"OCCU", ExportNever), S_OK);
    // One key is a prefix of the other, so a comparison that stopped at the shorter length would
    // mix them up.
    ASSERT_EQ(filter_->put_EventState(u"OCC", ExportIfDeceased), S_OK);
    // One buffer asked with several texts in turn, as a caller reusing its memory would.
    char16_t key[8] = {};
    // Keys that were never put answer ExportAlways because the living flag is on. OCCU comes up
    // twice, with other texts in the same buffer between.
    const struct {
        std::u16string text;
        LONG state;
    } cases[] = {
        {u"OCCU", ExportNever},   {u"BIRT", ExportAlways}, {u"OCC", ExportIfDeceased},
        {u"OCCUP", ExportAlways}, {u"OCCU", ExportNever},  {u"", ExportAlways},
    };
    for (const auto& c : cases) {
        // Clearing the whole buffer ends the shorter texts properly. Without it, OCC copied over
        // BIRT would read as OCCT. The longest text has five units, so a terminator always remains
        // within the eight.
        std::fill(std::begin(key), std::end(key), u'\0');
        std::copy(c.text.begin(), c.text.end(), key);
        LONG state = -1;
        EXPECT_EQ(filter_->get_EventState(key, &state), S_OK);
        EXPECT_EQ(state, c.state) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(ExportFilterTest, NewTypesStartByTheLivingFlag) {
    LONG state = -1;
    filter_->put_ExportLiving(TRUE);
    // This first query also fixes the state of BIRT, which the last check depends on; asking only
    // after the flag is off would give ExportIfDeceased.
    filter_->get_EventState(u"BIRT", &state);
    EXPECT_EQ(state, ExportAlways);
    filter_->put_ExportLiving(FALSE);
    filter_->get_EventState(u"DEAT", &state);
    EXPECT_EQ(state, ExportIfDeceased);
    filter_->get_EventState(u"BIRT", &state);
    EXPECT_EQ(state, ExportAlways) << "a known type keeps its state";
}

TEST_F(ExportFilterTest, SettingsRoundTripInOrdinalKeyOrder) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("export.ini");
    filter_->put_ExportLiving(FALSE);
    // Put out of order so that the file shows the sorting. Each state is saved as two values,
    // NoExport and NoLiving: ExportAlways is 0 and 0, ExportIfDeceased 0 and 1, ExportNever 1 and
    // 1.
    filter_->put_EventState(u"_UNI", ExportNever);
    filter_->put_EventState(u"BIRT", ExportAlways);
    filter_->put_EventState(u"Z", ExportIfDeceased);
    {
        // The block releases the store before the file is read back. Attach takes over the
        // reference that create_IniSettings returns, without adding another.
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(path.c_str()));
        ComPtr<IConfigurable> configurable;
        ASSERT_EQ(filter_->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
        EXPECT_TRUE(configurable->save_Settings(store.Get()));
    }
    EXPECT_FALSE(get_ExportLivingPersons());
    // Upper case before "_", which sorts before lower case: the code units' order.
    EXPECT_EQ(folder.read("export.ini"),
              "[default\\CExportFilter]\r\nEventCount=3\r\nLiving=0\r\n"
              "[default\\CExportFilter\\Event0]\r\nNoExport=0\r\nNoLiving=0\r\nGEDCOM=BIRT\r\n"
              "[default\\CExportFilter\\Event1]\r\nNoExport=0\r\nNoLiving=1\r\nGEDCOM=Z\r\n"
              "[default\\CExportFilter\\Event2]\r\nNoExport=1\r\nNoLiving=1\r\nGEDCOM=_UNI\r\n");

    ComPtr<IExportSelection> loaded;
    ASSERT_EQ(create_ExportFilter(&loaded), S_OK);
    {
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(path.c_str()));
        ComPtr<IConfigurable> configurable;
        ASSERT_EQ(loaded->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
        EXPECT_TRUE(configurable->load_Settings(store.Get()));
    }
    EXPECT_EQ(loaded->get_ExportLiving(), S_FALSE);
    // With Living=0 an unknown type would answer ExportIfDeceased, so _UNI and BIRT are the keys
    // that show the entries were read.
    for (auto [key, state] :
         {std::pair{u"_UNI", ExportNever}, {u"BIRT", ExportAlways}, {u"Z", ExportIfDeceased}}) {
        LONG read = -1;
        loaded->get_EventState(key, &read);
        EXPECT_EQ(read, state);
    }
}

TEST_F(ExportFilterTest, LoadingStopsAtTheFirstMissingSection) {
    tavtest::TempFolder folder;
    struct Case {
        const char* name;
        std::string ini;
        const char16_t* key;
        LONG state;
    } cases[] = {
        {"absurd count",
         "[default\\CExportFilter]\nEventCount=-1\n[default\\CExportFilter\\Event0]\nNoExport=1\n"
         "GEDCOM=OCCU\n",
         u"OCCU", ExportNever},
        {"no key", "[default\\CExportFilter]\nEventCount=1\n[default\\CExportFilter\\Event0]\nNoExport=1\n",
         u"???", ExportNever},
        {"later wins",
         "[default\\CExportFilter]\nEventCount=2\n[default\\CExportFilter\\Event0]\nNoExport=1\n"
         "GEDCOM=OCCU\n[default\\CExportFilter\\Event1]\nNoExport=0\nNoLiving=0\nGEDCOM=OCCU\n",
         u"OCCU", ExportAlways},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same file, and the store opened on it is released at the end of
        // the turn. A new filter per case keeps entries from carrying over.
        const std::u16string path = folder.write("load.ini", c.ini);
        ComPtr<IExportSelection> loaded;
        ASSERT_EQ(create_ExportFilter(&loaded), S_OK);
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(path.c_str()));
        ComPtr<IConfigurable> configurable;
        ASSERT_EQ(loaded->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
        configurable->load_Settings(store.Get());
        LONG state = -1;
        loaded->get_EventState(c.key, &state);
        EXPECT_EQ(state, c.state) << c.name;
    }
}

TEST_F(ExportFilterTest, FacesAndTheEventTypeMap) {
    ComPtr<IUnknown> identity;
    ASSERT_EQ(filter_->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    // COM identity: asking any face for IUnknown must give the same pointer, here the one that
    // IExportSelection itself converts to.
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(filter_.Get()));
    ComPtr<IEventTypeMap> map;
    ASSERT_EQ(filter_->get_EventTypeMap(&map), S_OK);
    ComPtr<IEventTypeCollection> types;
    ASSERT_EQ(map->enumerate(&types), S_OK);
    LONG count = 0;
    types->get_Count(&count);
    EXPECT_GT(count, 0);
    ComPtr<IEventType> found;
    // The map can list its types but does not offer lookup by key.
    EXPECT_EQ(map->find(u"BIRT", &found), E_NOTIMPL);
    ComPtr<IPersonManager> scope;
    // No scope has been put in this test, and the getter reports that as a failure rather than as
    // success with a null pointer. Putting null is refused too, so it can't be used to clear a
    // scope.
    EXPECT_TRUE(FAILED(filter_->get_PersonScope(&scope)));
    EXPECT_EQ(filter_->put_PersonScope(nullptr), E_INVALIDARG);
}

}  // namespace

// The undo manager and its units over a real tree: recording, moving between the stacks, the faults of moves
// to units that are not there, and a long seeded history whose every step undoes and redoes exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TavCore/editing/undo/CPersonAddUnit.h"
#include "TavCore/editing/undo/CPersonEditUnit.h"
#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IObjectList.h"
#include "model/IObjectSnapshot.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/com/bstr.h"
#include "platform/com/undo.h"
#include "platform/text/text.h"

namespace {

using core::CFamily;
using core::CPerson;
using coretest::new_Tree;
using coretest::tree_Of;

// Persons (id, sex, parents, partner families) and families (partners and children), in a fixed order.
std::string dump(core::CFamilyTree& tree) {
    std::ostringstream out;
    auto id = [](const CPerson* p) { return p ? p->id() : 0; };
    for (CPerson* person : tree.persons()) {
        out << "P" << person->id() << " s" << person->sex() << " f" << id(person->father()) << " m"
            << id(person->mother()) << " [";
        for (CFamily* family : person->families())
            out << id(family->other_Partner(person)) << ",";
        out << "]\n";
    }
    std::vector<std::string> families;
    for (CFamily* family : tree.families()) {
        std::ostringstream line;
        line << "F" << id(family->husband()) << "+" << id(family->wife()) << " <";
        for (CPerson* child : family->children())
            line << child->id() << ",";
        line << ">";
        families.push_back(line.str());
    }
    // Families put back by an undo come back at the end of the tree's list.
    std::sort(families.begin(), families.end());
    for (const auto& line : families)
        out << line << "\n";
    return out.str();
}

// A stand-in tree that has no root family.
class CBareTree final : public com::ComObject<IFamilyTree> {
public:
    HRESULT get_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT reset_Connections() override { return E_NOTIMPL; }
    HRESULT find_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT get_Component(LONG, IUnknown**) override { return E_NOTIMPL; }
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = new_Tree();
        tree_ = tree_Of(treeFace_.Get());
        ASSERT_NE(tree_, nullptr);
        ASSERT_EQ(treeFace_.As(&root_), S_OK);
    }
    ComPtr<IUndoManager> new_Manager() {
        ComPtr<IUndoManager> manager;
        EXPECT_EQ(create_UndoManager(treeFace_.Get(), &manager), S_OK);
        return manager;
    }
    LONG undo_Count(IUndoManager* manager) {
        LONG count = -1;
        manager->get_UndoCount(&count);
        return count;
    }
    LONG redo_Count(IUndoManager* manager) {
        LONG count = -1;
        manager->get_RedoCount(&count);
        return count;
    }
    // A person made the way the person creator makes one: put into the tree, then announced.
    CPerson* create_Person(LONG sex) {
        CPerson* person = tree_->new_Person(0, 0);
        person->set_Sex(sex);
        EXPECT_EQ(tree_->structure_Notify()->OnCreatePerson(person->person_Face()), S_OK);
        return person;
    }
    // The newest unit of the undo stack (index 0) or older ones.
    ComPtr<IUnknown> undo_Unit(IUndoManager* manager, LONG index) {
        ComPtr<IObjectSnapshot> snapshot;
        EXPECT_EQ(manager->QueryInterface(com::iid_of<IObjectSnapshot>, com::void_pp(&snapshot)), S_OK);
        ComPtr<IUnknown> unit;
        EXPECT_EQ(snapshot->get_Item(&unit, index), S_OK);
        return unit;
    }
    std::vector<IUnknown*> redo_Units(IUndoManager* manager) {
        ComPtr<IOleUndoManager> ole;
        EXPECT_EQ(manager->QueryInterface(com::iid_of<IOleUndoManager>, com::void_pp(&ole)), S_OK);
        ComPtr<IEnumOleUndoUnits> units;
        EXPECT_EQ(ole->EnumRedoable(&units), S_OK);
        std::vector<IUnknown*> identities;
        IOleUndoUnit* unit = nullptr;
        while (units->Next(1, &unit, nullptr) == S_OK) {
            ComPtr<IUnknown> identity;
            unit->QueryInterface(IID_IUnknown, com::void_pp(&identity));
            identities.push_back(identity.Get());
            unit->Release();
        }
        return identities;
    }
    // A family of two new partners with children; returns the family.
    CFamily* new_Family(CPerson* husband, CPerson* wife, std::initializer_list<CPerson*> children) {
        CFamily* family = tree_->new_Family(wife, husband);
        // The tree may have exchanged the partners by their sexes.
        for (CPerson* child : children) {
            family->insert_Child(child);
            child->set_Parents(family->husband(), family->wife());
        }
        return family;
    }

    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    ComPtr<IFamily> root_;
};

TEST_F(UndoTest, CreatingAPersonRecordsOneUnitThatUndoesAndRedoes) {
    auto manager = new_Manager();
    CPerson* person = create_Person(1);
    ASSERT_EQ(undo_Count(manager.Get()), 1);
    EXPECT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(tree_->find_PersonById(person->id()), nullptr);
    EXPECT_EQ(undo_Count(manager.Get()), 0);
    EXPECT_EQ(redo_Count(manager.Get()), 1);
    EXPECT_EQ(manager->redo_To(nullptr), S_OK);
    EXPECT_EQ(tree_->find_PersonById(person->id()), person);
    EXPECT_EQ(undo_Count(manager.Get()), 1);
    EXPECT_EQ(redo_Count(manager.Get()), 0);
}

TEST_F(UndoTest, ChangesMadeByAnUndoAreNotRecordedAndANewChangeEmptiesTheRedoStack) {
    auto manager = new_Manager();
    ComPtr<IPerson> child;
    ASSERT_EQ(root_->new_Child(2, &child), S_OK);
    create_Person(1);
    ASSERT_EQ(undo_Count(manager.Get()), 2);
    // Undoing the person unit makes the tree report the child deleted: no unit for that.
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(undo_Count(manager.Get()), 1);
    EXPECT_EQ(redo_Count(manager.Get()), 1);
    create_Person(2);
    EXPECT_EQ(undo_Count(manager.Get()), 2);
    EXPECT_EQ(redo_Count(manager.Get()), 0);
}

TEST_F(UndoTest, UndoToTheThirdNewestLeavesItInFrontOfTheRedoStack) {
    auto manager = new_Manager();
    for (int i = 0; i < 5; ++i)
        create_Person(i % 3);
    auto newest = undo_Unit(manager.Get(), 0), second = undo_Unit(manager.Get(), 1),
         third = undo_Unit(manager.Get(), 2);
    ComPtr<IObjectSnapshot> before;
    ASSERT_EQ(manager->get_UndoList(&before), S_OK);
    ASSERT_EQ(manager->undo_To(third.Get()), S_OK);
    EXPECT_EQ(undo_Count(manager.Get()), 2);
    EXPECT_EQ(redo_Units(manager.Get()), (std::vector<IUnknown*>{third.Get(), second.Get(), newest.Get()}));
    // The lists are snapshots: the one taken before keeps all five units, newest first.
    LONG count = 0;
    ASSERT_EQ(before->get_Count(&count), S_OK);
    EXPECT_EQ(count, 5);
    // Units compare by their identity: the lists hand out the unit's stored face.
    auto identity = [](IUnknown* object) {
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(object->QueryInterface(IID_IUnknown, com::void_pp(&unknown)), S_OK);
        return unknown.Get();
    };
    ComPtr<IUnknown> first;
    ASSERT_EQ(before->get_Item(&first, 0), S_OK);
    EXPECT_EQ(identity(first.Get()), identity(newest.Get()));
    ComPtr<IObjectSnapshot> redoList;
    ASSERT_EQ(manager->get_RedoList(&redoList), S_OK);
    ASSERT_EQ(redoList->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(redoList->get_Item(&first, 0), S_OK);
    EXPECT_EQ(identity(first.Get()), identity(third.Get()));
    EXPECT_EQ(manager->redo_To(newest.Get()), S_OK);
    EXPECT_EQ(undo_Count(manager.Get()), 5);
    EXPECT_EQ(undo_Unit(manager.Get(), 0).Get(), newest.Get());
}

TEST_F(UndoTest, AMoveToAUnitThatIsNotOnTheStackMovesNothing) {
    auto manager = new_Manager();
    auto other = new_Manager();  // a second manager records the same changes
    for (int i = 0; i < 3; ++i)
        create_Person(1);
    ASSERT_EQ(undo_Count(other.Get()), 3);
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    const std::string before = dump(*tree_);
    auto foreign = undo_Unit(other.Get(), 1);
    ComPtr<IUnknown> onRedo;
    {
        ComPtr<IObjectList> redo;
        ASSERT_EQ(dynamic_cast<CUndoManager*>(manager.Get())->get_RedoUnits(&redo), S_OK);
        ASSERT_EQ(redo->get_Item(1, &onRedo), S_OK);
    }
    auto undoUnit = undo_Unit(manager.Get(), 0);
    auto plain = com::make_object<CBareTree>();
    struct Case {
        const char* name;
        bool undo;
        IUnknown* unit;
    };
    for (const Case& c : {Case{"unit of another manager", true, foreign.Get()},
                          Case{"unit of the redo stack", true, onRedo.Get()},
                          Case{"unit of the undo stack", false, undoUnit.Get()},
                          Case{"object that is no unit", true, static_cast<IFamilyTree*>(plain.Get())}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.undo ? manager->undo_To(c.unit) : manager->redo_To(c.unit), E_INVALIDARG);
        EXPECT_EQ(undo_Count(manager.Get()), 2);
        EXPECT_EQ(redo_Count(manager.Get()), 1);
        EXPECT_EQ(dump(*tree_), before);
    }
    ComPtr<IUndoManager> empty;
    ASSERT_EQ(create_UndoManager(nullptr, &empty), S_OK);
    EXPECT_EQ(empty->undo_To(nullptr), E_INVALIDARG);
    EXPECT_EQ(empty->redo_To(nullptr), E_INVALIDARG);
}

TEST_F(UndoTest, UnitsGoOnAnyManagerThroughAddAndDoAlwaysUndoes) {
    auto manager = new_Manager();
    CPerson* person = create_Person(1);
    auto unit = undo_Unit(manager.Get(), 0);
    ComPtr<IUndoManager> other;
    ASSERT_EQ(create_UndoManager(nullptr, &other), S_OK);
    ComPtr<IOleUndoManager> ole;
    ASSERT_EQ(other.As(&ole), S_OK);
    ComPtr<IOleUndoUnit> oleUnit;
    ASSERT_EQ(unit.As(&oleUnit), S_OK);
    EXPECT_EQ(ole->Add(oleUnit.Get()), S_OK);
    EXPECT_EQ(undo_Count(other.Get()), 1);
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    // On the redo stack, Do still undoes: the person is gone already, so that fails and nothing comes back.
    EXPECT_TRUE(FAILED(oleUnit->Do(ole.Get())));
    EXPECT_EQ(tree_->find_PersonById(person->id()), nullptr);
    EXPECT_EQ(undo_Count(other.Get()), 1);
}

TEST_F(UndoTest, APersonUnitOnATreeWithoutARootFamilyFails) {
    auto bare = com::make_object<CBareTree>();
    auto unit = com::make_object<CPersonAddUnit>(static_cast<IFamilyTree*>(bare.Get()), nullptr, 0, nullptr);
    EXPECT_TRUE(FAILED(unit->undo()));
    EXPECT_TRUE(FAILED(unit->redo()));
}

// What the person editor changes in a person's records is one unit: undo and redo exchange the records, and a
// run that changed nothing records nothing.
TEST_F(UndoTest, EditedRecordsAreOneUnitThatExchangesThem) {
    ComPtr<IUndoManager> shared;
    ASSERT_EQ(share_UndoManager(treeFace_.Get(), &shared), S_OK);
    CPerson* person = create_Person(2);
    person->set_Names(u"Anna", u"Probe");
    ASSERT_TRUE(person->details().birth.date().parse(u"1.2.1900"));
    const LONG before = undo_Count(shared.Get());
    const core::PersonRecords kept(*person);
    EXPECT_EQ(record_PersonEdit(treeFace_.Get(), *person, kept), S_FALSE);
    EXPECT_EQ(undo_Count(shared.Get()), before);

    person->set_Names(u"Berta", nullptr);
    ASSERT_TRUE(person->details().birth.date().parse(u"3.4.1901"));
    person->put_RefNumber(u"R7");
    person->put_Religion(2);
    const std::u16string edited = core::PersonRecords(*person).fingerprint();
    ASSERT_EQ(record_PersonEdit(treeFace_.Get(), *person, kept), S_OK);
    ASSERT_EQ(undo_Count(shared.Get()), before + 1);
    // The unit names the person it changed.
    ComPtr<IOleUndoManager> ole;
    ASSERT_EQ(shared.As(&ole), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(ole->GetLastUndoDescription(&text), S_OK);
    const std::u16string description = text;
    SysFreeString(text);
    EXPECT_NE(description.find(u"Berta"), std::u16string::npos) << text::to_Utf8(description);

    ASSERT_EQ(shared->undo_To(nullptr), S_OK);
    EXPECT_EQ(std::u16string(person->name().get_GivenName()), u"Anna");
    EXPECT_EQ(core::PersonRecords(*person).fingerprint(), kept.fingerprint());
    ASSERT_EQ(shared->redo_To(nullptr), S_OK);
    EXPECT_EQ(std::u16string(person->name().get_GivenName()), u"Berta");
    EXPECT_EQ(core::PersonRecords(*person).fingerprint(), edited);
    // A date alone is a change too.
    const core::PersonRecords dated(*person);
    ASSERT_TRUE(person->details().birth.date().parse(u"5.6.1902"));
    EXPECT_EQ(record_PersonEdit(treeFace_.Get(), *person, dated), S_OK);
}

// The person editor's session: each kind of change it makes (the sex, a further event, an address, a
// picture, a cited source of the person or of an event) is one unit with the records, Cancel puts everything
// back and leaves nothing to redo.
TEST_F(UndoTest, EditorSessionTakesEveryChangeOrNone) {
    ComPtr<IUndoManager> shared;
    ASSERT_EQ(share_UndoManager(treeFace_.Get(), &shared), S_OK);
    CPerson* person = create_Person(1);
    person->set_Names(u"Anna", u"Probe");
    ComPtr<ISource> source;
    ASSERT_EQ(new_SourceObject(treeFace_.Get(), 4, &source), S_OK);
    const auto cite = [&](ISourceable* sources) { ASSERT_EQ(sources->add_Source(source.Get()), S_OK); };
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"sex", [&] { person->set_Sex(2); }},
        {"further event", [&] { ASSERT_NE(person->extra()->get_Events().get_Event(u"EDUC"), nullptr); }},
        {"address",
         [&] {
             CAddressSlots& addresses = person->extra()->get_Addresses();
             ASSERT_TRUE(addresses.select(0));
             addresses.current()->put_Street(u"Hafenstraße 1");
         }},
        {"picture", [&] { EXPECT_GE(person->extra()->get_Pictures().add_Image(u"anna.jpg", nullptr), 0); }},
        {"person source",
         [&] {
             ComPtr<ISourceable> sources;
             ASSERT_EQ(person->extra()->get_Sources(&sources), S_OK);
             cite(sources.Get());
         }},
        {"event source",
         [&] {
             ComPtr<IEvent> birth;
             ComPtr<ISourceable> sources;
             ASSERT_EQ(person->get_Event(u"BIRT", &birth), S_OK);
             ASSERT_EQ(birth->get_Sources(&sources), S_OK);
             cite(sources.Get());
         }},
    };
    for (const Case& c : cases) {
        const std::u16string before = core::PersonRecords(*person).fingerprint();
        const LONG units = undo_Count(shared.Get());
        {
            CPersonEditSession session(treeFace_.Get(), *person);
            c.make();
            // A person the editor made on the way (a new parent) is part of the step.
            create_Person(0);
            EXPECT_EQ(session.commit(), S_OK) << c.change;
        }
        const std::u16string edited = core::PersonRecords(*person).fingerprint();
        EXPECT_NE(edited, before) << c.change << " is not seen as a change";
        const size_t persons = tree_->persons().count();
        ASSERT_EQ(undo_Count(shared.Get()), units + 1) << c.change;
        ASSERT_EQ(shared->undo_To(nullptr), S_OK);
        EXPECT_EQ(core::PersonRecords(*person).fingerprint(), before) << c.change;
        EXPECT_EQ(tree_->persons().count(), persons - 1) << c.change;
        ASSERT_EQ(shared->redo_To(nullptr), S_OK);
        EXPECT_EQ(core::PersonRecords(*person).fingerprint(), edited) << c.change;
        EXPECT_EQ(tree_->persons().count(), persons) << c.change;

        // The same change cancelled: nothing stays, nothing is left to redo.
        ASSERT_EQ(shared->undo_To(nullptr), S_OK);
        {
            CPersonEditSession session(treeFace_.Get(), *person);
            c.make();
            create_Person(0);
            session.cancel();
        }
        EXPECT_EQ(core::PersonRecords(*person).fingerprint(), before) << c.change;
        EXPECT_EQ(tree_->persons().count(), persons - 1) << c.change;
        EXPECT_EQ(undo_Count(shared.Get()), units) << c.change;
        EXPECT_EQ(redo_Count(shared.Get()), 0) << c.change << ": redo brings back a cancelled edit";
    }
    // An editor that changed nothing records nothing; what it undid itself (a new parent it did not link)
    // is not left to redo, while what was to redo before it opened stays.
    const LONG units = undo_Count(shared.Get());
    ASSERT_EQ(redo_Count(shared.Get()), 0);
    create_Person(0);
    ASSERT_EQ(shared->undo_To(nullptr), S_OK);
    {
        CPersonEditSession session(treeFace_.Get(), *person);
        create_Person(0);
        ASSERT_EQ(shared->undo_To(nullptr), S_OK);
        EXPECT_EQ(session.commit(), S_FALSE);
    }
    EXPECT_EQ(undo_Count(shared.Get()), units);
    EXPECT_EQ(redo_Count(shared.Get()), 0) << "redo brings back the person the editor did not keep";
    {
        CPersonEditSession session(treeFace_.Get(), *person);
        EXPECT_EQ(session.commit(), S_FALSE);
    }
    EXPECT_EQ(redo_Count(shared.Get()), 0);
    create_Person(0);
    ASSERT_EQ(shared->undo_To(nullptr), S_OK);
    {
        CPersonEditSession session(treeFace_.Get(), *person);
        EXPECT_EQ(session.commit(), S_FALSE);
    }
    EXPECT_EQ(redo_Count(shared.Get()), 1) << "an editor that changed nothing drops what was to redo";
}

TEST_F(UndoTest, UndoingAPersonsDeletionPutsBackItsFamilies) {
    coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 0}, {4, 2}, {5, 1}});
    CPerson *father = tree_->find_PersonById(1), *mother = tree_->find_PersonById(2);
    CFamily* first = new_Family(father, mother, {tree_->find_PersonById(3)});
    CFamily* second = new_Family(father, tree_->find_PersonById(4), {tree_->find_PersonById(5)});
    const std::string before = dump(*tree_);
    auto manager = new_Manager();
    ASSERT_EQ(root_->del_Child(father->person_Face()), S_OK);
    const std::string after = dump(*tree_);
    ASSERT_EQ(father->families().count(), 0);
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(dump(*tree_), before);
    // The same family objects are back.
    EXPECT_EQ(father->find_Family(mother), first);
    EXPECT_EQ(tree_->find_PersonById(5)->father(), father);
    EXPECT_GE(tree_->families().find_Item(second), 0);
    ASSERT_EQ(manager->redo_To(nullptr), S_OK);
    EXPECT_EQ(dump(*tree_), after);
}

TEST_F(UndoTest, UndoingADissolvedPartnershipBringsBackTheSameFamily) {
    coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 0}});
    CPerson *husband = tree_->find_PersonById(1), *wife = tree_->find_PersonById(2);
    CFamily* family = new_Family(husband, wife, {tree_->find_PersonById(3)});
    const std::string before = dump(*tree_);
    auto manager = new_Manager();
    // The partnership is dissolved in the tree, which reports it.
    ASSERT_TRUE(tree_->remove_Family(family));
    ASSERT_EQ(tree_->structure_Notify()->OnDeletePartner(husband->person_Face(), wife->person_Face()), S_OK);
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(husband->find_Family(wife), family);
    EXPECT_EQ(tree_->find_PersonById(3)->mother(), wife);
    EXPECT_EQ(dump(*tree_), before);
}

// A partnership made through the person's face (as the edit manager makes one) is one unit: undo takes the
// family away, redo makes it again, and asking for a partnership that exists records nothing.
TEST_F(UndoTest, APartnershipMadeThroughThePersonUndoesAndRedoes) {
    coretest::add_Persons(*tree_, {{1, 1}, {2, 2}});
    CPerson *husband = tree_->find_PersonById(1), *wife = tree_->find_PersonById(2);
    const std::string before = dump(*tree_);
    auto manager = new_Manager();
    IFamily* made = nullptr;
    ASSERT_EQ(wife->add_Partner(husband->person_Face(), &made), S_OK);
    ASSERT_NE(made, nullptr);
    const std::string after = dump(*tree_);
    EXPECT_EQ(undo_Count(manager.Get()), 1);
    IFamily* again = nullptr;
    ASSERT_EQ(husband->add_Partner(wife->person_Face(), &again), S_OK);
    EXPECT_EQ(again, made);
    EXPECT_EQ(undo_Count(manager.Get()), 1);

    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(husband->find_Family(wife), nullptr);
    EXPECT_EQ(dump(*tree_), before);
    ASSERT_EQ(manager->redo_To(nullptr), S_OK);
    EXPECT_NE(husband->find_Family(wife), nullptr);
    EXPECT_EQ(dump(*tree_), after);
    EXPECT_EQ(undo_Count(manager.Get()), 1);
    EXPECT_EQ(redo_Count(manager.Get()), 0);
}

// A partnership dissolved through the person's face is one unit too: undo brings back the same family with
// its child, redo dissolves it again.
TEST_F(UndoTest, APartnershipDissolvedThroughThePersonUndoesAndRedoes) {
    coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 0}});
    CPerson *husband = tree_->find_PersonById(1), *wife = tree_->find_PersonById(2);
    CFamily* family = new_Family(husband, wife, {tree_->find_PersonById(3)});
    const std::string before = dump(*tree_);
    auto manager = new_Manager();
    ASSERT_EQ(wife->del_Family(static_cast<IFamily*>(family)), S_OK);
    const std::string after = dump(*tree_);
    ASSERT_EQ(husband->find_Family(wife), nullptr);
    EXPECT_EQ(undo_Count(manager.Get()), 1);

    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    EXPECT_EQ(husband->find_Family(wife), family);
    EXPECT_EQ(tree_->find_PersonById(3)->mother(), wife);
    EXPECT_EQ(dump(*tree_), before);
    ASSERT_EQ(manager->redo_To(nullptr), S_OK);
    EXPECT_EQ(dump(*tree_), after);
}

TEST_F(UndoTest, DescriptionsNameTheObjectsInOrder) {
    auto manager = new_Manager();
    ComPtr<IOleUndoManager> ole;
    ASSERT_EQ(manager.As(&ole), S_OK);
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(ole->GetLastUndoDescription(&text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 0}});
    CFamily* family = new_Family(tree_->find_PersonById(1), tree_->find_PersonById(2), {});
    CPerson* child = tree_->find_PersonById(3);
    ASSERT_EQ(tree_->structure_Notify()->OnCreateChild(child->person_Face(), static_cast<IFamily*>(family)),
              S_OK);
    const char16_t* childText = nullptr;
    ASSERT_EQ(child->get_String(&childText), S_OK);
    const std::u16string childName = childText;
    const char16_t* familyText = nullptr;
    ASSERT_EQ(family->get_String(&familyText), S_OK);
    const std::u16string familyName = familyText;
    ASSERT_FALSE(familyName.empty());
    ASSERT_EQ(ole->GetLastUndoDescription(&text), S_OK);
    std::u16string description = text;
    SysFreeString(text);
    auto childAt = description.find(childName), familyAt = description.find(familyName);
    ASSERT_NE(childAt, std::u16string::npos) << text::to_Utf8(description);
    ASSERT_NE(familyAt, std::u16string::npos) << text::to_Utf8(description);
    EXPECT_LT(childAt, familyAt);
    // Enable empties both stacks, whatever its argument.
    create_Person(1);
    create_Person(2);
    ASSERT_EQ(manager->undo_To(nullptr), S_OK);
    ASSERT_EQ(redo_Count(manager.Get()), 1);
    EXPECT_EQ(ole->Enable(TRUE), S_OK);
    EXPECT_EQ(undo_Count(manager.Get()), 0);
    EXPECT_EQ(redo_Count(manager.Get()), 0);
}

// A seeded history of person creations (both ways the tree reports them), deletions of persons with their
// families, and children added to and removed from families: after every step its undo gives the dump before
// it and its redo the dump after it; undoing everything gives the start and redoing everything the end.
TEST_F(UndoTest, ASeededHistoryUndoesAndRedoesExactly) {
    std::mt19937 random(20261214);
    for (LONG id = 1; id <= 120; ++id)
        ASSERT_NE(tree_->new_Person(id, 1 + id % 2), nullptr);
    for (LONG id = 1; id + 3 <= 120; id += 4) {
        CPerson* husband = tree_->find_PersonById(id + (id % 2 == 0));
        CPerson* wife = tree_->find_PersonById(id + (id % 2 == 1));
        new_Family(husband, wife, {tree_->find_PersonById(id + 2), tree_->find_PersonById(id + 3)});
        // Second marriages across the tree.
        if (id > 8 && id % 3 == 0) tree_->new_Family(tree_->find_PersonById(id - 7), husband);
    }
    const std::string start = dump(*tree_);
    auto manager = new_Manager();
    const int steps = 300;
    for (int step = 0; undo_Count(manager.Get()) < steps; ++step) {
        SCOPED_TRACE(step);
        const std::string before = dump(*tree_);
        const LONG count = undo_Count(manager.Get());
        const auto& persons = tree_->persons();
        const auto& families = tree_->families();
        CPerson* anyone = persons[random() % persons.count()];
        CFamily* family = families.empty() ? nullptr : families[random() % families.count()];
        switch (random() % 5) {
            case 0:
                create_Person(random() % 3);
                break;
            case 1: {
                ComPtr<IPerson> child;
                ASSERT_EQ(root_->new_Child(random() % 3, &child), S_OK);
                break;
            }
            case 2:
                ASSERT_EQ(root_->del_Child(anyone->person_Face()), S_OK);
                break;
            case 3:
                // A person without parents becomes a child of a family; the family refuses its ancestors.
                if (!family || anyone->father() || anyone->mother() ||
                    FAILED(family->add_Child(anyone->person_Face())) || undo_Count(manager.Get()) == count)
                    continue;
                break;
            default: {
                // A child of a family leaves it (a removed person stays listed in its parents' family).
                if (!family || family->children().empty()) continue;
                CPerson* child = family->children()[random() % family->children().count()];
                if (tree_->find_PersonById(child->id()) != child) continue;
                ASSERT_EQ(family->del_Child(child), S_OK);
            }
        }
        ASSERT_EQ(undo_Count(manager.Get()), count + 1);
        const std::string after = dump(*tree_);
        ASSERT_EQ(manager->undo_To(nullptr), S_OK);
        ASSERT_EQ(dump(*tree_), before);
        ASSERT_EQ(manager->redo_To(nullptr), S_OK);
        ASSERT_EQ(dump(*tree_), after);
    }
    const std::string end = dump(*tree_);
    ASSERT_EQ(undo_Count(manager.Get()), steps);
    ASSERT_EQ(manager->undo_To(undo_Unit(manager.Get(), steps - 1).Get()), S_OK);
    EXPECT_EQ(dump(*tree_), start);
    ComPtr<IObjectList> redo;
    ASSERT_EQ(dynamic_cast<CUndoManager*>(manager.Get())->get_RedoUnits(&redo), S_OK);
    ComPtr<IUnknown> newest;
    ASSERT_EQ(redo->get_Item(steps, &newest), S_OK);
    ASSERT_EQ(manager->redo_To(newest.Get()), S_OK);
    EXPECT_EQ(dump(*tree_), end);
    EXPECT_EQ(redo_Count(manager.Get()), 0);
}

}  // namespace

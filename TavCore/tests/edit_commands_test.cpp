// The edit commands on a real tree: the factory and the two faces of every kind, refused and missing
// arguments, and what each operation changes. The relation linker is a recording stand-in reached through
// a tree wrapper, so the order of its checks shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/ChildOperations.h"
#include "TavCore/editing/LinkOperations.h"
#include "TavCore/editing/PartnerOperations.h"
#include "TavCore/editing/PersonOperations.h"
#include "TavCore/record/images/CFileLink.h"
#include "TavCore/record/images/CFileLinkObject.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachment.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "platform/testing/TempFolder.h"

namespace {

using core::CFamily;
using core::CPerson;
using coretest::add_Persons;
using coretest::new_Tree;
using coretest::tree_Of;

// The linker's checks as "<check> <id>,<id>"; each answers answer_.
class CRecordingLinker final : public com::ComObject<IDataChecker> {
public:
    // Checks that these tests do not expect answer E_NOTIMPL and leave no entry in the list.
    HRESULT check_Date(IDate*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Value(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    // Only the person is written down, not the family: linking person 5 gives "family 5".
    HRESULT check_Family(IFamily*, IUnknown* object, LONG* flags, IValidationResults* record) override {
        return record_Check("family", object, nullptr, flags, record);
    }
    HRESULT check_Couple(IPerson* a, IPerson* b, LONG* flags, IValidationResults* record) override {
        return record_Check("couple", a, b, flags, record);
    }
    HRESULT check_Item(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Person(IPerson*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_PartnerPair(IPerson* a, IPerson* b, LONG* flags, IValidationResults* record) override {
        return record_Check("pair", a, b, flags, record);
    }
    HRESULT check_Event(IEvent*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_EventCollection(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_Triple(IUnknown*, IUnknown*, IUnknown*, LONG*, IValidationResults*) override {
        return E_NOTIMPL;
    }
    HRESULT check_ObjectState(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }
    HRESULT check_AllObjects(IUnknown*, LONG*, IValidationResults*) override { return E_NOTIMPL; }

    std::vector<std::string> checks;
    // S_FALSE is a success code, so edits go on by default; a test sets a failure code here to
    // have the edit refused.
    HRESULT answer = S_FALSE;

private:
    // Gives 0 for null and for an object that is not a person, so a wrong argument shows up in the
    // recorded line.
    static std::string id_Of(IUnknown* object) {
        ComPtr<IPerson> person;
        LONG id = 0;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
        return std::to_string(id);
    }
    // Builds the line the tests compare, such as "couple 1,2". A caller that passes no flags or no
    // record gets " without record" added, which makes that comparison fail, so each expected line
    // also proves that both were given.
    HRESULT record_Check(const char* name, IUnknown* a, IUnknown* b, LONG* flags,
                         IValidationResults* record) {
        std::string line = name + (" " + id_Of(a));
        if (b) line += "," + id_Of(b);
        checks.push_back(flags && record ? line : line + " without record");
        return answer;
    }
};

// The real tree with the recording linker as its component of kind 2.
class CLinkerTree final : public com::ComObject<IFamilyTree, IObjectFactory> {
public:
    // Everything but the one component goes to the real tree, so commands bound to this wrapper
    // and commands bound to the tree itself edit the same persons and families.
    CLinkerTree(IFamilyTree* tree, IDataChecker* linker) : tree_(tree), linker_(linker) {}
    HRESULT get_Person(LONG id, IPerson** out) override { return tree_->get_Person(id, out); }
    HRESULT reset_Connections() override { return tree_->reset_Connections(); }
    HRESULT find_Person(LONG id, IPerson** out) override { return tree_->find_Person(id, out); }
    HRESULT get_PersonSet(LONG mode, IUnknown* start, IUnknown** out) override {
        return tree_->get_PersonSet(mode, start, out);
    }
    HRESULT new_PersonList(LONG type, IPerson* relative, LONG flags, IPersonManager** out) override {
        return tree_->new_PersonList(type, relative, flags, out);
    }
    HRESULT get_Component(LONG kind, IUnknown** out) override {
        // Only kind 2 is replaced. Other components, such as the person creator of kind 0, still
        // come from the real tree.
        if (kind != 2) return tree_->get_Component(kind, out);
        return linker_->QueryInterface(IID_PPV_ARGS(out));
    }
    // Objects are made by the wrapped tree's factory, not by this wrapper, so command() calls
    // create_EditCommand itself when the linker is wanted.
    HRESULT create_Object(REFIID id, IUnknown** out) override {
        ComPtr<IObjectFactory> factory;
        HRESULT hr = tree_->QueryInterface(IID_PPV_ARGS(&factory));
        return FAILED(hr) ? hr : factory->create_Object(id, out);
    }

private:
    ComPtr<IFamilyTree> tree_;
    ComPtr<IDataChecker> linker_;
};

// An image list that records the paths it is given and hands out a link object as the new item.
class CRecordingImages final : public com::ComObject<IImageManager> {
public:
    HRESULT is_Empty() override { return paths.empty() ? S_OK : S_FALSE; }
    HRESULT has_Images() override { return paths.empty() ? S_FALSE : S_OK; }
    HRESULT rotate_Down(ULONG) override { return E_NOTIMPL; }
    HRESULT rotate_Up(ULONG) override { return E_NOTIMPL; }
    // Records the path and succeeds, but the item handed back is null, which leaves the command
    // with only the list to offer as its result.
    HRESULT add_Image(const char16_t* path, IAttachment** attachment) override {
        paths.emplace_back(path ? path : u"<null>");
        if (attachment) *attachment = nullptr;
        return S_OK;
    }
    HRESULT add_Link(IUnknown*, IAttachment**) override { return E_NOTIMPL; }
    HRESULT get_Images(IDisplayImageList**) override { return E_NOTIMPL; }
    HRESULT remove_At(LONG) override { return E_NOTIMPL; }
    HRESULT remove_Image(IUnknown*) override { return E_NOTIMPL; }
    HRESULT clear() override { return E_NOTIMPL; }

    std::vector<std::u16string> paths;
};

// The IID serves twice: it is the class to create and also the interface the made object must
// answer to.
struct KindRow {
    const char* name;
    IID clsid;
};

const KindRow kKinds[] = {
    {"child", com::iid_of<IObjectPairCommand>},
    {"child removal", com::iid_of<IObjectLinkCommand>},
    {"new person", com::iid_of<IPersonOfCommand>},
    {"unbuilt", com::iid_of<INullCommand>},
    {"exchange sex", com::iid_of<IExchangeSexCommand>},
    {"partner family", com::iid_of<IObjectEditCommand>},
    {"dissolve", com::iid_of<IEditCommand7>},
    {"replace partner", com::iid_of<IEditCommand8>},
    {"delegating child", com::iid_of<IDelegatingCommand>},
    {"checked removal", com::iid_of<IEditCommand10>},
    {"triple removal", com::iid_of<IEditCommand11>},
    {"file link", com::iid_of<ITextObjectCommand>},
    {"add image", com::iid_of<ITextObjectPairCommand>},
};

class EditCommandTest : public ::testing::Test {
protected:
    // Builds an empty tree, a linker without entries and a wrapper joining the two. It can be
    // called again within a test to start over, which replaces everything the fixture holds.
    void SetUp() override {
        treeFace_ = new_Tree();
        // A plain pointer to the object behind treeFace_, usable only while that reference is
        // held.
        tree_ = tree_Of(treeFace_.Get());
        ASSERT_NE(tree_, nullptr);
        linker_ = com::make_object<CRecordingLinker>();
        linkerTree_ = com::make_object<CLinkerTree>(treeFace_.Get(), linker_.Get());
    }

    // A command of the class IID made by the tree's factory (or bound to the wrapper with the linker), as its
    // operation face.
    ComPtr<IEditCommandImpl> command(REFIID clsid, bool withLinker = false) {
        ComPtr<IUnknown> made;
        // The wrapper has two interfaces, each with its own IUnknown base, so the call has to name
        // the one to convert through.
        if (withLinker) {
            EXPECT_EQ(
                create_EditCommand(clsid, com::void_pp(&made), static_cast<IFamilyTree*>(linkerTree_.Get())),
                S_OK);
        } else {
            ComPtr<IObjectFactory> factory;
            EXPECT_EQ(treeFace_.As(&factory), S_OK);
            EXPECT_EQ(factory->create_Object(clsid, &made), S_OK);
        }
        ComPtr<IEditCommandImpl> impl;
        // When creation failed, a null pointer is returned instead of calling through one; the
        // caller decides whether to stop.
        if (made) {
            EXPECT_EQ(made.As(&impl), S_OK);
        }
        return impl;
    }
    template <class Operation>
    Operation* operation(IUnknown* command) {
        // Reaches the concrete operation behind a command, for the kinds whose arguments the tests
        // set on the operation class rather than on a command interface. The pointer is used only
        // while the caller holds the command.
        Operation* found = edit::operation_Of<Operation>(command);
        EXPECT_NE(found, nullptr);
        return found;
    }
    CPerson* person(LONG id) { return tree_->find_PersonById(id); }
    // The person must exist, since the lookup result is used unchecked; the same holds for both
    // ids of family_Of.
    IPerson* face_Of(LONG id) { return person(id)->person_Face(); }
    // Null when the two share no family, which the tests use to show that a couple was dissolved.
    IFamily* family_Of(LONG a, LONG b) { return person(a)->find_Family(person(b)); }
    static LONG id_Of(IUnknown* result) {
        ComPtr<IPerson> found;
        LONG id = 0;
        if (result && SUCCEEDED(result->QueryInterface(IID_PPV_ARGS(&found)))) found->get_Id(&id);
        // Zero stands for null or for an object that is not a person.
        return id;
    }
    static LONG result_Id(IEditCommandImpl* command) {
        ComPtr<IPerson> result;
        EXPECT_EQ(command->query_Result(IID_PPV_ARGS(&result), 0), S_OK);
        return id_Of(result.Get());
    }
    // Follows the order of the tree's person list; the tests add their persons by rising id, so
    // the entries read as persons 1, 2, 3 and so on.
    std::vector<LONG> sexes() {
        std::vector<LONG> all;
        for (CPerson* each : tree_->persons())
            all.push_back(each->sex());
        return all;
    }

    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    ComPtr<CRecordingLinker> linker_;
    ComPtr<CLinkerTree> linkerTree_;
};

TEST_F(EditCommandTest, TheFactoryMakesEveryKindWithItsTwoFaces) {
    for (const KindRow& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ComPtr<IObjectFactory> factory;
        ASSERT_EQ(treeFace_.As(&factory), S_OK);
        ComPtr<IUnknown> made;
        ASSERT_EQ(factory->create_Object(kind.clsid, &made), S_OK);
        ComPtr<IUnknown> identity, face, other;
        ComPtr<IEditCommandImpl> impl;
        ASSERT_EQ(made->QueryInterface(IID_IUnknown, com::void_pp(&identity)), S_OK);
        ASSERT_EQ(made->QueryInterface(kind.clsid, com::void_pp(&face)), S_OK);
        ASSERT_EQ(made.As(&impl), S_OK);
        // The class IID leads to the same pointer as IUnknown, while the operation face lies at
        // another address, so the two must be reached by QueryInterface and not by a cast.
        EXPECT_EQ(identity, face);
        EXPECT_NE(static_cast<void*>(impl.Get()), static_cast<void*>(face.Get()));
        EXPECT_EQ(made->QueryInterface(com::iid_of<IPerson>, com::void_pp(&other)), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        // Bound to the tree: a new record comes from the tree's factory.
        ComPtr<IValidationResults> record;
        EXPECT_EQ(impl->new_Record(&record), S_OK);
    }

    // Starts as a non-null value, so the null checks prove that a failed creation clears the
    // output. An unknown class gives E_FAIL, a known class with an unsuitable owner E_NOINTERFACE.
    IUnknown* out = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(create_EditCommand(com::make_guid("01234567-89AB-CDEF-0123-456789ABCDEF"), com::void_pp(&out),
                                 treeFace_.Get()),
              E_FAIL);
    EXPECT_EQ(out, nullptr);
    // An object that is not a tree: the command is not made.
    auto images = com::make_object<CRecordingImages>();
    out = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(create_EditCommand(com::iid_of<IExchangeSexCommand>, com::void_pp(&out), images.Get()),
              E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(EditCommandTest, ArgumentsNeverSetAreRefused) {
    for (const KindRow& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ComPtr<IEditCommandImpl> made = command(kind.clsid);
        ASSERT_NE(made, nullptr);
        // Arguments are checked before anything else, so even the triple removal, which answers
        // E_NOTIMPL once it has its objects, reports E_INVALIDARG here. The person command needs
        // no argument and succeeds.
        const HRESULT expected = kind.clsid == com::iid_of<INullCommand>       ? E_NOTIMPL
                                 : kind.clsid == com::iid_of<IPersonOfCommand> ? S_OK
                                                                               : E_INVALIDARG;
        EXPECT_EQ(made->Execute(0), expected);
    }
    // The unbuilt kind answers E_NOTIMPL on its command face as well.
    ComPtr<INullCommand> unbuilt;
    ASSERT_EQ(command(com::iid_of<INullCommand>).As(&unbuilt), S_OK);
    EXPECT_EQ(unbuilt->Execute(0), E_NOTIMPL);
    // The person command without a creator used the tree's.
    EXPECT_EQ(tree_->persons().count(), 1);
}

TEST_F(EditCommandTest, ExchangeSexFollowsThePartnersAndItsUndoExchangesThemBack) {
    // A man (1) married to a woman (2) who has a second husband (3); 4 stands apart.
    add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 1}, {4, 2}});
    // Families are made with the person of sex 2 first and the one of sex 1 second.
    ASSERT_NE(tree_->new_Family(person(2), person(1)), nullptr);
    ASSERT_NE(tree_->new_Family(person(2), person(3)), nullptr);

    ComPtr<IEditCommandImpl> made = command(com::iid_of<IExchangeSexCommand>);
    ComPtr<IExchangeSexCommand> face;
    ASSERT_EQ(made.As(&face), S_OK);
    // A second argument of 1 makes the exchange spread through partners; 0, used in the next test,
    // keeps it to the one person.
    ASSERT_EQ(face->set_Person(person(1), 1), S_OK);
    ASSERT_EQ(face->Execute(0), S_OK);
    // Starting from 1, 2, 1, 2, the exchange goes from person 1 to partner 2 and on to her other
    // husband 3, while 4 is not connected and keeps 2.
    EXPECT_EQ(sexes(), (std::vector<LONG>{2, 1, 2, 2}));
    ComPtr<IPersonManager> concerned;
    ASSERT_EQ(face->get_Persons(&concerned), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(concerned->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    // The persons concerned are 1, 2 and 3, the same ones whose sex changed.
    EXPECT_EQ(count, 3);
    ComPtr<IExchangeSexCommand> result;
    ASSERT_EQ(face->query_Result(IID_PPV_ARGS(&result), 0), S_OK);
    EXPECT_EQ(result, face);

    // Through the implementation face with an undo request: the returned operation exchanges back.
    IEditCommandImpl* undo = nullptr;
    // The argument carries the address of a pointer that receives the undo operation; 0 means none
    // is wanted. The edit itself still runs, so this second exchange brings back 1, 2, 1, 2.
    ASSERT_EQ(made->Execute(reinterpret_cast<LONG_PTR>(&undo)), S_OK);
    // The returned operation comes with a reference of its own. The ComPtr adds another, so the
    // first is released and reverse is left as the owner.
    ComPtr<IEditCommandImpl> reverse(undo);
    undo->Release();
    EXPECT_EQ(sexes(), (std::vector<LONG>{1, 2, 1, 2}));
    // Running the undo exchanges the same three persons once more and ends where the first Execute
    // did.
    ASSERT_EQ(reverse->Execute(0), S_OK);
    EXPECT_EQ(sexes(), (std::vector<LONG>{2, 1, 2, 2}));
}

TEST_F(EditCommandTest, ExchangeSexOfOnePersonWritesTheOtherSexOrUnknown) {
    add_Persons(*tree_, {{1, 0}, {2, 1}, {3, 2}, {4, 7}});
    // Persons 2 and 3 are partners and each is exchanged in turn. If the command followed partners
    // here, both would change twice and end with the sex they began with.
    ASSERT_NE(tree_->new_Family(person(3), person(2)), nullptr);
    for (LONG id : {1, 2, 3, 4}) {
        ComPtr<IExchangeSexCommand> face;
        ASSERT_EQ(command(com::iid_of<IExchangeSexCommand>).As(&face), S_OK);
        ASSERT_EQ(face->set_Person(person(id), 0), S_OK);
        ASSERT_EQ(face->Execute(0), S_OK);
    }
    // 1 and 2 change places, 0 stays 0, and a value outside these, such as 7, becomes 0.
    EXPECT_EQ(sexes(), (std::vector<LONG>{0, 2, 1, 0}));
}

TEST_F(EditCommandTest, AChildIsMadeOrLinkedAfterTheLinkersCheck) {
    // The person dialog confirms each new person.
    coretest::ScriptedDialog confirm(S_OK);
    add_Persons(*tree_, {{1, 1}, {2, 2}, {5, 0}});
    CFamily* family = tree_->new_Family(person(2), person(1));
    ASSERT_NE(family, nullptr);

    // (family, sex): a new child of that sex.
    ComPtr<IObjectPairCommand> face;
    ASSERT_EQ(command(com::iid_of<IObjectPairCommand>, true).As(&face), S_OK);
    // The second value is the sex of the child to make, not the id of a person.
    ASSERT_EQ(face->set_Value(static_cast<IFamily*>(family), 2), S_OK);
    ASSERT_EQ(face->Execute(0), S_OK);
    ComPtr<IPerson> child;
    ASSERT_EQ(face->query_Result(IID_PPV_ARGS(&child), 0), S_OK);
    ASSERT_EQ(family->children().count(), 1);
    // The result is the very person that was put into the family, not a second one.
    EXPECT_EQ(CPerson::from_Face(child.Get()), family->children()[0]);
    EXPECT_EQ(family->children()[0]->sex(), 2);
    // A child made by the command itself is not put to the linker; only linking an existing person
    // asks it.
    EXPECT_TRUE(linker_->checks.empty());

    // (family, person): the pair set last is used; the linker checks first.
    ASSERT_EQ(face->set_Objects(static_cast<IFamily*>(family), face_Of(5)), S_OK);
    ASSERT_EQ(face->Execute(0), S_OK);
    // Exactly one check, made with flags and a record. Its S_FALSE answer counts as success, so
    // the link follows.
    EXPECT_EQ(linker_->checks, std::vector<std::string>{"family 5"});
    EXPECT_EQ(person(5)->father(), person(1));
    ASSERT_EQ(face->query_Result(IID_PPV_ARGS(&child), 0), S_OK);
    EXPECT_EQ(id_Of(child.Get()), 5);

    // A failing check ends the edit and links nobody.
    add_Persons(*tree_, {{8, 0}});
    // The linker's code comes back from Execute unchanged, and the check runs before the link, so
    // person 8 is left without a father.
    linker_->answer = E_ACCESSDENIED;
    ASSERT_EQ(face->set_Objects(static_cast<IFamily*>(family), face_Of(8)), S_OK);
    EXPECT_EQ(face->Execute(0), E_ACCESSDENIED);
    EXPECT_EQ(person(8)->father(), nullptr);

    // The tree's own linker (its data checker) lets an unrelated person in.
    ComPtr<IObjectPairCommand> checkedByTree;
    // Made without the wrapper, so the check comes from the real tree's component. Person 8 is the
    // one refused above, so its father can only come from this command.
    ASSERT_EQ(command(com::iid_of<IObjectPairCommand>).As(&checkedByTree), S_OK);
    ASSERT_EQ(checkedByTree->set_Objects(static_cast<IFamily*>(family), face_Of(8)), S_OK);
    EXPECT_EQ(checkedByTree->Execute(0), S_OK);
    EXPECT_EQ(person(8)->father(), person(1));
}

TEST_F(EditCommandTest, ChildRemovalsAndTheCompositesThatRefuseRepeatedObjects) {
    // The person dialog confirms each new person.
    coretest::ScriptedDialog confirm(S_OK);
    add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {9, 0}});
    CFamily* family = tree_->new_Family(person(2), person(1));
    IFamily* familyFace = family;
    for (LONG id : {3, 4}) {
        // A child link has two sides: the family's list of children and the person's own parents.
        // The test sets both by hand so that the removals start from a complete link.
        family->insert_Child(person(id));
        person(id)->set_Parents(person(1), person(2));
    }

    // The delegating child command: its object may not be the family or the person.
    ComPtr<IEditCommandImpl> delegating = command(com::iid_of<IDelegatingCommand>);
    auto* child = operation<edit::CDelegatingChild>(delegating.Get());
    // The family is passed as its own object, which is refused before a child is made, so the
    // count stays at 2.
    child->set_Value(familyFace, familyFace, 1);
    EXPECT_EQ(delegating->Execute(0), E_FAIL);
    EXPECT_EQ(family->children().count(), 2);
    // Person 9 is distinct from the family, so a new child is made and the count goes from 2 to 3.
    child->set_Value(face_Of(9), familyFace, 1);
    ASSERT_EQ(delegating->Execute(0), S_OK);
    ASSERT_EQ(family->children().count(), 3);
    // Kept because this child is the one that remains after the removals below.
    const LONG made = result_Id(delegating.Get());
    EXPECT_EQ(person(made)->father(), person(1));

    // The checked removal refuses any two equal objects, then takes the child out.
    ComPtr<IEditCommandImpl> checked = command(com::iid_of<IEditCommand10>);
    auto* removal = operation<edit::CCheckedChildRemoval>(checked.Get());
    // Person 3 given twice is refused although the family and the child are valid; changing just
    // the last object to person 9 lets the same removal run.
    removal->set_Objects(familyFace, face_Of(3), face_Of(3));
    EXPECT_EQ(checked->Execute(0), E_FAIL);
    removal->set_Objects(familyFace, face_Of(3), face_Of(9));
    ASSERT_EQ(checked->Execute(0), S_OK);
    EXPECT_EQ(person(3)->father(), nullptr);

    ComPtr<IObjectLinkCommand> plain;
    ASSERT_EQ(command(com::iid_of<IObjectLinkCommand>).As(&plain), S_OK);
    ASSERT_EQ(plain->set_Objects(familyFace, face_Of(4)), S_OK);
    ASSERT_EQ(plain->Execute(0), S_OK);
    // Of the three children, 3 went with the checked removal and 4 with this one, which leaves the
    // child made above.
    EXPECT_EQ(family->children().count(), 1);

    ComPtr<IEditCommandImpl> triple = command(com::iid_of<IEditCommand11>);
    // The three objects are all different, so the refusal is not about repeated objects; this kind
    // answers E_NOTIMPL and changes nothing.
    operation<edit::CTripleChildRemoval>(triple.Get())->set_Objects(familyFace, face_Of(made), face_Of(9));
    EXPECT_EQ(triple->Execute(0), E_NOTIMPL);
    EXPECT_EQ(family->children().count(), 1);
}

TEST_F(EditCommandTest, PartnerFamiliesAreMadeFoundAndDissolved) {
    // The person dialog confirms each new person.
    coretest::ScriptedDialog confirm(S_OK);
    add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 0}});
    ComPtr<IEditCommandImpl> partners = command(com::iid_of<IObjectEditCommand>, true);
    // this-> is needed because the new variable has the same name as the method and already hides
    // it in its own initializer.
    auto* operation = this->operation<edit::CPartnerFamily>(partners.Get());
    operation->set_Partners(person(1), person(2));
    ASSERT_EQ(partners->Execute(0), S_OK);
    // The linker sees the partners in the order they were given.
    EXPECT_EQ(linker_->checks, std::vector<std::string>{"couple 1,2"});
    ComPtr<IFamily> family;
    ASSERT_EQ(partners->query_Result(IID_PPV_ARGS(&family), 0), S_OK);
    EXPECT_EQ(family.Get(), family_Of(1, 2));
    // Found the second time.
    ASSERT_EQ(partners->Execute(0), S_OK);
    // The second run finds the existing family, so the count does not grow.
    EXPECT_EQ(tree_->families().count(), 1);

    // (person): a new family with a new partner.
    operation->set_Person(person(3));
    ASSERT_EQ(partners->Execute(0), S_OK);
    ASSERT_EQ(partners->query_Result(IID_PPV_ARGS(&family), 0), S_OK);
    EXPECT_EQ(tree_->families().count(), 2);
    EXPECT_EQ(person(3)->families().count(), 1);

    ComPtr<IEditCommandImpl> dissolve = command(com::iid_of<IEditCommand7>);
    auto* ending = this->operation<edit::CDissolvePartners>(dissolve.Get());
    // A person cannot be parted from themselves; this is refused before the tree is touched.
    ending->set_Partners(person(1), person(1));
    EXPECT_EQ(dissolve->Execute(0), E_INVALIDARG);
    // Given the other way round than when the family was made, and the family is still found.
    ending->set_Partners(person(2), person(1));
    ASSERT_EQ(dissolve->Execute(0), S_OK);
    EXPECT_EQ(family_Of(1, 2), nullptr);
    // Only the family of 1 and 2 is gone; the one made for person 3 stays.
    EXPECT_EQ(tree_->families().count(), 1);
}

TEST_F(EditCommandTest, ReplacingAPartnerHandsEachPersonToTheLinkerOnceOrderedBySex) {
    struct Case {
        LONG sex;
        const char* check;
    };
    // The pair goes to the linker with the person of sex 1 first. With sex 1, person 1 leads; with
    // sex 2, the newcomer 3 does; for 0 and 5, which decide nothing, the given order stands.
    for (Case c : {Case{1, "pair 1,3"}, Case{2, "pair 3,1"}, Case{0, "pair 1,3"}, Case{5, "pair 1,3"}}) {
        SCOPED_TRACE(c.sex);
        // Starts each case on a new tree and linker, so the ids 1 to 3 are free again and the list
        // of checks is empty.
        SetUp();
        // Person 1 with partner 2; 3 is to take 2's place.
        const LONG other = c.sex == 2 ? 1 : 2;
        add_Persons(*tree_, {{1, c.sex}, {2, other}, {3, other}});
        // Keeps the person of sex 2 in first place: person 1 when the case is 2, otherwise partner
        // 2.
        ASSERT_NE(tree_->new_Family(person(c.sex == 2 ? 1 : 2), person(c.sex == 2 ? 2 : 1)), nullptr);
        // Written again once the family exists, so the command meets the sex of this case whatever
        // making the family did to it.
        person(1)->set_Sex(c.sex);
        ComPtr<IEditCommandImpl> replace = command(com::iid_of<IEditCommand8>, true);
        auto* operation = this->operation<edit::CReplacePartner>(replace.Get());
        // The old partner as their own replacement is refused before the linker is asked.
        operation->set_Persons(person(1), person(2), person(2));
        EXPECT_EQ(replace->Execute(0), E_INVALIDARG);
        EXPECT_TRUE(linker_->checks.empty());

        operation->set_Persons(person(1), person(2), person(3));
        const HRESULT hr = replace->Execute(0);
        // Comparing the whole list shows that the pair is checked once and that no second check
        // follows for the old partner.
        EXPECT_EQ(linker_->checks, std::vector<std::string>{c.check});
        // With a known sex the replacement must go through: 1 gets a family with 3 and loses the
        // one with 2. For the other values only the order of the check is tested.
        if (c.sex == 1 || c.sex == 2) {
            ASSERT_EQ(hr, S_OK);
            EXPECT_NE(family_Of(1, 3), nullptr);
            EXPECT_EQ(family_Of(1, 2), nullptr);
        }
    }
}

TEST_F(EditCommandTest, NewPersonUsesTheGivenCreatorOrTheTreesOwn) {
    add_Persons(*tree_, {{4, 1}});
    ComPtr<IPersonOfCommand> face;
    ASSERT_EQ(command(com::iid_of<IPersonOfCommand>).As(&face), S_OK);
    ASSERT_EQ(face->Execute(0), S_OK);
    ComPtr<IPerson> made;
    ASSERT_EQ(face->get_Person(&made), S_OK);
    // No creator was given, so the tree's own numbers the person, continuing after the highest id,
    // 4.
    EXPECT_EQ(id_Of(made.Get()), 5);

    ComPtr<IUnknown> component;
    // Component 0 of the tree is its person creator; it is fetched here to be given an id and
    // handed to the command.
    ASSERT_EQ(treeFace_->get_Component(0, &component), S_OK);
    ComPtr<IPersonCreator> creator;
    ASSERT_EQ(component.As(&creator), S_OK);
    // The next person made through this creator takes id 50 instead of the following number, which
    // shows that the command used it.
    creator->put_Id(50);
    ASSERT_EQ(face->set_Object(creator.Get()), S_OK);
    ASSERT_EQ(face->Execute(0), S_OK);
    ASSERT_EQ(face->get_Person(&made), S_OK);
    EXPECT_EQ(id_Of(made.Get()), 50);
}

TEST_F(EditCommandTest, SettingAFileLinkEncodesThePathAndItsUndoPutsTheOldPathBack) {
    tavtest::TempFolder folder;
    const std::u16string base = folder.wide();
    // The tree's file name sets the folder that paths are encoded against: with family.ged in the
    // base folder, base/pictures/new.jpg is stored as pictures/new.jpg.
    tree_->SetFileName((base + u"/family.ged").c_str());
    // The link object keeps working on this variable, so it is declared first and outlives the
    // object and the commands that refer to it.
    CFileLink link;
    link.put_Path(u"old/picture.jpg");
    auto linkObject = com::make_object<CFileLinkObject>(&link, nullptr);

    ComPtr<ITextObjectCommand> face;
    ASSERT_EQ(command(com::iid_of<ITextObjectCommand>).As(&face), S_OK);
    ASSERT_EQ(face->set_ObjectText(static_cast<IFileLink*>(linkObject.Get()),
                                   (base + u"/pictures/new.jpg").c_str()),
              S_OK);
    ComPtr<IEditCommandImpl> impl;
    ASSERT_EQ(face.As(&impl), S_OK);
    IEditCommandImpl* undo = nullptr;
    // Sets the new path and hands out an operation that remembers the old one.
    ASSERT_EQ(impl->Execute(reinterpret_cast<LONG_PTR>(&undo)), S_OK);
    ComPtr<IEditCommandImpl> reverse(undo);
    undo->Release();
    const char16_t* path = nullptr;
    linkObject->get_Path(&path);
    EXPECT_EQ(std::u16string(path), u"pictures/new.jpg");
    ComPtr<IFileLink> held;
    ASSERT_EQ(face->query_Result(IID_PPV_ARGS(&held), 0), S_OK);
    // The result is the link object that was passed in, not a copy.
    EXPECT_EQ(held.Get(), static_cast<IFileLink*>(linkObject.Get()));

    ASSERT_EQ(reverse->Execute(0), S_OK);
    linkObject->get_Path(&path);
    // The old path returns exactly as it was stored, without being encoded again.
    EXPECT_EQ(std::u16string(path), u"old/picture.jpg");
}

TEST_F(EditCommandTest, AddingAnImageHandsTheEncodedPathToTheListAndOffersNoUndo) {
    tavtest::TempFolder folder;
    const std::u16string base = folder.wide();
    tree_->SetFileName((base + u"/family.ged").c_str());
    auto images = com::make_object<CRecordingImages>();
    ComPtr<ITextObjectPairCommand> face;
    ASSERT_EQ(command(com::iid_of<ITextObjectPairCommand>).As(&face), S_OK);
    ASSERT_EQ(face->set_ObjectText(images.Get(), (base + u"/a.png").c_str()), S_OK);
    ComPtr<IEditCommandImpl> impl;
    ASSERT_EQ(face.As(&impl), S_OK);
    IEditCommandImpl* undo = nullptr;
    // This kind has no undo, so a request for one is refused before the list is touched: no path
    // is recorded and the pointer stays null.
    EXPECT_EQ(impl->Execute(reinterpret_cast<LONG_PTR>(&undo)), E_NOTIMPL);
    EXPECT_EQ(undo, nullptr);
    EXPECT_TRUE(images->paths.empty());
    // The same command still works after that refusal, with the arguments it already holds, once
    // no undo is asked for.
    ASSERT_EQ(face->Execute(0), S_OK);
    // The image lies beside the tree's file, so only its name is left after encoding.
    EXPECT_EQ(images->paths, std::vector<std::u16string>{u"a.png"});
    // No item came back: the list is the result.
    ComPtr<IImageManager> result;
    ASSERT_EQ(face->query_Result(IID_PPV_ARGS(&result), 0), S_OK);
    EXPECT_EQ(result.Get(), static_cast<IImageManager*>(images.Get()));
}

}  // namespace

// The faces of the tree's persons, families and lists, of the export filter, the source search and the edit
// commands: every face leads back to one identity and to every other face, the faces made for the asking
// (tear-offs) answer their own face as themselves, and who counts references and who does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/people/lists/CListMerged.h"
#include "TavCore/people/lists/PersonLists.h"
#include "TavCore/search/CSourceSearch.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachments.h"
#include "model/IClassInfo.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IEditCommandImpl.h"
#include "model/IEditDialog.h"
#include "model/IEventTypeMap.h"
#include "model/IExport.h"
#include "model/IExportSelection.h"
#include "model/IFamilyEvents.h"
#include "model/IFamilyManager.h"
#include "model/IFileEncoding.h"
#include "model/IIconSource.h"
#include "model/IMergedList.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "model/IPersonOfCommand.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/ISourceOwner.h"
#include "model/ISourceSearch.h"
#include "model/IText.h"
#include "platform/com/connection.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

namespace {

using coretest::Tree;

// Checks the COM rules of identity and reference counting on the tree's objects. Each test builds
// an object, lists its expected interfaces as a table of Face entries and hands both to
// expect_OneIdentity, which queries from each interface to each other one. expect_NotAnswered
// covers interfaces that must be refused, and references reads a count to tell objects with a
// count of their own from those the tree keeps. Counts are read after the queries, so a reference
// left behind by one of them would show.
struct Face {
    const char* name;
    // Points at the interface's own constant; the identifier is not copied.
    const IID* iid;
};
// Takes name and identifier from one token, so the two cannot drift apart: FACE(IPerson) gives
// "IPerson" and the address of com::iid_of<IPerson>. The name appears in failure messages.
#define FACE(I)               \
    Face {                    \
#I, &com::iid_of < I> \
    }

// COM promises a stable pointer for IUnknown alone, so two interface pointers are compared by
// asking each for it and not directly.
ComPtr<IUnknown> identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.GetAddressOf())), S_OK);
    return identity;
}

// Every face is answered, and from each one the same identity and every other face.
void expect_OneIdentity(IUnknown* object, const std::vector<Face>& faces) {
    const ComPtr<IUnknown> identity = identity_Of(object);
    for (const Face& face : faces) {
        SCOPED_TRACE(face.name);
        ComPtr<IUnknown> got;
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // check.
        ASSERT_EQ(object->QueryInterface(*face.iid, reinterpret_cast<void**>(got.GetAddressOf())), S_OK);
        ASSERT_TRUE(got);
        EXPECT_EQ(identity_Of(got.Get()), identity);
        // The list is walked again from the face just reached, itself included: ten faces make 100
        // queries. This finds a tear-off that cannot lead back to its owner's other faces.
        for (const Face& other : faces) {
            ComPtr<IUnknown> reached;
            EXPECT_EQ(got->QueryInterface(*other.iid, reinterpret_cast<void**>(reached.GetAddressOf())), S_OK)
                << "to " << other.name;
        }
    }
}

void expect_NotAnswered(IUnknown* object, const std::vector<Face>& faces) {
    for (const Face& face : faces) {
        // Starts as a non-null value that is never dereferenced, so the null check proves that the
        // refusal cleared the pointer.
        void* got = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(*face.iid, &got), E_NOINTERFACE) << face.name;
        EXPECT_EQ(got, nullptr) << face.name;
    }
}

// The references held on the object now (for counted objects; the uncounted answer constants).
ULONG references(IUnknown* object) {
    // Release returns what remains, which is the count before the AddRef: 1 goes to 2 and back,
    // and 1 is returned. The caller's own reference is included.
    object->AddRef();
    return object->Release();
}

}  // namespace

TEST(ObjectFaces, PersonsAndFamiliesKeepOneIdentityAcrossTheirFacesAndTearOffs) {
    Tree tree;
    coretest::add_Persons(*tree, {{1, 1}, {2, 2}});
    core::CPerson* husband = tree->find_PersonById(1);
    // The wife is passed first and the husband second. Both raw pointers stay the tree's and are
    // not released here.
    core::CFamily* family = tree->new_Family(tree->find_PersonById(2), husband);
    ASSERT_TRUE(husband && family);

    expect_OneIdentity(
        husband->person_Face(),
        {FACE(IStringable), FACE(IPerson), FACE(IParentLink), FACE(IDisplayImage), FACE(IConfigurable),
         FACE(IObjectInfo), FACE(IIconSource), FACE(IFamilyManager), FACE(ISourceOwner), FACE(IAttachments)});
    expect_OneIdentity(core::family_Face(family),
                       {FACE(IStringable), FACE(IFamily), FACE(IParentLink), FACE(IPersonManager),
                        FACE(IObjectInfo), FACE(IIconSource), FACE(ISourceOwner), FACE(IAttachments)});
    // A family answers IFamily and IPersonManager where a person answers IPerson and
    // IFamilyManager; asking it for a person's faces must fail.
    expect_NotAnswered(core::family_Face(family), {FACE(IPerson), FACE(IConfigurable)});

    // Persons and families are the tree's: their counts are constants.
    EXPECT_EQ(husband->person_Face()->AddRef(), 2u);
    EXPECT_EQ(husband->person_Face()->Release(), 1u);
    EXPECT_EQ(core::family_Face(family)->AddRef(), 2u);
    EXPECT_EQ(core::family_Face(family)->Release(), 1u);

    // A tear-off is counted on its own, answers its own face as itself and holds the tree.
    for (IUnknown* owner : {static_cast<IUnknown*>(husband->person_Face()),
                            static_cast<IUnknown*>(core::family_Face(family))}) {
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(owner->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
        // The one reference is info's own, although the owner was queried for its other faces
        // before.
        EXPECT_EQ(references(info.Get()), 1u);
        ComPtr<IObjectInfo> again;
        ASSERT_EQ(info->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
        // Asking the tear-off for its own interface gives the same object with one more reference,
        // not a second tear-off.
        EXPECT_EQ(again.Get(), info.Get());
        EXPECT_EQ(references(info.Get()), 2u);
    }
    // Taken as a base after the tear-offs of the loop are gone. The next one must raise the tree's
    // count by exactly one and give it back when released.
    const ULONG treeReferences = references(tree.face.Get());
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(husband->person_Face()->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
    EXPECT_EQ(references(tree.face.Get()), treeReferences + 1);
    configurable = nullptr;
    EXPECT_EQ(references(tree.face.Get()), treeReferences);
}

TEST(ObjectFaces, PersonListsAreCountedAndAnswerTheirOwnFacesOnly) {
    Tree tree;
    struct Case {
        const char* what;
        GUID clsid;
        std::vector<Face> extra;
    };
    // Both lists share the faces built in the loop; the merged list adds one.
    const Case cases[] = {
        {"roots", core::kClsidListRoots, {}},
        {"merged", core::kClsidListMerged, {FACE(IMergedList)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<core::CFamilyRoot> list = core::create_PersonList(c.clsid, &*tree);
        ASSERT_TRUE(list);
        // Names one interface base on the way to IUnknown. Which one does not matter, since
        // expect_OneIdentity compares identities.
        IUnknown* face = static_cast<IPersonManager*>(list.Get());
        std::vector<Face> faces = {
            FACE(IStringable),    FACE(IFamily),       FACE(IParentLink),
            FACE(IPersonManager), FACE(IConfigurable), FACE(IExport),
            FACE(IClassInfo),     FACE(IAttachments),  FACE(IPersonListEvents),
            FACE(IPersonEvents),  FACE(IFamilyEvents), FACE(IConnectionPointContainer)};
        faces.insert(faces.end(), c.extra.begin(), c.extra.end());
        expect_OneIdentity(face, faces);
        // None of a tree family's tear-offs.
        expect_NotAnswered(face, {FACE(IObjectInfo), FACE(IIconSource), FACE(ISourceOwner)});
        // The list pointer holds the single reference, so the queries above have returned theirs.
        EXPECT_EQ(references(face), 1u);
        ComPtr<IMergedList> merged;
        // The result is not checked because the roots list refuses this face. For the merged list
        // the reference lands on the list itself and makes the count 2, so IMergedList is no
        // separately counted tear-off.
        face->QueryInterface(IID_PPV_ARGS(&merged));
        EXPECT_EQ(references(face), merged ? 2u : 1u);
    }
}

TEST(ObjectFaces, FiltersSearchesAndEditCommandsKeepOneIdentityAndCount) {
    Tree tree;
    ComPtr<IExportSelection> filter;
    ASSERT_EQ(create_ExportFilter(&filter), S_OK);
    expect_OneIdentity(filter.Get(), {FACE(IExportSelection), FACE(IConfigurable), FACE(IFileEncoding),
                                      FACE(IEventTypeMap), FACE(IPersonManager)});
    // The IExportSelection pointer is itself the identity, so the two addresses must match.
    EXPECT_EQ(identity_Of(filter.Get()).Get(), static_cast<IUnknown*>(filter.Get()));
    EXPECT_EQ(references(filter.Get()), 1u);

    auto search = com::make_object<CSourceSearch>(nullptr);
    // As with the lists, one interface base is chosen to reach IUnknown.
    IUnknown* searchFace = static_cast<ISourceSearch*>(search.Get());
    expect_OneIdentity(searchFace, {FACE(ISearch), FACE(ICloneable), FACE(IConfigurable), FACE(ISelection),
                                    FACE(ISourceSearch), FACE(IEditDialog)});
    // The person search's other faces are not a source search's.
    expect_NotAnswered(searchFace,
                       {FACE(ISelectionTarget), FACE(IStringable), FACE(IObjectInfo), FACE(IText)});

    ComPtr<IUnknown> command;
    // The factory picks the command by the interface asked for. The result is held as IUnknown,
    // which serves as the start for the queries below.
    ASSERT_EQ(create_EditCommand(com::iid_of<IPersonOfCommand>,
                                 reinterpret_cast<void**>(command.GetAddressOf()), tree.face.Get()),
              S_OK);
    expect_OneIdentity(command.Get(), {FACE(IPersonOfCommand), FACE(IEditCommandImpl)});
    // The command face is the identity.
    EXPECT_EQ(identity_Of(command.Get()), command);
    // Back at the creator's single reference after the queries between both faces.
    EXPECT_EQ(references(command.Get()), 1u);
}

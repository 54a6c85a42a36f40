// The family-tree object: its identity table with the fall-through to the connection container and the
// feature object, its count, copies and the objects every tree shares.
#include <array>
#include <filesystem>

#include "TavCore/app/services/CRemoteVersion.h"
#include "TavCore/app/services/CUpdateInfo.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/tests/tree_fixtures.h"
#include "appcontext/CAppContext.h"
#include "appcontext/CFunctionLoader.h"
#include "model/IGedcomEmitterMap.h"
#include "model/IGraphTree2.h"
#include "model/IHelpTarget.h"
#include "model/INote.h"
#include "model/ISoundEx.h"
#include "model/IStreamCopier.h"
#include "model/IVersionInfo.h"
#include "platform/com/clipboard.h"
#include "platform/com/connection.h"
#include "platform/testing/TempFolder.h"

using namespace coretest;

namespace {

// The parse result is dereferenced straight away, so the text must be a well-formed id; the tests
// pass literals only.
IID iid(const char* text) {
    return *com::detail::parse_guid<char>(std::string_view(text));
}

// A stand-in for the feature object the tree aggregates: it answers one id of its own.
struct IFakeCatalog : IUnknown {
    TAV_INTERFACE(IFakeCatalog, IUnknown, "AA2C7292-E179-4BC0-9FFC-CAE9B61EEE4C")
};
// Adds nothing to the interface, so it also serves as plain clipboard data in the count test,
// where only its identity matters.
class CFakeCatalog final : public com::ComObject<IFakeCatalog> {};

// Clipboard data that keeps the tree it was copied from.
class CTreeData final : public com::ComObject<IFakeCatalog> {
public:
    // Taken by value and moved into the member, so a temporary from new_Tree() passes its
    // reference on and this object becomes the tree's only holder.
    explicit CTreeData(ComPtr<IFamilyTree> tree) : tree_(std::move(tree)) {}

private:
    ComPtr<IFamilyTree> tree_;
};

}  // namespace

// Works in two passes: the first collects one pointer per id, the second compares every pair, so a
// face that is wrongly shared shows up as well as one that is wrongly split.
TEST(FamilyTree, AnswersItsSixtyIdentitiesThenTheContainerThenTheFeatureObject) {
    // Each row: the id and the row whose face it must share (its own row when it has a face of its own).
    const std::array<std::pair<IID, int>, 60> table = {{
        {iid("00000000-0000-0000-C000-000000000046"), 1},  {iid("1A462BA4-4AFF-4EDC-8389-A6CCAD0C5734"), 1},
        {iid("722FFB3C-0ED5-493D-86A6-31DABAA03AF6"), 2},  {iid("FFCA8510-B5CF-4B0F-9941-5E1762945469"), 3},
        {iid("73B8CA6B-F999-4F48-84DB-E2C9698210EB"), 4},  {iid("25765558-424E-42A2-B8D6-077C764F8CE4"), 5},
        {iid("3370EF47-856A-47AF-8664-F7930C1A9A98"), 6},  {iid("CD2076C7-1F15-4031-B42C-74173BC971ED"), 7},
        {iid("147A9280-F348-425E-909B-1F27EC139245"), 8},  {iid("9707BAD2-C8B9-4907-A086-E48783532B8F"), 9},
        {iid("E43AE840-1F2A-4772-A1C1-B5F395F0879A"), 10}, {iid("38875050-8B1E-4B2C-A611-8088B14F39A4"), 11},
        {iid("2DAB02E6-AF47-4330-AFE4-1CF9DB2EB434"), 12}, {iid("107B32CA-16D6-4CB9-A7C2-3067D348A435"), 13},
        {iid("C246D246-8C5C-4365-B831-016B6F6D6BC4"), 14}, {iid("898B51F3-A094-4EBE-AE31-7409DEE575B1"), 15},
        {iid("B3C63C5C-E413-4CCA-B922-6A985DADABED"), 16}, {iid("77F0D57C-2B64-42A3-865D-A79FA32D2AEA"), 17},
        {iid("2F0C4221-CF04-44EC-BB9D-3774B3BD853F"), 17}, {iid("70F68F92-1F80-4F8F-87C6-BE7F84D39375"), 19},
        {iid("0E734901-4521-44DE-AB35-AF20E9325592"), 20}, {iid("D5A1EE95-4F31-44D9-8050-00B9BA646F2C"), 21},
        {iid("E66E1323-C32F-470A-95A5-F7DB4F7E966A"), 22}, {iid("8B47D78E-2770-4725-9AF7-F4B8A23BE582"), 23},
        {iid("039E66CB-256A-4366-B23F-3F3B999E1822"), 24}, {iid("92788674-0D4C-429F-93A2-FDC95EFD0D5F"), 25},
        {iid("B5218381-22F9-4DE5-9A94-75966D990BDE"), 26}, {iid("BB5B963A-6F9D-41EC-9FBF-89129347EAB3"), 27},
        {iid("8DB86A14-674D-4913-8B8B-70D686FEC729"), 15}, {iid("0000010B-0000-0000-C000-000000000046"), 29},
        {iid("00000109-0000-0000-C000-000000000046"), 30}, {iid("7FD52380-4E07-101B-AE2D-08002B2EC713"), 31},
        {iid("0000010A-0000-0000-C000-000000000046"), 32}, {iid("0000010C-0000-0000-C000-000000000046"), 30},
        {iid("9A45A36A-E295-4ECA-BF6E-117933E651B1"), 34}, {iid("FEC8F3F9-FA40-4B65-AB2C-DD6B60500EDE"), 35},
        {iid("0619AC40-5358-42F8-B0FD-5F63E9DB8ED6"), 36}, {iid("95187A55-6947-4657-8C1C-09C34A3D24E8"), 37},
        {iid("53A9D9DD-396E-49D7-8E42-4AFEB6A3FDC4"), 38}, {iid("CE8A1EDD-F675-422E-8566-B9715063DA13"), 39},
        {iid("E90DF8B0-3A42-475F-97C9-448ABF55F764"), 40}, {iid("DBE5D398-DAE2-449B-A0FD-339567F25F75"), 41},
        {iid("428608A3-8580-48D1-ABB2-6D679F2CD03B"), 42}, {iid("B2D07F43-4CCA-47CD-A35F-5F9774055A38"), 43},
        {iid("15DE543B-EBE9-4BE1-948E-508FF6A5791D"), 44}, {iid("9BBA583E-A215-4FA1-AFE1-70F06C5D3315"), 45},
        {iid("311823C9-9E47-4A6C-9CB5-0AC0717E9647"), 46}, {iid("52A2BFA9-A72D-4B1D-A14E-C5F69D28A4F5"), 47},
        {iid("C6E0BED7-CDE9-419B-8C8D-5D082408EFEC"), 48}, {iid("C6D39A23-65CD-4BDD-ACB3-E03372EB99D1"), 49},
        {iid("92BD634D-2871-40FD-8043-9C58FF9BF662"), 50}, {iid("D223EE97-7F30-49F7-92A9-E521BCED2E83"), 51},
        {iid("01B23686-FC3E-4087-AF0A-91BA777521FF"), 52}, {iid("5C911767-62CF-4377-BEFF-46E0E8A4F611"), 53},
        {iid("E80F2BAF-B4BD-4F59-9F38-2438B045B948"), 54}, {iid("4AD71881-40D1-45E1-AD08-9DEF78F00E23"), 55},
        {iid("F2004D7F-E169-4CAD-915C-B4547EFE0948"), 56}, {iid("BB5D28F5-BAAD-4E06-8EDD-C575F226F689"), 57},
        {iid("BCD9C4CB-00F3-4DB1-8278-01FA98FE0EEC"), 59}, {iid("9C6D3EA0-4AC6-4439-9969-B97B87FFC821"), 59},
    }};
    ComPtr<IFamilyTree> tree = new_Tree();
    std::array<void*, 60> faces{};
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE(row + 1);
        ASSERT_EQ(tree->QueryInterface(table[row].first, &faces[row]), S_OK);
        ASSERT_NE(faces[row], nullptr);
        // A successful query adds a reference that would keep the tree alive after the test, so it
        // is given back at once. The tree pointer keeps the object, and from here on the faces are
        // only addresses to compare. The cast from void* works because every COM interface begins
        // with the IUnknown methods.
        static_cast<IUnknown*>(faces[row])->Release();
    }
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE(row + 1);
        std::size_t same = static_cast<std::size_t>(table[row].second);
        for (std::size_t other = 0; other < table.size(); ++other) {
            // All 60 x 60 pairs are compared, a row with itself included: equal numbers demand one
            // address, different numbers demand two.
            if (static_cast<std::size_t>(table[other].second) == same)
                EXPECT_EQ(faces[row], faces[other]);
            else
                EXPECT_NE(faces[row], faces[other]) << "row " << other + 1;
        }
    }

    // An id of no face goes to the connection container, then to the feature object.
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IFakeCatalog> catalog;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    EXPECT_NE(catalog, nullptr);
    // Starts as a non-null value, so the null check below proves that the failed query wrote the
    // pointer itself.
    void* unknown = reinterpret_cast<void*>(1);
    EXPECT_EQ(tree->QueryInterface(iid("01234567-89AB-CDEF-0123-456789ABCDEF"), &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
}

// Counts by hand through raw pointers, because the values that Release returns are what is tested.
// The clipboard is filled before the tree exists, so the tree empties it even of data that the
// tree did not put there.
TEST(FamilyTree, CountsOnceForEveryFaceAndEmptiesTheClipboardWhenItGoes) {
    ComPtr<IUnknown> clipboardData = com::make_object<CFakeCatalog>();
    ASSERT_EQ(OleSetClipboard(clipboardData.Get()), S_OK);
    IFamilyTree* tree = nullptr;
    {
        ComPtr<IFamilyTree> made = new_Tree();
        // Detach hands the one reference over without releasing it, so the count is exactly 1 when
        // the scope ends and the later results can be predicted.
        tree = made.Detach();
    }
    IPersistFile* file = nullptr;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&file)), S_OK);
    // The query raised the count from 1 to 2, and releasing through the other interface returns 1:
    // the faces share one count instead of keeping their own.
    EXPECT_EQ(file->Release(), 1u);
    // The last reference goes here, so neither the tree pointer nor the file pointer may be used
    // afterwards.
    EXPECT_EQ(tree->Release(), 0u);
    ComPtr<IUnknown> held;
    // The test still holds its data object, so S_FALSE comes from the clipboard having been
    // emptied and not from the data having died.
    EXPECT_EQ(OleGetClipboard(&held), S_FALSE);

    // A tree that only the clipboard's data kept goes when new data replaces it: the new data stays.
    ASSERT_EQ(OleSetClipboard(com::make_object<CTreeData>(new_Tree()).Get()), S_OK);
    ASSERT_EQ(OleSetClipboard(clipboardData.Get()), S_OK);
    EXPECT_EQ(OleGetClipboard(&held), S_OK);
    EXPECT_EQ(held.Get(), clipboardData.Get());
    // The clipboard outlives the test, so it is cleared for the tests that follow.
    OleSetClipboard(nullptr);
}

TEST(FamilyTree, TreesShareTheEventTypeListsButNotTheirClassIds) {
    ComPtr<IFamilyTree> first = new_Tree(), second = new_Tree();
    core::CFamilyTree* a = tree_Of(first.Get());
    core::CFamilyTree* b = tree_Of(second.Get());
    // Dereferenced to compare the ids by value; two different pointers would prove nothing.
    EXPECT_NE(*a->get_ClassId(), *b->get_ClassId());
    // Here the pointers themselves are compared: both trees must hold the same list object, so a
    // change made to it through one tree shows in the other.
    EXPECT_EQ(a->data().personTypes_, b->data().personTypes_);
    EXPECT_EQ(a->data().familyTypes_, b->data().familyTypes_);
    EXPECT_EQ(a->data().personTypes_->kind(), u'P');
    EXPECT_EQ(a->data().familyTypes_->kind(), u'F');
    EXPECT_EQ(core::create_FamilyTree(nullptr), E_INVALIDARG);
}

TEST(FamilyTree, ACopyLinksItsOwnPersonsAndFamilies) {
    ComPtr<IFamilyTree> source = new_Tree();
    core::CFamilyTree& tree = *tree_Of(source.Get());
    add_Persons(tree, {{1, 1}, {2, 2}, {3, 0}});
    // The mother comes first and the father second. Person 2 has sex 2 and person 1 has sex 1, so
    // the family is made without an exchange or a correction.
    core::CFamily* family = tree.new_Family(tree.find_PersonById(2), tree.find_PersonById(1));
    ASSERT_NE(family, nullptr);
    core::CPerson* child = tree.find_PersonById(3);
    // The two directions of a link are set separately: this fills the family's list of children,
    // and set_Parents below fills the child's side. With one of them left out the copy would start
    // from a half-linked source.
    family->insert_Child(child);
    child->set_Parents(tree.find_PersonById(1), tree.find_PersonById(2));

    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<IFamilyTree> copied;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copied)), S_OK);
    core::CFamilyTree& copy = *tree_Of(copied.Get());
    // Unlike two new trees, a copy carries the class id of its source.
    EXPECT_EQ(*copy.get_ClassId(), *tree.get_ClassId());
    ASSERT_EQ(person_Ids(copy), (std::vector<LONG>{1, 2, 3}));
    ASSERT_EQ(copy.families().count(), 1);
    core::CFamily* copiedFamily = copy.families()[0];
    // The pointer checks from here on look for links that still lead into the source. Equal ids
    // would not reveal them, since both trees hold persons 1, 2 and 3.
    EXPECT_NE(copiedFamily, family);
    EXPECT_EQ(copiedFamily->husband(), copy.find_PersonById(1));
    EXPECT_EQ(copiedFamily->wife(), copy.find_PersonById(2));
    ASSERT_EQ(copiedFamily->children().count(), 1);
    EXPECT_EQ(copiedFamily->children()[0], copy.find_PersonById(3));
    EXPECT_EQ(copy.find_PersonById(3)->father(), copy.find_PersonById(1));
    EXPECT_EQ(copy.find_PersonById(1)->families()[0], copiedFamily);
    for (core::CPerson* person : copy.persons())
        EXPECT_EQ(person->tree(), &copy);

    // Removing a person from the copy leaves the source as it was.
    ASSERT_TRUE(copy.remove_Person(copy.find_PersonById(2)));
    EXPECT_EQ(person_Ids(tree), (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(tree.families().count(), 1);
}

TEST(FamilyTree, DescribesItself) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IFileEncoding> encoding;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&encoding)), S_OK);
    const char16_t* name = nullptr;
    ASSERT_EQ(encoding->get_Encoding(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"UTF-16LE");
    // Null is accepted and reads back as an empty string, not as a null pointer and not as the
    // default.
    ASSERT_EQ(encoding->put_Encoding(nullptr), S_OK);
    ASSERT_EQ(encoding->get_Encoding(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"");

    ComPtr<IStringList> encodings, registry;
    ASSERT_EQ(encoding->enum_Encodings(&encodings), S_OK);
    ASSERT_EQ(EnumCodePages(&registry), S_OK);
    int count = 0, expected = 0;
    encodings->get_Count(&count);
    registry->get_Count(&expected);
    // Two empty lists would also have equal counts, so a lower bound is checked first.
    EXPECT_GT(count, 10);
    EXPECT_EQ(count, expected);

    ComPtr<IIconSource> icon;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&icon)), S_OK);
    LONG id = 0;
    EXPECT_EQ(icon->get_IconId(&id), S_OK);
    EXPECT_EQ(id, 129);
    HICON handle = nullptr;
    EXPECT_EQ(icon->get_Icon(&handle), S_OK);
    // S_OK may come with a null handle, so only a real one is destroyed; the caller owns the icon
    // it gets.
    if (handle) DestroyIcon(handle);

    ComPtr<IStringable> text;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* title = nullptr;
    ASSERT_EQ(text->get_String(&title), S_OK);
    EXPECT_EQ(std::u16string(title), u"");

    ComPtr<ITreeUnsupported> unsupported;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&unsupported)), S_OK);
    // The refusal depends on the arguments: with 1 in the first place first() answers E_NOTIMPL,
    // with 0 it answers E_NOINTERFACE.
    EXPECT_EQ(unsupported->first(1, 0, 1), E_NOTIMPL);
    EXPECT_EQ(unsupported->first(0, 0, 1), E_NOINTERFACE);
    EXPECT_EQ(unsupported->second(1, 0, 0), E_NOINTERFACE);
}

TEST(FamilyTree, DispatchesItsFactoryAndComponents) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);

    // The export and report faces are the tree itself.
    ComPtr<IUnknown> object;
    ASSERT_EQ(factory->create_Object(com::iid_of<IExportPersons>, &object), S_OK);
    ComPtr<IExportPersons> exporter;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    // The same address shows that the factory handed out the tree's own face instead of making an
    // object.
    EXPECT_EQ(object.Get(), static_cast<IUnknown*>(exporter.Get()));

    // The small services each come from their own factory and answer their interface.
    struct Made {
        // Kept as text so that SCOPED_TRACE can print it; it is parsed only when the factory is
        // called.
        const char* id;
        IID face;
    };
    // The id asked for and the interface expected are separate things, so each row names both. The
    // first id is also in the identity table above, yet here it goes through the factory.
    for (Made m : {Made{"C6D39A23-65CD-4BDD-ACB3-E03372EB99D1", com::iid_of<IHelpTarget>},
                   Made{"D87397B9-8A31-412C-9019-5EBE80CA562F", com::iid_of<ISoundEx>},
                   Made{"58C5BC8A-F4F4-4B71-B61F-43C24D92E8EA", com::iid_of<IVersionInfo>},
                   Made{"F51E4581-77D0-473C-88CB-40222A989626", com::iid_of<IGedcomEmitterMap>},
                   Made{"533B3BD5-DCA3-4513-BC14-A8B642C82F45", com::iid_of<INote>},
                   Made{"5435F7A8-56E7-4C0D-BB5F-801D28562C41", com::iid_of<IGhostscript>},
                   Made{"5F32353F-7D46-4D5E-AD0B-BC9565FEDB34", com::iid_of<IGraphTree2>},
                   Made{"300B3AA8-433E-4369-B170-0489D25485F5", com::iid_of<IStreamCopier>},
                   Made{"9A7A2F68-A12A-4250-806A-758FFE95A86B", com::iid_of<IAppContext>}}) {
        SCOPED_TRACE(m.id);
        ComPtr<IUnknown> made;
        ASSERT_EQ(factory->create_Object(iid(m.id), &made), S_OK);
        ComPtr<IUnknown> face;
        // The interface is known only at run time, so the pointer lands in an IUnknown holder,
        // which does nothing but release it.
        EXPECT_EQ(made->QueryInterface(m.face, com::void_pp(&face)), S_OK);
    }

    // An id nobody makes fails with a null object.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(factory->create_Object(iid("01234567-89AB-CDEF-0123-456789ABCDEF"), &unknown), E_FAIL);
    EXPECT_EQ(unknown, nullptr);

    struct Component {
        LONG kind;
        HRESULT result;
    };
    // Both -1 and 11 are refused as arguments, 11 being the first number above the shared context
    // at 10. 7 passes that check but has no component to give, hence the different code.
    for (Component c : {Component{-1, E_INVALIDARG}, Component{11, E_INVALIDARG}, Component{7, E_NOTIMPL},
                        Component{4, S_OK}, Component{8, S_OK}, Component{9, S_OK}}) {
        SCOPED_TRACE(c.kind);
        ComPtr<IUnknown> component;
        EXPECT_EQ(tree->get_Component(c.kind, &component), c.result);
    }
    // Component 10 is the module context every tree shares.
    ComPtr<IUnknown> context;
    ASSERT_EQ(tree->get_Component(10, &context), S_OK);
    ComPtr<IAppContext> appContext;
    EXPECT_EQ(context->QueryInterface(IID_PPV_ARGS(&appContext)), S_OK);
    // Both sides become void* so that the check is on the address: the same context object, not
    // one like it.
    EXPECT_EQ(static_cast<void*>(appContext.Get()),
              static_cast<void*>(core::CCoreModule::get().get_AppContext()));

    ComPtr<IUnknown> types;
    ASSERT_EQ(tree->get_Component(8, &types), S_OK);
    ComPtr<IEventTypeMap> map;
    EXPECT_EQ(types->QueryInterface(IID_PPV_ARGS(&map)), S_OK);

    ComPtr<IPersonManager> list;
    // 0 and 6 are refused with E_FAIL, while a missing result pointer is an argument error even
    // with the accepted kind 1.
    EXPECT_EQ(tree->new_PersonList(0, nullptr, 0, &list), E_FAIL);
    EXPECT_EQ(tree->new_PersonList(6, nullptr, 0, &list), E_FAIL);
    EXPECT_EQ(tree->new_PersonList(1, nullptr, 0, nullptr), E_INVALIDARG);
}

// The update object copies through the tree's own copier: the saved file holds the offered bytes, and a
// copy that fails leaves no cut file behind.
TEST(FamilyTree, UpdateSavesTheOfferedFileThroughTheTreesCopier) {
    ComPtr<IFamilyTree> tree = new_Tree();
    tavtest::TempFolder folder;
    const std::string offered(5000, 'q');
    ComPtr<IVersionInfo> remote;
    ASSERT_EQ(create_RemoteVersion(&remote, folder.write("offered.bin", offered).c_str(), u"9.9ß0", false),
              S_OK);
    auto update = com::make_object<CUpdateInfo>(tree.Get(), nullptr, remote.Get());
    ASSERT_EQ(update->FileSaveAs(folder.wide("saved.bin").c_str(), nullptr), S_OK);
    EXPECT_EQ(folder.read("saved.bin"), offered);

    ComPtr<IVersionInfo> gone;
    // Making the remote version succeeds although its file is missing; the failure only appears
    // when the copy is attempted.
    ASSERT_EQ(create_RemoteVersion(&gone, folder.wide("missing.bin").c_str(), u"9.9ß0", false), S_OK);
    auto broken = com::make_object<CUpdateInfo>(tree.Get(), nullptr, gone.Get());
    // Any failure code will do here, since what matters is that no partly written target remains.
    EXPECT_TRUE(FAILED(broken->FileSaveAs(folder.wide("cut.bin").c_str(), nullptr)));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/cut.bin"));
}

TEST(FamilyTree, LibrariesThatAreNotInstalledFailCleanly) {
    // The ending .dll is dropped before U.so is added. A name without an ending just gets U.so,
    // and its folder part stays.
    EXPECT_EQ(core::CFunctionLoader::unicode_FileName(u"TavDlgX.dll"), u"TavDlgXU.so");
    EXPECT_EQ(core::CFunctionLoader::unicode_FileName(u"lib/name"), u"lib/nameU.so");
    // These checks rely on the dialog libraries being absent where the tests run: the calls must
    // come back with a failure although they are given null arguments.
    EXPECT_EQ(core::bind_DisplayControls(nullptr, nullptr, nullptr, 0, 0), E_FAIL);
    EXPECT_FALSE(core::show_HtmlExportOptions(nullptr, nullptr, 0, 0));
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
}

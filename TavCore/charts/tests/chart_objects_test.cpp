// The chart as an object: its faces, hit testing and selection through them, node objects, object lists,
// the drawable proxy and the forwarding and grid proxies, over a small family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/charts/chart/CChartProxy.h"
#include "TavCore/charts/chart/CGraphNodeObject.h"
#include "TavCore/charts/chart/CGraphObject.h"
#include "TavCore/charts/chart/CGraphObjectList.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/config/CGraphFrames.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IClassInfo.h"
#include "model/ICollectionSource.h"
#include "model/IFamily.h"
#include "model/IGraphConfig.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"
#include "model/IObjectSnapshot.h"
#include "model/IPerson.h"
#include "model/ITilePrint.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"

namespace TavGraph {
namespace {

// Old (1) is Adam's (2) father; Adam and Eve (3) have Cain (4) and Abel (5).
constexpr const char* kFamily = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Old /A/
1 SEX M
1 FAMS @F0@
0 @I9@ INDI
1 NAME Mother /A/
1 SEX F
1 FAMS @F0@
0 @I2@ INDI
1 NAME Adam /A/
1 SEX M
1 FAMC @F0@
1 FAMS @F1@
0 @I3@ INDI
1 NAME Eve /A/
1 SEX F
1 FAMS @F1@
0 @I4@ INDI
1 NAME Cain /A/
1 SEX M
1 FAMC @F1@
0 @I5@ INDI
1 NAME Abel /A/
1 SEX M
1 FAMC @F1@
0 @F0@ FAM
1 HUSB @I1@
1 WIFE @I9@
1 CHIL @I2@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I3@
1 CHIL @I4@
1 CHIL @I5@
0 TRLR
)";

// Fixture that gives each test its own tree, read from kFamily, and a chart over that tree that is
// not laid out yet. A test has to call lay_Out or create_Chart before it uses start(), family() or
// a node's box, because both helpers index into the root's nodes without a check.
class ChartObjects : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so the tests use chart_ without
    // testing it for null.
    void SetUp() override {
        ASSERT_TRUE(loaded_.read_Text(folder_, kFamily));
        ASSERT_EQ(CGraphTree::create(loaded_.face.Get(), &face_), S_OK);
        chart_ = static_cast<CGraphTree*>(face_.Get());
        chart_->config().fontFace = u"DejaVu Sans";
    }

    // The id is the number in the GEDCOM record name: person(4) is the record @I4@, Cain.
    core::CPerson* person(LONG id) const { return loaded_.person(id); }
    // Adam's descendants: Adam, the family box of Eve, Cain and Abel.
    void lay_Out(int kind = kDescendantChart) {
        // ASSERT_EQ leaves only this helper. If the layout fails, the calling test is marked as
        // failed but still runs on into its next line.
        ASSERT_EQ(face_->create_Chart(person(2)->person_Face(), kind), S_OK);
        // At 1:1 drawn and layout sizes agree. A test that needs to tell the two apart sets
        // another scale afterwards.
        ASSERT_EQ(chart_->set_Scale(1, 1), S_OK);
    }
    // The root is a container and no person's box; its first partial tree is the node of the start
    // person. The tests call this again after a new create_Chart instead of keeping the old
    // pointer, since a new layout may replace the nodes.
    CGraphNode* start() const { return chart_->root()->partial_Trees()[0]; }
    // Only meaningful for a chart of descendants whose start person has a family. In Adam's
    // ancestor chart the same children[0] is his father Old, not a family box.
    CGraphNode* family() const { return start()->children[0]; }
    // Uses the drawn rectangle, so the point follows the current scale and can go straight into
    // hit_Test. The halves are integer divisions: x 10 with width 31 gives 10 + 15 = 25.
    static POINT centre(const CGraphNode* node) {
        const CanvasRect& r = node->box->drawn_Rect();
        return POINT{r.x + r.width / 2, r.y + r.height / 2};
    }
    // Demands exactly S_OK, so it does not suit questions answered with S_FALSE, such as IFamily
    // for a person with parents. It uses EXPECT because ASSERT needs a function that returns void;
    // after a failure the caller may therefore get an empty pointer.
    template <class I>
    ComPtr<I> node_Face(CGraphNode* node) {
        ComPtr<I> face;
        EXPECT_EQ(chart_->query_NodeObject(node, IID_PPV_ARGS(&face)), S_OK);
        return face;
    }

    // Members are destroyed in reverse order: the reference to the chart goes first, then the
    // tree, then the folder the tree was read through. Keep this order when adding members that
    // refer to one another.
    tavtest::TempFolder folder_;
    fixture::LoadedTree loaded_;
    ComPtr<IGraphTree> face_;
    // Holds no reference of its own. It points at the object behind face_ and is valid only as
    // long as face_ keeps that object alive.
    CGraphTree* chart_ = nullptr;
};

// Returns 0 for a null pointer and for an object that does not offer IPerson, such as a family.
// The tests read 0 as "no person"; the ids in kFamily start at 1.
LONG id_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) person->get_Id(&id);
    return id;
}

TEST_F(ChartObjects, FacesAndUnknownIds) {
    const IID faces[] = {IID_IGraphTree,         IID_ISelection,           IID_ISelectionTarget,
                         IID_IGraphHitTest,      IID_IParentLink,          IID_IObjectInfo,
                         IID_IPersonManager,     com::iid_of<IStringable>, IID_IConfigurable,
                         com::iid_of<ICloneable>};
    for (const IID& iid : faces) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(face_->QueryInterface(iid, static_cast<void**>(&face)), S_OK);
        EXPECT_TRUE(face);
    }
    ComPtr<IUnknown> none;
    // The chart itself has no grid; that interface comes from the proxy made by create_GridProxy.
    // A refused query must also leave the out pointer empty.
    EXPECT_EQ(face_->QueryInterface(IID_IGridLayout, static_cast<void**>(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);
    // The chart's place: its tree as root, the tree's root family as parent; the configuration's parent
    // is the chart.
    ComPtr<IFamilyTree> root;
    ASSERT_EQ(chart_->get_Root(&root), S_OK);
    EXPECT_EQ(root.Get(), loaded_.face.Get());
    ComPtr<IUnknown> parent;
    EXPECT_EQ(chart_->get_Parent(&parent), S_OK);
    ComPtr<IParentLink> configLink;
    ASSERT_EQ(chart_->query_Config(IID_PPV_ARGS(&configLink)), S_OK);
    ComPtr<IUnknown> owner;
    ASSERT_EQ(configLink->get_Parent(&owner), S_OK);
    EXPECT_EQ(owner.Get(), chart_->get_Unknown());
    // The tree makes charts as its component 3.
    ComPtr<IUnknown> component;
    ASSERT_EQ(loaded_.face->get_Component(3, &component), S_OK);
    ComPtr<IGraphTree> made;
    EXPECT_EQ(component->QueryInterface(IID_PPV_ARGS(&made)), S_OK);
    // Its configuration, kept after the chart is gone, has no parent any more (it pointed at the freed
    // chart).
    ComPtr<IGraphConfig> kept;
    ASSERT_EQ(made->get_Config(&kept), S_OK);
    ComPtr<IParentLink> keptLink;
    ASSERT_EQ(kept.As(&keptLink), S_OK);
    // made and component are two references to the same chart. Both must go before the question
    // below, since with one left the chart would live on and still be a valid parent.
    made.Reset();
    component.Reset();
    ComPtr<IUnknown> gone;
    EXPECT_EQ(keptLink->get_Parent(&gone), E_FAIL);
    EXPECT_EQ(gone, nullptr);
    // A chart without tree answers for none.
    ComPtr<IParentLink> bare;
    ASSERT_EQ(chart_->new_Object(IID_PPV_ARGS(&bare)), S_OK);
    // root still holds the tree from the successful call above, so the empty pointer checked next
    // shows that no old value survives a failed call.
    EXPECT_EQ(bare->get_Root(&root), E_INVALIDARG);
    EXPECT_FALSE(root);
    EXPECT_EQ(bare->get_Parent(&parent), E_POINTER);
}

TEST_F(ChartObjects, InterfaceArgumentsAndUnlaidChart) {
    LONG w = -1;
    // With nothing laid out there is no size to give, and the answer is E_FAIL whichever of the
    // two pointers is null.
    EXPECT_EQ(face_->get_Size(&w, nullptr), E_FAIL);
    EXPECT_EQ(face_->get_ScaledSize(nullptr, &w), E_FAIL);
    // The chart is not laid out and the canvas is null as well. E_INVALIDARG shows that the bad
    // argument is what gets reported, not the missing layout.
    EXPECT_EQ(face_->draw(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(face_->draw_Fitted(nullptr, nullptr, nullptr), E_INVALIDARG);
    // Starts as a non-null dummy so that the check below can see the call set it to null when it
    // refuses the format.
    HANDLE metafile = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(face_->get_Metafile(&metafile, 2), E_FAIL);
    EXPECT_EQ(metafile, nullptr);
    EXPECT_EQ(face_->get_Metafile(nullptr, 14), E_INVALIDARG);
    // Only persons start charts.
    EXPECT_EQ(face_->create_Chart(static_cast<IFamily*>(person(2)->families()[0]), kDescendantChart),
              E_INVALIDARG);
    // A null person with kKeepKind means laying out the present chart again. That fails while
    // there has been no chart, and the same call succeeds after lay_Out.
    EXPECT_EQ(face_->create_Chart(nullptr, kKeepKind), E_FAIL);
    lay_Out();
    EXPECT_EQ(face_->create_Chart(nullptr, kKeepKind), S_OK);
    LONG h = 0;
    ASSERT_EQ(face_->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, chart_->root()->bounds().width);
    EXPECT_EQ(h, chart_->root()->bounds().height);
    int generations = 0;
    EXPECT_EQ(face_->get_Generations(&generations), S_OK);
    // Counts levels of boxes, not of people: Adam, then the family box with Eve, then Cain and
    // Abel. The family box takes a level of its own.
    EXPECT_EQ(generations, 3);
    // The vector starts with one null entry. Four nodes afterwards, with Adam's first, show that
    // get_Nodes replaces the contents and does not append to them.
    std::vector<CGraphNode*> nodes{nullptr};
    ASSERT_EQ(face_->get_Nodes(&nodes), S_OK);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], start());
    // The status text ends in the start person and the unscaled size.
    const char16_t* status = nullptr;
    ASSERT_EQ(chart_->get_String(&status), S_OK);
    // The name is expected without the slashes that mark the surname in GEDCOM: "Adam /A/" becomes
    // "Adam A". The check searches for this piece instead of comparing the whole text, as the
    // chart kind stands in front of it.
    const std::u16string expected = u"Adam A : (" + text::from_Utf8(std::to_string(w)) + u" x " +
                                    text::from_Utf8(std::to_string(h)) + u")";
    EXPECT_NE(std::u16string(status).find(expected), std::u16string::npos) << text::to_Utf8(status);
}

// Every chart kind names itself first in the status text.
TEST_F(ChartObjects, StatusTextNamesEveryChartKind) {
    for (int kind = 0; kind < kChartKinds; ++kind) {
        lay_Out(kind);
        const char16_t* status = nullptr;
        ASSERT_EQ(chart_->get_String(&status), S_OK);
        const std::u16string text(status);
        // A position above 0 means that some text stands before the first comma. A text without
        // any comma would pass this too, because npos is the largest value, so the next check
        // rules that out.
        EXPECT_GT(text.find(u", "), 0u) << kind << ": " << text::to_Utf8(text);
        EXPECT_NE(text.find(u", "), std::u16string::npos) << kind;
    }
}

TEST_F(ChartObjects, RectanglesConfigurationAndTreeThroughTheInterface) {
    lay_Out();
    // At half size the drawn rectangle differs from the layout rectangle, so the comparison below
    // shows that get_ObjectRect answers in drawn units.
    ASSERT_EQ(chart_->set_Scale(1, 2), S_OK);
    CGraphNode* cain = family()->children[0];
    CanvasRect rect{1, 1, 1, 1};
    ASSERT_EQ(face_->get_ObjectRect(person(4)->person_Face(), &rect), S_OK);
    EXPECT_EQ(rect.x, cain->box->drawn_Rect().x);
    EXPECT_EQ(rect.width, cain->box->drawn_Rect().width);
    // Old stands in no box of Adam's descendants.
    EXPECT_EQ(face_->get_ObjectRect(person(1)->person_Face(), &rect), E_FAIL);
    // The rectangle still held Cain's box from the call before. A width of 0 shows that a failed
    // search empties it.
    EXPECT_EQ(rect.width, 0);
    EXPECT_EQ(face_->get_ObjectRect(nullptr, &rect), E_FAIL);
    ComPtr<IGraphConfig> config;
    ASSERT_EQ(face_->get_Config(&config), S_OK);
    int kind = -1;
    ASSERT_EQ(config->get_Value(27, &kind, 0), S_OK);
    const char16_t* kindName = nullptr;
    ASSERT_EQ(config->get_Text(7, &kindName, -1), S_OK);
    const char16_t* caption = nullptr;
    ASSERT_EQ(chart_->get_Caption(nullptr, &caption), S_OK);
    // Both sides are wrapped in strings so that the characters are compared; two bare pointers
    // would be compared by address.
    EXPECT_EQ(std::u16string(caption), std::u16string(kindName));
    ComPtr<IUnknown> tree;
    ASSERT_EQ(face_->get_Tree(&tree), S_OK);
    ComPtr<IUnknown> treeIdentity;
    // Under COM rules two pointers name the same object only if their IUnknown pointers are equal.
    // The tree's face may be a different address, so its IUnknown is asked for first.
    loaded_.face->QueryInterface(IID_PPV_ARGS(&treeIdentity));
    EXPECT_EQ(tree.Get(), treeIdentity.Get());
}

TEST_F(ChartObjects, MetafileHandlesOfBothFormats) {
    lay_Out();
    // A scale other than 1:1 is needed here: if get_Metafile changed the scale for its own drawing
    // and left it at 1:1, the check in the loop would notice.
    ASSERT_EQ(chart_->set_Scale(3, 2), S_OK);
    struct Case {
        int format;
        int kind;
    };
    // Format 3 goes with kWindowsMetafile and 14 with kEnhancedMetafile. The caller owns the
    // returned handle and has to free it by the matching kind, since the two kinds of metafile are
    // released in different ways.
    for (const Case& c : {Case{3, kWindowsMetafile}, Case{14, kEnhancedMetafile}}) {
        HANDLE handle = nullptr;
        ASSERT_EQ(face_->get_Metafile(&handle, c.format), S_OK) << c.format;
        EXPECT_NE(handle, nullptr) << c.format;
        free_MetafileHandle(c.kind, handle);
        // The scale is the caller's again.
        int n = 0;
        int d = 0;
        face_->get_Scale(&n, &d);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(d, 2);
    }
}

TEST_F(ChartObjects, HitTestHandsOutAndSelects) {
    lay_Out();
    CGraphNode* cain = family()->children[0];
    // Looking without an out pointer changes nothing.
    EXPECT_EQ(face_->hit_Test(centre(cain), nullptr, 0, IID_IPerson, nullptr), E_FAIL);
    EXPECT_EQ(chart_->current(), nullptr);
    struct Case {
        POINT point;
        int flags;
        IID iid;
        HRESULT result;
        // The id that id_Of finds in the object handed out, or 0 if there is none or it is no
        // person. The field after it is the node expected to be current once the call is over.
        LONG person;
        CGraphNode* current;
    };
    // The order matters: the cases share one chart, and each starts from the selection the one
    // before it left. Cases 2 and 3 toggle the same point, so Adam's box is selected and then
    // released again. Cases 6 and 7 use the same far point: with kHitExact it hits nothing and
    // clears the selection, without it the nearest box, Adam's, is taken. Case 8 has no select
    // flag and leaves Adam's box current.
    const Case cases[] = {
        {centre(cain), kHitExact, IID_IPerson, S_OK, 4, nullptr},
        {centre(cain), kHitExact | kHitSelect, IID_IPerson, S_OK, 4, cain},
        {centre(start()), kHitExact | kHitToggle, IID_IPerson, S_OK, 2, start()},
        {centre(start()), kHitExact | kHitToggle, IID_IPerson, S_OK, 2, nullptr},
        {centre(family()), kHitExact | kHitSelect, IID_IPerson, S_FALSE, 0, family()},
        {centre(cain), kHitExact | kHitClear, IID_IPerson, E_FAIL, 4, nullptr},
        {POINT{-500, -500}, kHitExact | kHitSelect, IID_IPerson, E_FAIL, 0, nullptr},
        {POINT{-500, -500}, kHitSelect, IID_IPerson, S_OK, 2, start()},
        {centre(cain), kHitExact, com::iid_of<IStringable>, E_FAIL, 0, start()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A new pointer for each case, which also releases what a failing call handed out: case 5
        // answers E_FAIL after clearing the selection and still returns Cain.
        ComPtr<IUnknown> out;
        EXPECT_EQ(face_->hit_Test(c.point, nullptr, c.flags, c.iid, static_cast<void**>(&out)), c.result)
            << i;
        EXPECT_EQ(id_Of(out.Get()), c.person) << i;
        EXPECT_EQ(chart_->current(), c.current) << i;
    }
    // A selection object answers for its node after the current node moved on.
    ComPtr<ISelection> selection;
    // Without kHitSelect this hit leaves Adam's box from the last case as the current node. The
    // selection object must still answer Cain, so it is bound to the node that was hit and not to
    // the chart's current one.
    ASSERT_EQ(face_->hit_Test(centre(cain), nullptr, kHitExact, IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IPerson> selected;
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_EQ(id_Of(selected.Get()), 4);
}

TEST_F(ChartObjects, NodeObjectsByInterface) {
    lay_Out();
    CGraphNode* cain = family()->children[0];
    struct Case {
        CGraphNode* node;
        IID iid;
        HRESULT result;
        // Kept apart from the result because S_FALSE occurs both ways: a family box asked for
        // IPerson hands out nothing, while a person asked for IFamily hands out the parents'
        // family. Callers have to test the pointer, not just the result.
        bool handed;
    };
    // The chart is not reachable through a node here: IGraphTree gives E_FAIL, although a graph
    // object of the same node answers it through get_Object. A null node is told apart from an
    // unknown interface by E_POINTER.
    const Case cases[] = {
        {start(), IID_IPerson, S_OK, true},
        {family(), IID_IPerson, S_FALSE, false},
        {family(), IID_IFamily, S_OK, true},
        // A person with parents answers their family, flagged S_FALSE; one without has none.
        {start(), IID_IFamily, S_FALSE, true},
        {cain, IID_IFamily, S_FALSE, true},
        {start(), IID_IUnknown, S_OK, true},
        {family(), IID_IUnknown, S_OK, true},
        {cain, IID_IGraphObject, S_OK, true},
        {cain, IID_ISelection, S_OK, true},
        {cain, IID_IGraphTree, E_FAIL, false},
        {nullptr, IID_IPerson, E_POINTER, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ComPtr<IUnknown> out;
        EXPECT_EQ(chart_->query_NodeObject(c.node, c.iid, static_cast<void**>(&out)), c.result) << i;
        EXPECT_EQ(out != nullptr, c.handed) << i;
    }
    // Old has no parents: no family for him in an ancestor chart.
    ASSERT_EQ(face_->create_Chart(person(1)->person_Face(), kDescendantChart), S_OK);
    ComPtr<IFamily> none;
    // start() is looked up again and is now Old's node. For Adam the same question gave S_FALSE
    // together with a family; without parents it fails and hands out nothing.
    EXPECT_EQ(chart_->query_NodeObject(start(), IID_PPV_ARGS(&none)), E_FAIL);
    EXPECT_FALSE(none);
}

TEST_F(ChartObjects, SelectionControlAndSelectFrom) {
    lay_Out();
    CGraphNode* abel = family()->children[1];
    ASSERT_EQ(chart_->set_SelectedId(5), S_OK);
    EXPECT_EQ(chart_->current(), abel);
    ComPtr<IPerson> current;
    ASSERT_EQ(chart_->get_Selected(IID_PPV_ARGS(&current)), S_OK);
    EXPECT_EQ(id_Of(current.Get()), 5);
    // The interface asked for decides who answers: IPerson goes to the current node, IGraphTree to
    // the chart itself and IFamilyTree to the chart's tree.
    ComPtr<IGraphTree> self;
    ASSERT_EQ(chart_->get_Selected(IID_PPV_ARGS(&self)), S_OK);
    EXPECT_EQ(self.Get(), face_.Get());
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(chart_->get_Selected(IID_PPV_ARGS(&tree)), S_OK);
    EXPECT_EQ(tree.Get(), loaded_.face.Get());
    // An id without a box is no error: the answer is S_OK and the selection is cleared. Clearing
    // with a null object further down reports S_FALSE instead, so the result alone does not tell
    // whether something is selected.
    EXPECT_EQ(chart_->set_SelectedId(77), S_OK);
    EXPECT_EQ(chart_->current(), nullptr);
    EXPECT_EQ(chart_->set_Selected(person(4)->person_Face()), S_OK);
    EXPECT_EQ(chart_->current(), family()->children[0]);
    EXPECT_EQ(chart_->set_Selected(nullptr), S_FALSE);
    EXPECT_EQ(chart_->current(), nullptr);
    // Another object's selection: a node object of Abel selects Abel; an object without one clears.
    ComPtr<IGraphObject> node = node_Face<IGraphObject>(abel);
    EXPECT_EQ(face_->select_From(node.Get()), S_OK);
    EXPECT_EQ(chart_->current(), abel);
    EXPECT_EQ(face_->select_From(person(4)->person_Face()), S_FALSE);
    EXPECT_EQ(chart_->current(), nullptr);
    // Keys through the interface hand out the data-model face.
    ComPtr<IUnknown> moved;
    // Nothing is selected at this point, because the failed select_From above cleared it. The
    // checks below depend on that start.
    ASSERT_EQ(face_->move_Current(5, &moved), S_OK);
    ComPtr<IFamily> asFamily;
    EXPECT_EQ(moved->QueryInterface(IID_PPV_ARGS(&asFamily)), S_OK);
    EXPECT_EQ(chart_->current(), family());
}

TEST_F(ChartObjects, GraphObjectFaces) {
    lay_Out();
    CGraphNode* cain = family()->children[0];
    ComPtr<IGraphObject> object;
    EXPECT_EQ(create_GraphObject(&object, nullptr, *chart_), E_INVALIDARG);
    ASSERT_EQ(create_GraphObject(&object, cain, *chart_), S_OK);
    // The rectangle: layout units as left, top, right, bottom.
    cain->box->layout_Rect() = CanvasRect{10, 20, 30, 40};
    RECT rect{};
    ASSERT_EQ(object->get_Rect(&rect), S_OK);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 40);
    EXPECT_EQ(rect.bottom, 60);
    EXPECT_EQ(object->get_Rect(nullptr), E_INVALIDARG);
    // Unturned boxes: the anchors are the frame entry's.
    POINT parent{};
    POINT child{};
    POINT boxParent{};
    POINT boxChild{};
    ASSERT_EQ(object->get_Anchors(&parent, &child), S_OK);
    ASSERT_EQ(object->get_BoxAnchors(&boxParent, &boxChild), S_OK);
    EXPECT_EQ(parent.x, boxParent.x);
    EXPECT_EQ(child.y, boxChild.y);
    // The question is answered by the result itself, and E_FAIL simply means "no". It must not be
    // treated as an error.
    EXPECT_EQ(object->has_Children(), E_FAIL);
    ComPtr<IGraphObject> adam = node_Face<IGraphObject>(start());
    EXPECT_EQ(adam->has_Children(), S_OK);
    ComPtr<IGraphObject> couple = node_Face<IGraphObject>(family());
    EXPECT_EQ(couple->has_Children(), S_OK);
    // Objects by kind; other ids through the chart.
    ComPtr<IPerson> cainPerson;
    ASSERT_EQ(object->get_Object(IID_PPV_ARGS(&cainPerson)), S_OK);
    EXPECT_EQ(id_Of(cainPerson.Get()), 4);
    ComPtr<IFamily> coupleFamily;
    EXPECT_EQ(couple->get_Object(IID_PPV_ARGS(&coupleFamily)), S_OK);
    ComPtr<IGraphTree> owner;
    // A node object has no chart of its own to offer, so the question goes on to the owning chart,
    // and the same object comes back, not a copy.
    ASSERT_EQ(object->get_Object(IID_PPV_ARGS(&owner)), S_OK);
    EXPECT_EQ(owner.Get(), face_.Get());
    // The node's selection answers the chart for IGraphTree, the person for IPerson.
    ComPtr<ISelection> selection;
    ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IGraphTree> viaSelection;
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&viaSelection)), S_OK);
    EXPECT_EQ(viaSelection.Get(), face_.Get());
    ComPtr<IPersonLink> link;
    ASSERT_EQ(couple->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ComPtr<IPerson> partner;
    // The family box hangs below Adam, so the person linked to it is the other partner, Eve.
    ASSERT_EQ(link->get_Person(&partner), S_OK);
    EXPECT_EQ(id_Of(partner.Get()), 3);
    // Texts.
    ComPtr<IStringable> name;
    ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&name)), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(name->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), person(4)->display_Text());
}

TEST_F(ChartObjects, ShownBranchesGoToTheConfiguration) {
    lay_Out();
    ComPtr<IGraphObject> adam = node_Face<IGraphObject>(start());
    ComPtr<IGraphObject> couple = node_Face<IGraphObject>(family());
    struct Case {
        IGraphObject* object;
        bool shown;
    };
    // Both boxes are hidden first and then shown again, so that each flag is seen to change in
    // both directions and to belong to its own box.
    const Case cases[] = {
        {adam.Get(), false}, {couple.Get(), false}, {adam.Get(), true}, {couple.Get(), true}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.object->put_Shown(c.shown), S_OK);
        // Starts as the opposite of the expected value; if get_Shown left it untouched, the
        // comparison would fail.
        bool shown = !c.shown;
        ASSERT_EQ(c.object->get_Shown(&shown), S_OK);
        EXPECT_EQ(shown, c.shown);
    }
    // Adam hidden: laid out again, his branch is cut off.
    ASSERT_EQ(adam->put_Shown(false), S_OK);
    // put_Shown alone does not rebuild the nodes. Only this new layout, with the same person and
    // kind, reads the flag and drops the branch, which is why start() is asked again afterwards.
    ASSERT_EQ(face_->create_Chart(nullptr, kKeepKind), S_OK);
    EXPECT_TRUE(start()->children.empty());
    EXPECT_TRUE(start()->box->state_Flags() & CChartNode::kCutOff);
}

TEST_F(ChartObjects, FanNodesAnswerTurnedAnchors) {
    // The first fan composer of set A.
    chart_->config().composer = get_Composer(6, 1);
    lay_Out(kDescendantChart);
    // The walk skips nodes without an angle or a frame entry. If it skipped them all, no
    // comparison would run and the test would pass without testing anything; this flag prevents
    // that.
    bool checked = false;
    // An ASSERT inside the lambda returns from the lambda only, so after a failure the walk still
    // goes on to the next node.
    chart_->root()->for_Each([&](CGraphNode& node) {
        if (!(node.box->state_Flags() & CChartNode::kAngleSet) || !node.box->frame_Entry()) return;
        ComPtr<IGraphObject> object = node_Face<IGraphObject>(&node);
        POINT parent{};
        POINT fan{};
        ASSERT_EQ(object->get_Anchors(&parent, nullptr), S_OK);
        ASSERT_EQ(object->get_FanAnchors(&fan, nullptr), S_OK);
        EXPECT_EQ(parent.x, fan.x);
        EXPECT_EQ(parent.y, fan.y);
        // The final rectangle's anchor turned about the fan origin.
        POINT unturned{};
        anchor_Point(node.box->frame_Entry()->parentSide, node.box->final_Rect(), unturned);
        const POINT origin = chart_->fan_Origin();
        // The radius is the vertical distance from the fan origin; the anchor's own x plays no
        // part. With origin (100, 50) and an anchor at y 250 the radius is 200: angle 0 gives
        // (100, 250), a quarter turn gives (-100, 50). The sums stay in double and are cut to LONG
        // only at the end, which a matching calculation has to do as well.
        const double radius = static_cast<double>(unturned.y) - origin.y;
        EXPECT_EQ(fan.x, static_cast<LONG>(origin.x - radius * std::sin(node.box->angle())));
        EXPECT_EQ(fan.y, static_cast<LONG>(radius * std::cos(node.box->angle()) + origin.y));
        checked = true;
    });
    EXPECT_TRUE(checked);
}

TEST_F(ChartObjects, ObjectListsAndEnumerators) {
    lay_Out();
    ComPtr<IUnknown> made;
    ASSERT_EQ(face_->get_Objects(&made), S_OK);
    ComPtr<IGraphObjectSet> set;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&set)), S_OK);
    // This reference and set are both let go before the list is used, so the list has to keep
    // alive whatever it reads from.
    made.Reset();
    ComPtr<IGraphObjectList> list;
    ASSERT_EQ(set->get_GraphObjects(nullptr, &list), S_OK);
    set.Reset();  // the list keeps the list object
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    ASSERT_EQ(count, 4);
    ComPtr<IGraphObject> first;
    ASSERT_EQ(list->get_Item(1, &first), S_OK);
    ComPtr<IPerson> adam;
    ASSERT_EQ(first->get_Object(IID_PPV_ARGS(&adam)), S_OK);
    EXPECT_EQ(id_Of(adam.Get()), 2);
    ComPtr<IGraphObject> none;
    // Items are numbered from 1 to 4, and the two numbers just outside are refused. The indexed
    // view further down starts at 0 instead.
    EXPECT_EQ(list->get_Item(0, &none), E_FAIL);
    EXPECT_EQ(list->get_Item(5, &none), E_FAIL);
    // Ten asked with three left: three, S_FALSE; a clone goes on from the same place.
    ComPtr<IEnumGraphObjects> items;
    ASSERT_EQ(list->get_Enum(&items), S_OK);
    ASSERT_EQ(items->Skip(1), S_OK);
    ComPtr<IEnumGraphObjects> clone;
    ASSERT_EQ(items->Clone(&clone), S_OK);
    IGraphObject* fetched[10] = {};
    ULONG got = 0;
    EXPECT_EQ(items->Next(10, fetched, &got), S_FALSE);
    EXPECT_EQ(got, 3u);
    // Next hands out counted references in a plain array, so each one has to be released by hand.
    // Only the first got entries were filled.
    for (ULONG i = 0; i < got; ++i)
        fetched[i]->Release();
    IGraphObject* one = nullptr;
    // The clone was made after Skip(1) and is not moved by the Next on the original. Its first
    // object is therefore the second of the chart, the family box.
    ASSERT_EQ(clone->Next(1, &one, &got), S_OK);
    ComPtr<IFamily> secondIsFamily;
    EXPECT_EQ(one->get_Object(IID_PPV_ARGS(&secondIsFamily)), S_OK);
    one->Release();
    // The indexed view counts from 0; the generic list holds the same objects.
    ASSERT_EQ(face_->get_ObjectsOf(4, &made), S_OK);
    ComPtr<IObjectSnapshot> indexed;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&indexed)), S_OK);
    ASSERT_EQ(indexed->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IUnknown> item;
    EXPECT_EQ(indexed->get_Item(&item, 0), S_OK);
    EXPECT_TRUE(item);
    // With a single object, index 0 is the only valid one. The refused call answers E_INVALIDARG,
    // where the list counted from 1 gives E_FAIL, and it leaves no old object in item.
    EXPECT_EQ(indexed->get_Item(&item, 1), E_INVALIDARG);
    EXPECT_FALSE(item);
    ComPtr<IObjectList> snapshotList;
    ASSERT_EQ(indexed->get_Collection(&snapshotList), S_OK);
    ASSERT_EQ(snapshotList->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<ICollectionSource> source;
    ASSERT_EQ(indexed->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<IUnknown> made2;
    ASSERT_EQ(source->get_Collection(&made2), S_OK);
    ComPtr<IObjectCollection> generic;
    ASSERT_EQ(made2->QueryInterface(IID_PPV_ARGS(&generic)), S_OK);
    // Item 1 here is the object that the indexed view calls 0, Cain's box.
    ASSERT_EQ(generic->get_Item(1, &item), S_OK);
    ComPtr<IGraphObject> cain;
    ASSERT_EQ(item->QueryInterface(IID_PPV_ARGS(&cain)), S_OK);
    ComPtr<IPerson> cainPerson;
    ASSERT_EQ(cain->get_Object(IID_PPV_ARGS(&cainPerson)), S_OK);
    EXPECT_EQ(id_Of(cainPerson.Get()), 4);
    // No box stands for id 77. The call fails instead of handing out an empty list, so callers
    // have to check the result before using the pointer.
    EXPECT_EQ(face_->get_ObjectsOf(77, &made), E_FAIL);
    EXPECT_FALSE(made);
}

TEST_F(ChartObjects, PersonsOfTheChart) {
    lay_Out();
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(chart_->get_Persons(&persons), S_OK);
    LONG count = 0;
    ASSERT_EQ(persons->get_Count(&count), S_OK);
    // Adam, Eve (the family box's partner), Cain and Abel, each once.
    EXPECT_EQ(count, 4);
    ComPtr<IUnknown> second;
    // The persons follow the order of the boxes. Eve has no box of her own and comes second
    // because the family box stands between Adam and the sons.
    ASSERT_EQ(persons->get_Item(2, &second), S_OK);
    EXPECT_EQ(id_Of(second.Get()), 3);
    EXPECT_EQ(chart_->get_Persons(nullptr), E_FAIL);
}

TEST_F(ChartObjects, ClonesLayOutAlike) {
    lay_Out();
    ComPtr<IGraphTree> copy;
    ASSERT_EQ(chart_->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    LONG w = 0;
    LONG h = 0;
    LONG cw = 0;
    LONG ch = 0;
    ASSERT_EQ(face_->get_ScaledSize(&w, &h), S_OK);
    // No create_Chart is called on the copy. An unlaid chart would answer E_FAIL, so the clone
    // already carries a layout, and at the same scale.
    ASSERT_EQ(copy->get_ScaledSize(&cw, &ch), S_OK);
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    EXPECT_EQ(chart_->clone_Object(IID_IGraphTree, nullptr), E_INVALIDARG);
}

// The settings file belongs to the frame: an unframed chart neither reads nor writes it, and a failed save
// leaves the file there as it was. Its path is the configuration's; the chart's icon is its picture.
TEST_F(ChartObjects, SettingsFileAndIconOfTheChartAndItsProxy) {
    lay_Out();
    // The tree's URI manager resolves paths once the tree has a file.
    loaded_.tree->SetFileName(text::from_Utf8(folder_.path("fixture.ged")).c_str());
    ComPtr<IUnknown> proxy;
    ASSERT_EQ(face_->get_Layout(&proxy), S_OK);
    // Runs the same checks on the chart and on its drawable proxy, which has to pass them on to
    // the chart. The cast gives both entries of the list one type.
    for (IUnknown* object : {static_cast<IUnknown*>(face_.Get()), proxy.Get()}) {
        ComPtr<IDocumentFile> file;
        ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&file)), S_OK);
        const std::string path = folder_.path("chart.gfg");
        // The stream is a temporary and is closed at the end of this statement, so the text is in
        // the file before FileSaveAs runs. Each round writes the file anew.
        std::ofstream(path) << "[CGraphObject]\nFontSize=9\n";
        const std::u16string wide = text::from_Utf8(path);
        EXPECT_EQ(file->FileSaveAs(wide.c_str(), nullptr), E_FAIL);
        std::ifstream kept(path);
        const std::string content{std::istreambuf_iterator<char>(kept), {}};
        EXPECT_EQ(content, "[CGraphObject]\nFontSize=9\n");
        EXPECT_EQ(file->FileOpen(wide.c_str(), nullptr), E_FAIL);
        EXPECT_TRUE(chart_->is_LaidOut());
        // The icon shows the chart's picture; its number is the chart's own address.
        ComPtr<IIconSource> icons;
        ASSERT_EQ(object->QueryInterface(IID_PPV_ARGS(&icons)), S_OK);
        HICON icon = nullptr;
        LONG id = -1;
        EXPECT_EQ(icons->get_Icon(&icon), S_OK);
        EXPECT_NE(icon, nullptr);
        // The caller owns the icon and has to destroy it.
        if (icon) DestroyIcon(icon);
        EXPECT_EQ(icons->get_IconId(&id), S_OK);
        // The cast keeps only the low 32 bits of the address on a 64-bit build. The proxy must
        // give the chart's number too, not one made from its own address.
        EXPECT_EQ(id, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(chart_)));
    }
    ComPtr<IDisplayImage> picture;
    EXPECT_EQ(face_->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    // Its properties: the configuration and the print tiles.
    ComPtr<IUnknown> properties;
    ASSERT_EQ(chart_->get_Properties(&properties), S_OK);
    ComPtr<IObjectCollection> items;
    ASSERT_EQ(properties->QueryInterface(IID_PPV_ARGS(&items)), S_OK);
    LONG count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> second;
    ASSERT_EQ(items->get_Item(2, &second), S_OK);
    ComPtr<ITilePrint> tiles;
    EXPECT_EQ(second->QueryInterface(IID_PPV_ARGS(&tiles)), S_OK);
    // The file link is the configuration's path.
    ComPtr<IFileLink> link;
    ASSERT_EQ(face_->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ASSERT_EQ(link->put_Path(u"/charts/a.gfg"), S_OK);
    EXPECT_EQ(chart_->config().filePath, u"/charts/a.gfg");
    const char16_t* read = nullptr;
    ASSERT_EQ(link->get_Path(&read), S_OK);
    EXPECT_EQ(std::u16string(read), u"/charts/a.gfg");
}

TEST_F(ChartObjects, DrawableProxyDrawsAndMovesTheChart) {
    lay_Out();
    ComPtr<IUnknown> made;
    ASSERT_EQ(face_->get_Layout(&made), S_OK);
    ComPtr<IDrawable> drawable;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&drawable)), S_OK);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(*info->get_ClassId(), CLSID_GraphObject);
    ComPtr<IGridLayout> none;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    // Its parent link is the chart's.
    ComPtr<IFamilyTree> root;
    ASSERT_EQ(drawable->get_Root(&root), S_OK);
    EXPECT_EQ(root.Get(), loaded_.face.Get());
    // The geometry moves the whole chart.
    ComPtr<IGeometry> geometry;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&geometry)), S_OK);
    // A copy, not a reference, because move_To changes the rectangle inside the box.
    const CanvasRect before = start()->box->layout_Rect();
    ASSERT_EQ(geometry->move_To(POINT{30, 40}), S_OK);
    CanvasRect extent{};
    ASSERT_EQ(geometry->get_Extent(&extent), S_OK);
    EXPECT_EQ(extent.x, 30);
    EXPECT_EQ(extent.y, 40);
    // move_To sets the corner of the whole chart, while this measures how far one box moved. The
    // two are equal only because the chart's extent began at x 0.
    EXPECT_EQ(start()->box->layout_Rect().x - before.x, 30);
    ASSERT_EQ(geometry->move_To(POINT{0, 0}), S_OK);
    // Drawn through a device into a rectangle of its own size at (20, 20): something lands inside it,
    // nothing outside but the half of a border pen on the edge.
    LONG w = 0;
    LONG h = 0;
    ASSERT_EQ(face_->get_Size(&w, &h), S_OK);
    // The bitmap is 40 larger than the chart both ways, which leaves a margin of 20 on each side
    // of the target where stray drawing can be seen.
    const CanvasRect target{20, 20, w, h};
    const LONG width = w + 40;
    const LONG height = h + 40;
    BITMAPINFO bits{};
    // The negative height makes the bitmap top-down, so row 0 is the top line. At 32 bits a pixel
    // the rows need no padding, and y * width + x finds a pixel directly.
    bits.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bits, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
        // The canvas and the device live in this inner block so that they are gone before the
        // bitmap and the device context are taken down.
        CDCCanvas canvas(dc, nullptr);
        const CanvasRect all{-1, -1, width + 2, height + 2};
        canvas.FillRectColor(0xFFFFFF, &all);
        ComPtr<ICanvasDevice> device;
        // Attach takes over the reference that CreateDevice returns without adding another; a
        // plain assignment would add one that nobody releases.
        device.Attach(canvas.CreateDevice(false));
        ASSERT_TRUE(device);
        EXPECT_TRUE(drawable->draw_Into(device.Get(), &target));
        EXPECT_FALSE(drawable->draw_Into(nullptr, &target));
    }
    const auto* row = static_cast<const uint32_t*>(pixels);
    // How far a border may reach past the target and still count as inside. With the target
    // starting at 20, columns from 17 on are accepted and columns 0 to 16 have to stay white.
    constexpr LONG kPen = 3;
    int inside = 0;
    int outside = 0;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if ((row[y * width + x] & 0xFFFFFF) != 0xFFFFFF)
                ++(x >= target.x - kPen && x <= target.x + w + kPen && y >= target.y - kPen &&
                           y <= target.y + h + kPen
                       ? inside
                       : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The colour of a drawn chart at a point, drawn at 1:1 into a bitmap of its size.
class ChartPixels {
public:
    // Needs a chart that is laid out, as the bitmap takes its scaled size. The drawing happens
    // once, here: later changes to the chart do not show in at().
    explicit ChartPixels(CGraphTree& chart) {
        SIZE size{};
        chart.get_ScaledSize(&size);
        width_ = size.cx;
        height_ = size.cy;
        BITMAPINFO bits{};
        bits.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bits, DIB_RGB_COLORS, &pixels_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        CDCCanvas canvas(dc_, nullptr);
        const CanvasRect all{-1, -1, width_ + 2, height_ + 2};
        canvas.FillRectColor(0xFFFFFF, &all);
        chart.draw(&canvas, CanvasRect{0, 0, width_, height_});
    }
    // The pixel memory belongs to the bitmap and goes with it, so pixels_ is not freed separately.
    ~ChartPixels() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    // As a COLORREF (0x00BBGGRR).
    COLORREF at(LONG x, LONG y) const {
        // x and y are not checked and must lie inside the drawn size. The bitmap stores red in the
        // high byte and a COLORREF in the low one, so the two outer bytes change places: a red
        // pixel 0xFF0000 is returned as 0x0000FF.
        const uint32_t pixel = static_cast<const uint32_t*>(pixels_)[y * width_ + x];
        return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
    }

private:
    LONG width_ = 0;
    LONG height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* pixels_ = nullptr;
};

TEST_F(ChartObjects, BoxesTakeTheBrushOfTheirPersonsClass) {
    // Cain is of class 5, Abel of class 40 (outside the table: class 0), Eve (in the family box) of 7.
    person(4)->set_Religion(5);
    person(5)->set_Religion(40);
    person(3)->set_Religion(7);
    CGraphFrames& frames = chart_->config().frames;
    frames.backgrounds[0] = 0xFFFF00;
    frames.backgrounds[5] = 0x00FF00;
    frames.backgrounds[7] = 0x0000FF;
    chart_->config().shadow = false;
    // Comes after the classes and brushes are set, since the boxes are read for their category
    // right after the layout. The three background entries have different colours, so a box that
    // takes the wrong entry is noticed.
    lay_Out();
    CGraphNode* cain = family()->children[0];
    CGraphNode* abel = family()->children[1];
    EXPECT_EQ(cain->box->category(), 5);
    EXPECT_EQ(abel->box->category(), 0);
    EXPECT_EQ(family()->box->category(), 7);
    // A point just inside each box's corner shows its background.
    const ChartPixels pixels(*chart_);
    const auto corner = [&pixels](const CGraphNode* node) {
        const CanvasRect& r = node->box->drawn_Rect();
        // Reads 5 units in from the left edge at half the height, which keeps the border line
        // itself out of the sample.
        return pixels.at(r.x + 5, r.y + r.height / 2);
    };
    EXPECT_EQ(corner(cain), 0x00FF00u);
    EXPECT_EQ(corner(abel), 0xFFFF00u);
    // Adam was never given a class and gets the brush of class 0, the same as Abel, whose class
    // lies outside the table.
    EXPECT_EQ(corner(start()), 0xFFFF00u);
}

TEST_F(ChartObjects, AncestorsShowTheirParentsFamilyBox) {
    lay_Out(kAncestorChart);
    // Adam's parents' family is his attached box; Old has no parents and none.
    CGraphNode* adam = start();
    // In an ancestor chart the children of a node are the person's parents, the father first: Old
    // and then Mother. Families get no node here; they are attached to the box of their child.
    ASSERT_EQ(adam->children.size(), 2u);
    CGraphNode* old = adam->children[0];
    // The cast selects the family's IFamily base, so that both sides of the comparison are the
    // same kind of pointer into the object.
    EXPECT_EQ(adam->box->attached_Object(), static_cast<IFamily*>(person(1)->families()[0]));
    EXPECT_TRUE(adam->box->measure_Flags() & CChartNode::kHasAttached);
    EXPECT_GT(adam->box->attached_Rect(1, 1).width, 0);
    EXPECT_EQ(old->box->attached_Object(), nullptr);
    EXPECT_FALSE(old->box->measure_Flags() & CChartNode::kHasAttached);
    // Copied by value, because the chart is laid out again below and the sizes are then compared
    // with those of the new start node.
    const CanvasRect withBox = adam->box->layout_Rect();
    // Cut off at the start, Adam keeps the box's room but does not draw it.
    chart_->config().maxGenerations = 0;
    ASSERT_EQ(face_->create_Chart(nullptr, kKeepKind), S_OK);
    EXPECT_TRUE(start()->box->state_Flags() & CChartNode::kCutOff);
    EXPECT_FALSE(start()->box->measure_Flags() & CChartNode::kHasAttached);
    EXPECT_EQ(start()->box->layout_Rect().width, withBox.width);
    EXPECT_EQ(start()->box->layout_Rect().height, withBox.height);
}

// An inner chart that records where it is drawn.
class RecordingChart final : public CChartProxy {
public:
    HRESULT get_Size(LONG* width, LONG* height) override {
        if (width) *width = 40;
        if (height) *height = 30;
        return S_OK;
    }
    // Half the plain width but twice the plain height. With two different ratios, a proxy that
    // mixed up the axes would give wrong numbers.
    HRESULT get_ScaledSize(LONG* width, LONG* height) override {
        if (width) *width = 20;
        if (height) *height = 60;
        return S_OK;
    }
    // Reads both rectangles without a null check, so a proxy in front of it has to pass a clip
    // even when its own caller gave none.
    HRESULT draw_Fitted(ICanvas*, const CanvasRect* target, const CanvasRect* clip) override {
        cells.push_back(*target);
        clips.push_back(*clip);
        return S_OK;
    }
    std::vector<CanvasRect> cells;
    std::vector<CanvasRect> clips;
};

TEST(ChartProxies, ForwardingProxyPassesEverything) {
    auto inner = com::make_object<RecordingChart>();
    ComPtr<IGraphTree> proxy;
    ASSERT_EQ(create_ChartProxy(inner.Get(), &proxy), S_OK);
    LONG w = 0;
    LONG h = 0;
    ASSERT_EQ(proxy->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    const CanvasRect target{1, 2, 3, 4};
    // The canvas is only an address that is not null. RecordingChart never touches it, so nothing
    // may be drawn through it in these tests.
    EXPECT_EQ(proxy->draw_Fitted(reinterpret_cast<ICanvas*>(1), &target, &target), S_OK);
    ASSERT_EQ(inner->cells.size(), 1u);
    // The inner chart has no parent link; the empty proxy has no inner chart.
    ComPtr<IParentLink> link;
    ASSERT_EQ(proxy->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ComPtr<IUnknown> parent;
    // The proxy offers IParentLink whatever its inner chart can do, so the query above succeeds.
    // The missing interface shows only when the link is used.
    EXPECT_EQ(link->get_Parent(&parent), E_NOINTERFACE);
    ComPtr<IGraphTree> empty;
    ASSERT_EQ(create_ChartProxy(nullptr, &empty), S_OK);
    EXPECT_EQ(empty->get_Size(&w, &h), E_FAIL);
}

TEST(ChartProxies, GridDrawsCellsAndMapsRectangles) {
    auto inner = com::make_object<RecordingChart>();
    ComPtr<IGraphTree> proxy;
    ASSERT_EQ(create_GridProxy(inner.Get(), &proxy), S_OK);
    ComPtr<IGridLayout> grid;
    ASSERT_EQ(proxy->QueryInterface(IID_PPV_ARGS(&grid)), S_OK);
    int columns = 0;
    int rows = 0;
    ASSERT_EQ(grid->get_Grid(&columns, &rows), S_OK);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(grid->set_Grid(3, 2), S_OK);
    // A grid needs at least one column and one row. The refused calls also leave the earlier 3
    // columns in place, as the get_Grid below confirms.
    EXPECT_EQ(grid->set_Grid(0, 2), E_INVALIDARG);
    EXPECT_EQ(grid->set_Grid(2, 0), E_INVALIDARG);
    ASSERT_EQ(grid->get_Grid(&columns, nullptr), S_OK);
    EXPECT_EQ(columns, 3);
    LONG w = 0;
    LONG h = 0;
    ASSERT_EQ(proxy->get_Size(&w, &h), S_OK);
    // The inner size times the grid: 3 columns of 40 make 120 and 2 rows of 30 make 60.
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 60);
    // The caller's values scaled by the inner drawn size over its size: 20 / 40 and 60 / 30.
    w = 100;
    h = 10;
    // The two values are read as well as written, so they must be set before the call: 100 * 20 /
    // 40 = 50 and 10 * 60 / 30 = 20.
    ASSERT_EQ(proxy->get_ScaledSize(&w, &h), S_OK);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 20);
    // A 3 × 2 grid over a 100 × 50 target: cells 33, 33 and 34 wide and 25 high, column by column.
    const CanvasRect target{10, 20, 100, 50};
    ASSERT_EQ(proxy->draw_Fitted(reinterpret_cast<ICanvas*>(1), &target, nullptr), S_OK);
    // 100 does not divide by 3, and the last column takes the odd unit, so the cells meet without
    // gaps and end exactly at 10 + 100 = 110. The order is part of the check: both rows of a
    // column come before the next column.
    const CanvasRect cells[] = {{10, 20, 33, 25}, {10, 45, 33, 25}, {43, 20, 33, 25},
                                {43, 45, 33, 25}, {76, 20, 34, 25}, {76, 45, 34, 25}};
    ASSERT_EQ(inner->cells.size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        EXPECT_EQ(inner->cells[i].x, cells[i].x) << i;
        EXPECT_EQ(inner->cells[i].y, cells[i].y) << i;
        EXPECT_EQ(inner->cells[i].width, cells[i].width) << i;
        EXPECT_EQ(inner->cells[i].height, cells[i].height) << i;
    }
    // A clip over the first column draws only its two cells, cut by the clip.
    inner->cells.clear();
    inner->clips.clear();
    // Reaches to x 30. The first column covers 10 to 43, so 20 units of it remain in the clip; the
    // second starts at 43 and is left out entirely.
    const CanvasRect clip{0, 0, 30, 100};
    ASSERT_EQ(proxy->draw_Fitted(reinterpret_cast<ICanvas*>(1), &target, &clip), S_OK);
    ASSERT_EQ(inner->cells.size(), 2u);
    EXPECT_EQ(inner->clips[0].width, 20);
    EXPECT_EQ(proxy->draw_Fitted(reinterpret_cast<ICanvas*>(1), nullptr, &clip), E_INVALIDARG);
    EXPECT_EQ(proxy->draw_Fitted(nullptr, &target, &clip), E_INVALIDARG);
    // Cell (1, 1) of the 120 × 60 grid in a 240 × 120 rectangle at (5, 5).
    CanvasRect mapped{};
    const CanvasRect into{5, 5, 240, 120};
    ASSERT_EQ(grid->map_Rect(&mapped, &into, 1, 1), S_OK);
    EXPECT_EQ(mapped.x, 5 + 26);
    EXPECT_EQ(mapped.y, 5 + 30);
    // The size of a cell is its share of the given rectangle: 240 / 3 = 80 and 120 / 2 = 60.
    EXPECT_EQ(mapped.width, 80);
    EXPECT_EQ(mapped.height, 60);
    EXPECT_EQ(grid->map_Rect(&mapped, nullptr, 1, 1), E_INVALIDARG);
}

}  // namespace
}  // namespace TavGraph

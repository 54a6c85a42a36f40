// The person information pane (kind 32) over a small family of fake persons: the four trees, walking the
// family by double clicks, the children of the selected family, the modes and the picture pane it hosts.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/info/CInfoDlg.h"
#include "model/IEnumItems.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumObjects.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/testing/ModelStubs.h"
#include "platform/com/ComObject.h"
#include "platform/com/enum.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

using Tree = ui::PropTree;

// ---- the family

template <class Collection, class Enum, class Item>
class CList : public com::ComObject<Collection> {
public:
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, Item** out) override {
        if (index < 1 || index > static_cast<LONG>(items.size())) return E_INVALIDARG;
        *out = items[static_cast<std::size_t>(index - 1)];
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(Enum** out) override { return com::create_Enumerator<Enum>(items, out); }
    std::vector<Item*> items;  // not counted: the test keeps them
};
using CProperties = CList<IObjectSequence, IEnumObjectInfo, IObjectInfo>;
using CFamilies = CList<IItemCollection, IEnumItems, IUnknown>;
using CChildren = CList<IObjectCollection, IEnumObjects, IUnknown>;

class CValue : public com::ComObject<IObjectInfo> {
public:
    CValue(std::u16string label, std::u16string value) : label_(std::move(label)), value_(std::move(value)) {}
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = label_.c_str();
        if (text) *text = value_.c_str();
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        *out = nullptr;
        return S_FALSE;
    }

private:
    std::u16string label_, value_;
};

// What a person and a family say about themselves: a caption and one value.
template <class Base>
class CInfoOf : public Base {
public:
    CInfoOf(std::u16string kind, std::u16string text, std::u16string value)
        : kind_(std::move(kind)), text_(std::move(text)), value_(u"Notiz", std::move(value)) {
        properties_.items.push_back(&value_);
    }
    HRESULT query_Object(REFIID iid, void** out) override { return this->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = kind_.c_str();
        if (text) *text = text_.c_str();
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        *out = static_cast<IObjectSequence*>(&properties_);
        (*out)->AddRef();
        return S_OK;
    }
    const std::u16string& text() const { return text_; }

private:
    std::u16string kind_, text_;
    com::StaticObject<CValue> value_;
    com::StaticObject<CProperties> properties_;
};

class CPerson : public CInfoOf<tavtest::CPersonStub<IObjectInfo, IStringable>> {
public:
    CPerson(LONG id, std::u16string name) : CInfoOf(u"Person", std::move(name), u"p"), id_(id) {}
    HRESULT get_String(const char16_t** out) override {
        *out = text().c_str();
        return S_OK;
    }
    HRESULT get_Id(LONG* id) override {
        *id = id_;
        return S_OK;
    }
    HRESULT get_Parents(IPerson** first, IPerson** second) override {
        *first = father;
        *second = mother;
        if (father) father->AddRef();
        if (mother) mother->AddRef();
        return S_OK;
    }
    HRESULT get_Families(IItemCollection** out) override {
        *out = &families;
        families.AddRef();
        return S_OK;
    }
    HRESULT has_Images() override { return picture ? S_OK : S_FALSE; }
    HRESULT get_Images(IImageManager** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    IPerson* father = nullptr;
    IPerson* mother = nullptr;
    com::StaticObject<CFamilies> families;
    bool picture = false;

private:
    LONG id_;
};

class CFamily : public CInfoOf<tavtest::CFamilyStub<IObjectInfo>> {
public:
    CFamily(std::u16string name, IPerson* first, IPerson* second)
        : CInfoOf(u"Familie", std::move(name), u"f"), first_(first), second_(second) {}
    HRESULT get_Children(IObjectCollection** out) override {
        *out = &children;
        children.AddRef();
        return S_OK;
    }
    HRESULT get_Partner(IPerson* person, IPerson** out) override {
        *out = person == first_ ? second_ : first_;
        (*out)->AddRef();
        return S_OK;
    }
    com::StaticObject<CChildren> children;

private:
    IPerson* first_;
    IPerson* second_;
};

// ---- the picture pane stands in for kind 2 and records what it is given

constexpr UINT kPictureStandInTemplate = 7874;
constexpr ui::Item kPictureItems[] = {{1001, ui::Ctl::Static, u"", {0, 0, 40, 40}}};
constexpr ui::DialogTemplate kPictureStandIn{
    kPictureStandInTemplate, {40, 40}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, kPictureItems};
RES_DIALOG(kPictureStandIn);

class CPictureStandIn : public CEditDlg {
public:
    explicit CPictureStandIn(IUnknown* context) : CEditDlg(kPictureStandInTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"PictureStandIn"; }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kPictureStandInTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        lastOther = other;
        ++given;
        return CEditDlg::set_Objects(object, other);
    }
    static inline IUnknown* lastOther = nullptr;
    static inline int given = 0;
};

std::u16string text_Of(UINT id) {
    return std::u16string(text::view(load_String(id)));
}

class PersonInfoPane : public ::testing::Test {
protected:
    void SetUp() override {
        tavdlgx::set_FirstSplash(nullptr);
        builtInPicture_ = tavdlgx::set_KindFactory(
            2, [](IUnknown* context) { return std::make_unique<CPictureStandIn>(context); });
        CPictureStandIn::given = 0;
        // John, son of Joseph (no mother known), married twice: Jacqueline (children Caroline, John jr.)
        // and Mary (no children).
        john_.father = &joseph_;
        john_.families.items = {static_cast<IFamily*>(&first_), static_cast<IFamily*>(&second_)};
        // Children without birth dates come by their ids.
        first_.children.items = {static_cast<IPerson*>(&johnJr_), static_cast<IPerson*>(&caroline_)};
        frame_ = new wxFrame(nullptr, wxID_ANY, "info", wxPoint(20, 20), wxSize(760, 480));
        pane_ = std::make_unique<CInfoDlg>(nullptr);
        ASSERT_TRUE(pane_->Create(kInfoTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        tavdlgx::set_KindFactory(2, std::move(builtInPicture_));
    }

    Tree* tree(int id) { return pane_->prop_Tree(id); }
    // The labels of the items under an item (the top level for an empty item).
    std::vector<std::u16string> labels(int id, Tree::Item item = {}) {
        std::vector<std::u16string> found;
        for (const Tree::Item& child : tree(id)->children(item))
            found.push_back(ui::from_Wx(tree(id)->label(child)));
        return found;
    }
    Tree::Item top(int id, std::size_t index = 0) { return tree(id)->children({})[index]; }
    bool shown(int id) { return ui::window_Of(pane_->GetDlgItem(id))->IsShown(); }
    bool enabled(int id) { return ui::window_Of(pane_->GetDlgItem(id))->IsEnabled(); }
    HRESULT show(IUnknown* object) {
        const HRESULT hr = pane_->set_Objects(object, nullptr);
        ui::testing::pump();
        return hr;
    }

    com::StaticObject<CPerson> joseph_{1, u"Kennedy, Joseph"}, john_{2, u"Kennedy, John"},
        jackie_{3, u"Bouvier, Jacqueline"}, mary_{4, u"Pinchot, Mary"}, caroline_{5, u"Kennedy, Caroline"},
        johnJr_{6, u"Kennedy, John jr."};
    com::StaticObject<CFamily> first_{u"Kennedy-Bouvier", &john_, &jackie_},
        second_{u"Kennedy-Pinchot", &john_, &mary_};
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CInfoDlg> pane_;
    tavdlgx::DialogFactory builtInPicture_;
};

}  // namespace

TEST_F(PersonInfoPane, ShowsThePersonTheParentsTheFamiliesAndTheChildrenOfTheFirst) {
    ASSERT_EQ(show(static_cast<IPerson*>(&john_)), S_OK);
    // The information: the caption as root, the values one level below, filled one level ahead.
    ASSERT_EQ(labels(CInfoDlg::kInfoTree), std::vector<std::u16string>{u"Person"});
    EXPECT_EQ(tree(CInfoDlg::kInfoTree)->info(top(CInfoDlg::kInfoTree)), "Kennedy, John");
    EXPECT_EQ(labels(CInfoDlg::kInfoTree, top(CInfoDlg::kInfoTree)), std::vector<std::u16string>{u"Notiz"});
    // Only the first parent is known: only its heading, with the parent's values below.
    ASSERT_EQ(labels(CInfoDlg::kParentsTree), std::vector<std::u16string>{text_Of(4183)});
    EXPECT_EQ(pane_->item_Object(tree(CInfoDlg::kParentsTree), top(CInfoDlg::kParentsTree)),
              static_cast<IPerson*>(&joseph_));
    // The families under their heading, the first one selected with its children in id order.
    ASSERT_EQ(labels(CInfoDlg::kPartnersTree), std::vector<std::u16string>{text_Of(4175)});
    EXPECT_EQ(labels(CInfoDlg::kPartnersTree, top(CInfoDlg::kPartnersTree)),
              (std::vector<std::u16string>{u"Familie", u"Familie"}));
    // Without marriage dates the order is the families' identity; the first is shown.
    Tree* partners = tree(CInfoDlg::kPartnersTree);
    EXPECT_EQ(static_cast<IUnknown*>(pane_->shown_Family()),
              pane_->item_Object(partners, partners->children(top(CInfoDlg::kPartnersTree)).front()));
    ASSERT_EQ(labels(CInfoDlg::kChildrenTree), std::vector<std::u16string>{text_Of(4186)});
    std::vector<std::u16string> children;
    for (const Tree::Item& child : tree(CInfoDlg::kChildrenTree)->children(top(CInfoDlg::kChildrenTree)))
        children.push_back(ui::from_Wx(tree(CInfoDlg::kChildrenTree)->value(child)));
    if (pane_->shown_Family() == static_cast<IFamily*>(&first_))
        EXPECT_EQ(children, (std::vector<std::u16string>{u"Kennedy, Caroline", u"Kennedy, John jr."}));
    else
        EXPECT_TRUE(children.empty());
    for (int id : {CInfoDlg::kInfoTree, CInfoDlg::kParentsTree, CInfoDlg::kMenuButton})
        EXPECT_TRUE(enabled(id)) << id;

    // The pane's text is the person's.
    ComPtr<IText> text;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* shown = nullptr;
    EXPECT_EQ(text->get_Text(&shown), S_OK);
    EXPECT_EQ(text::view(shown), u"Kennedy, John");
    EXPECT_EQ(text->put_Text(u"x"), E_NOTIMPL);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(text::view(info->get_ClassName()), u"CInfoDlg");

    // The same person again changes nothing.
    const Tree::Item root = top(CInfoDlg::kInfoTree);
    EXPECT_EQ(show(static_cast<IPerson*>(&john_)), S_OK);
    EXPECT_EQ(top(CInfoDlg::kInfoTree), root);
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    ui::testing::screenshot(frame_, "person_info_8848");
}

TEST_F(PersonInfoPane, SelectingAndDoubleClickingWalkTheFamily) {
    ASSERT_EQ(show(static_cast<IPerson*>(&john_)), S_OK);
    Tree* partners = tree(CInfoDlg::kPartnersTree);
    // A value item below a family selects that family: its children show.
    for (const Tree::Item& family : partners->children(top(CInfoDlg::kPartnersTree))) {
        const std::vector<Tree::Item> below = partners->children(family);
        ASSERT_FALSE(below.empty());
        partners->select(below.front());
        pane_->on_PartnerSelected();
        IUnknown* object = pane_->item_Object(partners, family);
        EXPECT_EQ(static_cast<IUnknown*>(pane_->shown_Family()), object);
        EXPECT_EQ(tree(CInfoDlg::kChildrenTree)->children(top(CInfoDlg::kChildrenTree)).size(),
                  object == static_cast<IFamily*>(&first_) ? 2u : 0u);
    }
    // A double click on a family shows the partner in it.
    const Tree::Item second = partners->children(top(CInfoDlg::kPartnersTree))[1];
    IUnknown* family = pane_->item_Object(partners, second);
    pane_->on_Activated(partners, second);
    EXPECT_EQ(static_cast<IUnknown*>(pane_->shown_Person()), family == static_cast<IFamily*>(&first_)
                                                                 ? static_cast<IPerson*>(&jackie_)
                                                                 : static_cast<IPerson*>(&mary_));
    // Back to John; a double click on a value below his father's heading shows the father.
    show(static_cast<IPerson*>(&john_));
    Tree* parents = tree(CInfoDlg::kParentsTree);
    const Tree::Item value = parents->children(top(CInfoDlg::kParentsTree)).front();
    pane_->on_Activated(parents, value);
    EXPECT_EQ(pane_->shown_Person(), static_cast<IPerson*>(&joseph_));
    // Joseph has no parents and no families: no parent heading, the partners heading alone.
    EXPECT_TRUE(labels(CInfoDlg::kParentsTree).empty());
    EXPECT_EQ(labels(CInfoDlg::kPartnersTree), std::vector<std::u16string>{text_Of(4175)});
    EXPECT_TRUE(labels(CInfoDlg::kPartnersTree, top(CInfoDlg::kPartnersTree)).empty());
    EXPECT_TRUE(labels(CInfoDlg::kChildrenTree).empty());
}

TEST_F(PersonInfoPane, ModesHideThePictureAndTheRelationsAndNullEmptiesAll) {
    john_.picture = true;
    ASSERT_EQ(show(static_cast<IPerson*>(&john_)), S_OK);
    EXPECT_TRUE(shown(CInfoDlg::kPicturePane));
    // The picture pane was given the person as its other object.
    EXPECT_GT(CPictureStandIn::given, 0);
    EXPECT_EQ(CPictureStandIn::lastOther, static_cast<IPerson*>(&john_));

    // No picture even for a person with one.
    ASSERT_EQ(pane_->set_Mode(CInfoDlg::kNoPicture), S_OK);
    ui::testing::pump();
    EXPECT_FALSE(shown(CInfoDlg::kPicturePane));
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));

    // The next display lays the pane out by the person: Jacqueline has no picture.
    ASSERT_EQ(pane_->set_Mode(0), S_OK);
    show(static_cast<IPerson*>(&jackie_));
    EXPECT_FALSE(shown(CInfoDlg::kPicturePane));
    // Compact: the relations are gone and stay empty; after a change of mode the picture pane shows, for a
    // person without a picture too.
    ASSERT_EQ(pane_->set_Mode(CInfoDlg::kCompact), S_OK);
    ui::testing::pump();
    EXPECT_TRUE(shown(CInfoDlg::kPicturePane));
    show(static_cast<IPerson*>(&john_));
    for (int id : {CInfoDlg::kParentsTree, CInfoDlg::kPartnersTree, CInfoDlg::kChildrenTree,
                   CInfoDlg::kParentsHeading}) {
        EXPECT_FALSE(shown(id)) << id;
    }
    EXPECT_TRUE(labels(CInfoDlg::kPartnersTree).empty());
    EXPECT_EQ(pane_->DisplayChildren(tree(CInfoDlg::kChildrenTree), &first_), E_FAIL);
    EXPECT_EQ(labels(CInfoDlg::kInfoTree), std::vector<std::u16string>{u"Person"});
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    // The modes came and went inside the host's room: the pane never outgrew it.
    EXPECT_EQ(pane_->wx()->GetSize(), frame_->GetClientSize());

    // Nothing shown: empty trees, no picture, disabled controls.
    ASSERT_EQ(pane_->set_Mode(0), S_OK);
    EXPECT_EQ(show(nullptr), S_OK);
    for (int id :
         {CInfoDlg::kInfoTree, CInfoDlg::kParentsTree, CInfoDlg::kPartnersTree, CInfoDlg::kChildrenTree}) {
        EXPECT_TRUE(labels(id).empty()) << id;
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_FALSE(shown(CInfoDlg::kPicturePane));
    ComPtr<IText> text;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* none = u"x";
    EXPECT_EQ(text->get_Text(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

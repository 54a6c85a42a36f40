// The information node pane (kind 58): the caption of an object's information with its icon, kept current
// by the object's state notifications; the fitting of the node picture.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>

#include "TavDlgX/info/CInfoNodeDlg.h"
#include "TavDlgX/info/CNodePicture.h"
#include "model/IChildState.h"
#include "model/IIconSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/ListenerRelays.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

namespace {

std::string rect_Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// An object's information that tells its listeners when its state changes.
template <class... Faces>
class CNode : public com::ComObject<IObjectInfo, IConnectionPointContainer, Faces...> {
public:
    CNode(std::u16string kind, std::u16string text) : kind(std::move(kind)), text(std::move(text)) {}
    HRESULT query_Object(REFIID iid, void** out) override { return this->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** k, const char16_t** t) override {
        if (failCaption) return E_FAIL;
        if (k) *k = kind.c_str();
        if (t) *t = text.c_str();
        return S_OK;
    }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
        return points_.get_Container()->EnumConnectionPoints(out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        return points_.get_Container()->FindConnectionPoint(iid, out);
    }
    HRESULT changed() {
        return com::relay_Event(points_.get_Container(), &IChildState::set_Modified, TRUE,
                                static_cast<IUnknown*>(nullptr), LONG_PTR{0});
    }
    std::u16string kind, text;
    bool failCaption = false;

private:
    com::CConnectionContainerMember points_;
};

class CIconNode final : public CNode<IIconSource> {
public:
    using CNode::CNode;
    HRESULT get_Icon(HICON* icon) override {
        *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(8955));
        return *icon ? S_OK : E_FAIL;
    }
    HRESULT get_IconId(LONG* id) override {
        *id = 8955;
        return S_OK;
    }
};

// A node with a picture of its own but no icon source.
class CPictureNode final : public CNode<IDisplayImage> {
public:
    using CNode::CNode;
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int* w, int* h) override {
        *w = *h = 10;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC, const RECT*) override { return S_OK; }
    HRESULT get_Dimensions(int* w, int* h) override { return get_Size(w, h); }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC, const RECT*) override { return S_OK; }
    HRESULT release_Image() override { return S_OK; }
};

// An icon without any information.
class CBareIcon final : public com::ComObject<IIconSource> {
public:
    HRESULT get_Icon(HICON*) override { return E_FAIL; }
    HRESULT get_IconId(LONG*) override { return E_FAIL; }
};

class InfoNodePane : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "node", wxPoint(20, 20), wxSize(460, 70));
        pane_ = std::make_unique<CInfoNodeDlg>(nullptr);
        ASSERT_TRUE(pane_->Create(kInfoNodeTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    std::u16string text(int id) { return ui::get_WindowText(pane_->GetDlgItem(id)); }
    bool enabled(int id) { return ui::window_Of(pane_->GetDlgItem(id))->IsEnabled(); }
    bool picture_Shown() { return ui::window_Of(pane_->GetDlgItem(CInfoNodeDlg::kPicture))->IsShown(); }

    wxFrame* frame_ = nullptr;
    std::unique_ptr<CInfoNodeDlg> pane_;
};

}  // namespace

TEST(NodePicture, FitsTheImageKeepingItsProportionsCentred) {
    const RECT inner{2, 2, 42, 22};  // 40 x 20
    struct Case {
        int width, height;
        const char* expected;
    };
    const Case cases[] = {
        {100, 10, "2,10,42,14"},  // very wide: the full width, centred vertically
        {10, 100, "21,2,23,22"},  // very tall: the full height, centred horizontally
        {30, 30, "12,2,32,22"},   // square: as high as the rectangle
        {80, 40, "2,2,42,22"},    // the rectangle's own proportions
        {0, 0, "2,2,42,22"},      // no size: the whole rectangle
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect_Text(fit_ImageRect(inner, c.width, c.height)), c.expected)
            << c.width << "x" << c.height;
}

TEST_F(InfoNodePane, ShowsTheCaptionWithTheIconAndFollowsTheObjectsState) {
    auto node = com::make_object<CIconNode>(u"Person", u"Kennedy, John");
    ASSERT_EQ(pane_->set_Objects(static_cast<IObjectInfo*>(node.Get()), nullptr), S_OK);
    ui::testing::pump();
    EXPECT_EQ(text(CInfoNodeDlg::kCaption), u"Person");
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"Kennedy, John");
    EXPECT_TRUE(enabled(CInfoNodeDlg::kCaption));
    EXPECT_TRUE(pane_->is_PictureLayout());
    EXPECT_TRUE(picture_Shown());
    ASSERT_TRUE(pane_->node_Picture());
    EXPECT_TRUE(pane_->node_Picture()->icon_Source());
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));

    // A change of the object's state shows its new caption.
    node->kind = u"Partner";
    node->text = u"Bouvier, Jacqueline";
    EXPECT_EQ(node->changed(), S_OK);
    EXPECT_EQ(text(CInfoNodeDlg::kCaption), u"Partner");
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"Bouvier, Jacqueline");

    // Another object: the first one's notifications no longer reach the pane.
    auto other = com::make_object<CIconNode>(u"Familie", u"Kennedy");
    ASSERT_EQ(pane_->set_Objects(nullptr, static_cast<IObjectInfo*>(other.Get())), S_OK);
    node->text = u"ignored";
    node->changed();
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"Kennedy");
    frame_->Refresh();
    frame_->Update();
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "info_node_8858");
}

TEST_F(InfoNodePane, ShowsOnlyIconSourcesAndEmptiesWithoutInformation) {
    // A picture of the object's own is not an icon: text only.
    auto picture = com::make_object<CPictureNode>(u"Bild", u"jack.png");
    ASSERT_EQ(pane_->set_Objects(static_cast<IObjectInfo*>(picture.Get()), nullptr), S_OK);
    ui::testing::pump();
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"jack.png");
    EXPECT_TRUE(pane_->is_TextLayout());
    EXPECT_FALSE(picture_Shown());
    EXPECT_FALSE(pane_->node_Picture()->has_Image());
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));

    // A caption that cannot be read leaves the texts and is the answer.
    auto mute = com::make_object<CIconNode>(u"x", u"y");
    mute->failCaption = true;
    EXPECT_EQ(pane_->set_Objects(static_cast<IObjectInfo*>(mute.Get()), nullptr), E_FAIL);
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"jack.png");

    // An object without information, even with an icon: empty, no picture, texts disabled.
    auto bare = com::make_object<CBareIcon>();
    ASSERT_EQ(pane_->set_Objects(bare.Get(), bare.Get()), S_OK);
    EXPECT_EQ(text(CInfoNodeDlg::kCaption), u"");
    EXPECT_EQ(text(CInfoNodeDlg::kText), u"");
    EXPECT_FALSE(enabled(CInfoNodeDlg::kCaption));
    EXPECT_FALSE(enabled(CInfoNodeDlg::kText));
    EXPECT_FALSE(pane_->shown_Object());
    EXPECT_TRUE(pane_->is_TextLayout());
}

// The designers: the panes they build around a target, in order, and their failures.
#include <gtest/gtest.h>

#include "TavNode/designers/Designers.h"
#include "TavNode/layouts/CSeqLayout.h"
#include "TavNode/layouts/CStackesLayout.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/pane/CStdPane.h"
#include "TavNode/tests/core_fixtures.h"
#include "model/IFileLink.h"

namespace {

using com::ComPtr;
using namespace nodetest;

// A text field stand-in that keeps its text and size; the picture stand-in keeps its path.
class FakeField final : public com::ComObject<IDrawable, IFileLink> {
public:
    // In the initialisers the bare names inside the parentheses are the parameters, so the moved
    // string is the argument and not the member.
    FakeField(std::u16string text, int size) : text(std::move(text)), size(size) {}
    HRESULT get_Parent(IUnknown**) override { return E_INVALIDARG; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_FAIL; }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override { return true; }
    // Hands out a pointer into the member string, valid as long as the field lives and its text is
    // unchanged.
    HRESULT get_ClassText(const char16_t** out) override {
        *out = text.c_str();
        return S_OK;
    }
    HRESULT get_Path(const char16_t** out) override {
        *out = path.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t**) override { return E_NOTIMPL; }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    // The only method that changes path; the other path setters return E_NOTIMPL. A path found in
    // a test therefore came through this call.
    HRESULT put_Path(const char16_t* value) override {
        path = value;
        return S_OK;
    }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }

    std::u16string text;
    int size;
    std::u16string path;
};

// The designers get their text fields and pictures from a global table of makers. The fixture
// swaps in makers of FakeField, so that the tests can read back the text, size and path a designer
// asked for, and wraps a 10 by 10 box as the target.
class Designers : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the whole table, taken before the first change, so that TearDown can restore
        // it whatever a test does to it in between.
        saved_ = node::design_ObjectMakers();
        node::design_ObjectMakers().text_Field = [](IDrawable** out, const char16_t* text, int size) {
            *out = com::make_object<FakeField>(text, size).Detach();
            return S_OK;
        };
        node::design_ObjectMakers().picture_Object = [](IDrawable** out) {
            *out = com::make_object<FakeField>(u"picture", 0).Detach();
            return S_OK;
        };
    }
    // Needed because the table outlives the test: one test empties it, and later tests in the same
    // program would otherwise run with what was left.
    void TearDown() override { node::design_ObjectMakers() = saved_; }

    // The design's objects, each as the stand-in it is (null for others).
    static std::vector<ComPtr<IDrawable>> objects_Of(IDrawable* design) {
        ComPtr<IPane> pane;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. If
        // the query fails, the null pane ends the loop at once and the result is empty.
        EXPECT_EQ(design->QueryInterface(IID_IPane, &pane), S_OK);
        std::vector<ComPtr<IDrawable>> objects;
        for (int i = 0; pane && i < pane->get_Count(); ++i) {
            ComPtr<IDrawable> object;
            // Attach takes over the reference that get_Object returned; a plain assignment would
            // add another and leak the object.
            object.Attach(pane->get_Object(i));
            objects.push_back(object);
        }
        return objects;
    }
    // Null when the object isn't a FakeField, such as the target box or a nested pane.
    static FakeField* field_Of(const ComPtr<IDrawable>& object) {
        return dynamic_cast<FakeField*>(object.Get());
    }
    static node::CStdPane* pane_Of(IDrawable* design) { return dynamic_cast<node::CStdPane*>(design); }

    node::DesignObjectMakers saved_;
    ComPtr<FakeBox> target_ = com::make_object<FakeBox>(10, 10);
    // FakeBox inherits IUnknown through several interfaces, so a direct conversion would be
    // ambiguous; the way through IDrawable picks one.
    IUnknown* target() { return static_cast<IDrawable*>(target_.Get()); }
};

// A target that is already a pane isn't wrapped again: each of the three designers returns the
// same object. The pane goes in as IPane and is compared as IDrawable, so the designer has to
// query the interface and can't rely on the pointer's value.
TEST_F(Designers, APaneTargetIsTheDesignItself) {
    auto pane = com::make_object<node::CStdPane>();
    ComPtr<IDesigner> designers[] = {com::make_object<node::CPlainDesigner>(),
                                     com::make_object<node::CFramedDesigner>(),
                                     com::make_object<node::CPictureDesigner>()};
    for (const auto& designer : designers) {
        ComPtr<IDrawable> design;
        ASSERT_EQ(designer->create_Design(&design, static_cast<IPane*>(pane.Get())), S_OK);
        EXPECT_EQ(design.Get(), static_cast<IDrawable*>(pane.Get()));
        // Missing target and missing out parameter are both refused with E_INVALIDARG, also by the
        // designers that would need makers.
        EXPECT_EQ(designer->create_Design(&design, nullptr), E_INVALIDARG);
        EXPECT_EQ(designer->create_Design(nullptr, target()), E_INVALIDARG);
    }
}

TEST_F(Designers, ThePlainDesignerPutsTheTargetInADefaultPane) {
    auto designer = com::make_object<node::CPlainDesigner>();
    ComPtr<IDrawable> design;
    ASSERT_EQ(designer->create_Design(&design, target()), S_OK);
    const auto objects = objects_Of(design.Get());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].Get(), static_cast<IDrawable*>(target_.Get()));
    // The cast checks the kind of layout as well as giving access to its mode; it is null for
    // another layout.
    auto* stack = dynamic_cast<node::CStackesLayout*>(pane_Of(design.Get())->layout());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->mode(), 10);
}

// The order of the objects is the order in the column: title at 0 with size 8, the untouched
// target at 1, footer at 2 with size 2.
TEST_F(Designers, TheFramedDesignerPutsTitleTargetAndFooterInAColumn) {
    auto designer = com::make_object<node::CFramedDesigner>();
    ComPtr<IDrawable> design;
    ASSERT_EQ(designer->create_Design(&design, target()), S_OK);
    const auto objects = objects_Of(design.Get());
    ASSERT_EQ(objects.size(), 3u);
    ASSERT_NE(field_Of(objects[0]), nullptr);
    EXPECT_EQ(field_Of(objects[0])->size, 8);
    EXPECT_EQ(objects[1].Get(), static_cast<IDrawable*>(target_.Get()));
    ASSERT_NE(field_Of(objects[2]), nullptr);
    EXPECT_EQ(field_Of(objects[2])->size, 2);
    auto* column = dynamic_cast<node::CSeqLayout*>(pane_Of(design.Get())->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->mode(), 42);
}

// The design is nested: the outer column holds a pane, the target and the footer, and that inner
// pane holds the caption field and the picture. The two panes use the same layout class with
// different modes, 26 inside and 42 outside.
TEST_F(Designers, ThePictureDesignerUsesItsCaptionAndPicture) {
    auto designer = com::make_object<node::CPictureDesigner>();
    designer->set_Caption(u"Familie Brandt");
    designer->set_Picture(u"/bilder/haus.jpg");
    ComPtr<IDrawable> design;
    ASSERT_EQ(designer->create_Design(&design, target()), S_OK);
    const auto outer = objects_Of(design.Get());
    ASSERT_EQ(outer.size(), 3u);
    EXPECT_EQ(outer[1].Get(), static_cast<IDrawable*>(target_.Get()));
    EXPECT_EQ(field_Of(outer[2])->size, 2);
    // The first object is itself a pane, so the same helper takes it apart.
    const auto inner = objects_Of(outer[0].Get());
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(field_Of(inner[0])->text, u"Familie Brandt");
    EXPECT_EQ(field_Of(inner[1])->path, u"/bilder/haus.jpg");
    EXPECT_EQ(dynamic_cast<node::CSeqLayout*>(pane_Of(outer[0].Get())->layout())->mode(), 26);
    EXPECT_EQ(dynamic_cast<node::CSeqLayout*>(pane_Of(design.Get())->layout())->mode(), 42);

    // Clearing touches the designer's own caption and picture; the design built before isn't
    // looked at again.
    designer->clear();
    EXPECT_TRUE(designer->caption().empty());
    EXPECT_TRUE(designer->picture().empty());
}

TEST_F(Designers, WithoutTextFieldsTheFramedDesignsFail) {
    // Leaves every maker empty, the one for pictures too. The designers must then report E_FAIL,
    // and the framed one must leave no half-built design in the out parameter.
    node::design_ObjectMakers() = {};
    ComPtr<IDrawable> design;
    EXPECT_EQ(com::make_object<node::CFramedDesigner>()->create_Design(&design, target()), E_FAIL);
    EXPECT_EQ(design, nullptr);
    EXPECT_EQ(com::make_object<node::CPictureDesigner>()->create_Design(&design, target()), E_FAIL);
}

TEST_F(Designers, TheCustomDesignerBuildsNothing) {
    ComPtr<IDesigner> designer;
    ASSERT_EQ(node::create_CustomDesigner(&designer), S_OK);
    // A non-null start value, so that the null check below proves the designer wrote to the out
    // parameter on failure. It has to be a raw pointer: a ComPtr would try to release this
    // address.
    IDrawable* design = reinterpret_cast<IDrawable*>(0x1);
    EXPECT_EQ(designer->create_Design(&design, target()), E_FAIL);
    EXPECT_EQ(design, nullptr);
    EXPECT_EQ(*designer->get_ClassID(), CLSID_CustomDesigner);
}

// The class id can be had in two ways that must agree: GetClassID copies it into the caller's
// variable, get_ClassId returns a pointer to it.
TEST_F(Designers, AnswerTheirClassIdThroughIPersist) {
    auto designer = com::make_object<node::CFramedDesigner>();
    CLSID clsid{};
    EXPECT_EQ(designer->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FramedDesigner);
    EXPECT_EQ(*designer->get_ClassId(), CLSID_FramedDesigner);
}

}  // namespace

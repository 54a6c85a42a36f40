// Picture chains: the leaf, adaptors over it, transforms, service requests and the fast picture.
#include <gtest/gtest.h>

#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/picture_support.h"
#include "platform/com/ComExtension.h"
#include "platform/com/persist.h"
#include "platform/com/propbag.h"

namespace {

using tavtest::CFakePicture;

// It adds no methods to IUnknown, since the test asks just who answers for this IID. The value has
// to differ from the interfaces of the adaptors above the leaf, or one of them would answer first.
struct IMarker : IUnknown {
    TAV_INTERFACE(IMarker, IUnknown, "2F0C6A11-0000-4000-8000-0000000000A1")
};

// A leaf that also answers a marker interface no adaptor knows.
class CMarkedLeaf : public com::ComExtension<CTavLeafPicture, IMarker> {};

// An adaptor with a transform of its own.
class CScaledAdaptor : public CTavPictureAdaptor {
public:
    // A null next is allowed: the lower adaptor of the transform test is made that way.
    CScaledAdaptor(IResettablePicture* next, XFORM own) : CTavPictureAdaptor(next), own_(own) {}
    // Gives this object's own step alone. get_CompleteTransform of the base class calls it through
    // the virtual table and combines the result with the chain below, so nothing from next may be
    // mixed in here.
    HRESULT get_SingleTransform(XFORM* t) override {
        *t = own_;
        return S_OK;
    }

private:
    XFORM own_;
};

// EXPECT is used because ASSERT can't stand in a function that returns a value. After a failure
// the result may be null, and a caller that uses it would crash. A null next is passed on to the
// factory.
ComPtr<IResettablePicture> fast_Over(IResettablePicture* next) {
    ComPtr<IResettablePicture> p;
    EXPECT_EQ(CreateFastPicture(&p, next), S_OK);
    return p;
}

TEST(PictureLeaf, AnswersItsFacesAndNothingElse) {
    ComPtr<CTavLeafPicture> leaf = com::make_object<CTavLeafPicture>();
    IUnknown* identity = leaf->get_Unknown();
    for (const IID* iid : {&IID_IUnknown, &IID_IPicture, &IID_IResettablePicture}) {
        ComPtr<IUnknown> face;
        ASSERT_EQ(leaf->QueryInterface(*iid, &face), S_OK);
        // Comparing as void* demands the same address, which is stricter than COM identity. These
        // three interfaces must share one face of the object; IServiceProvider below may have its
        // own, so there only the identity is compared.
        EXPECT_EQ(static_cast<void*>(face.Get()), static_cast<void*>(identity));
    }
    ComPtr<IServiceProvider> provider;
    EXPECT_EQ(leaf->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
    EXPECT_TRUE(com::is_SameObject(provider.Get(), identity));
    // Starts non-null so that the check below proves QueryInterface cleared it: COM requires a
    // null result along with E_NOINTERFACE.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(leaf->QueryInterface(IID_IPropertyBag, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(PictureLeaf, PassesOperationsToItsPictureAndIsEmptyWithout) {
    ComPtr<CTavLeafPicture> leaf = com::make_object<CTavLeafPicture>();
    // 99 is not an expected answer, so a getter that returned S_OK without writing its result
    // would fail the test.
    SHORT type = 99;
    LONG width = 99;
    EXPECT_EQ(leaf->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_NONE);
    EXPECT_EQ(leaf->get_Width(&width), S_OK);
    EXPECT_EQ(width, 0);
    // Without a picture, drawing succeeds and does nothing, even with a null device context, while
    // PictureChanged reports an error. An empty chain can therefore be drawn without a check by
    // its user.
    EXPECT_EQ(leaf->Render(nullptr, 0, 0, 10, 10, 0, 0, 10, -10, nullptr), S_OK);
    EXPECT_EQ(leaf->PictureChanged(), E_UNEXPECTED);

    auto content = com::make_object<CFakePicture>(300, 200, PICTYPE_BITMAP, 42);
    EXPECT_EQ(leaf->reset_Picture(content.Get()), S_OK);
    EXPECT_EQ(leaf->GetPicture(), content.Get());
    OLE_HANDLE handle = 0;
    EXPECT_EQ(leaf->get_Handle(&handle), S_OK);
    EXPECT_EQ(handle, 42u);
    EXPECT_EQ(leaf->get_Width(&width), S_OK);
    EXPECT_EQ(width, 300);
    // The eight numbers are all different, so two arguments swapped on the way to the content
    // would show in the recorded call.
    leaf->Render(nullptr, 1, 2, 3, 4, 0, 200, 300, -200, nullptr);
    ASSERT_EQ(content->calls.size(), 1u);
    EXPECT_EQ(content->calls[0], (tavtest::RenderCall{1, 2, 3, 4, 0, 200, 300, -200}));
    // Starts as all zeros, so the 1 in eM11 must come from the call. The leaf has no transform of
    // its own and ends the chain with the identity.
    XFORM t{};
    EXPECT_EQ(leaf->get_CompleteTransform(&t), S_OK);
    EXPECT_EQ(t.eM11, 1.0f);
    EXPECT_EQ(t.eDx, 0.0f);
}

TEST(PictureAdaptor, OverNothingMakesAnEmptyLeafBelowItself) {
    ComPtr<IResettablePicture> fast = fast_Over(nullptr);
    // static_cast makes no check at run time. It holds only as long as the class behind
    // CreateFastPicture derives from CTavPictureAdaptor.
    auto* adaptor = static_cast<CTavPictureAdaptor*>(fast.Get());
    ASSERT_NE(adaptor->GetNextPicture(), nullptr);
    // The next picture is also the held one, so picture operations reach the leaf.
    EXPECT_EQ(adaptor->GetPicture(), static_cast<IPicture*>(adaptor->GetNextPicture()));
    SHORT type = 99;
    EXPECT_EQ(fast->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_NONE);
    // Releasing the adaptor frees the leaf (the leak checker of the test build would report it).
}

// The handle is read at the leaf itself, not just through the top, so an adaptor that kept the
// content without passing it down would be caught. The second reset shows that the new content
// replaces the old at the bottom.
TEST(PictureAdaptor, ResetOnTheTopReachesTheLeafOfAThreeObjectChain) {
    auto leaf = com::make_object<CTavLeafPicture>();
    ComPtr<IResettablePicture> middle = fast_Over(leaf.Get());
    ComPtr<IResettablePicture> top = fast_Over(middle.Get());
    auto first = com::make_object<CFakePicture>(10, 10, PICTYPE_BITMAP, 1);
    auto second = com::make_object<CFakePicture>(10, 10, PICTYPE_BITMAP, 2);
    OLE_HANDLE handle = 0;
    ASSERT_EQ(top->reset_Picture(first.Get()), S_OK);
    leaf->get_Handle(&handle);
    EXPECT_EQ(handle, 1u);
    ASSERT_EQ(top->reset_Picture(second.Get()), S_OK);
    leaf->get_Handle(&handle);
    EXPECT_EQ(handle, 2u);
    EXPECT_EQ(top->get_Handle(&handle), S_OK);
    EXPECT_EQ(handle, 2u);
}

TEST(PictureAdaptor, CompleteTransformAppliesEachSingleTransformFromTheBottomUp) {
    // Values are in XFORM order: eM11, eM12, eM21, eM22, eDx, eDy. The lower transform is applied
    // first. In the last case x gives 3 * (x + 5) + 1 = 3x + 16 and y gives 0.5 * (4y + 8) = 2y +
    // 4; with the order reversed the x offset would be 6.
    struct Case {
        XFORM lower, upper, expected;
    };
    const Case cases[] = {
        // Scale 2 over an offset of 10: scale 2, offset 20.
        {{1, 0, 0, 1, 10, 10}, {2, 0, 0, 2, 0, 0}, {2, 0, 0, 2, 20, 20}},
        // Offset 10 over scale 2: scale 2, offset 10.
        {{2, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 10, 10}, {2, 0, 0, 2, 10, 10}},
        // Different axes: x scale 3 with offset 1 over x offset 5; y scale 0.5 over y scale 4 with offset 8.
        {{1, 0, 0, 4, 5, 8}, {3, 0, 0, 0.5f, 1, 0}, {3, 0, 0, 2, 16, 4}},
    };
    for (const Case& c : cases) {
        auto lower = com::make_object<CScaledAdaptor>(nullptr, c.lower);
        auto upper = com::make_object<CScaledAdaptor>(lower.Get(), c.upper);
        XFORM t{};
        ASSERT_EQ(upper->get_CompleteTransform(&t), S_OK);
        EXPECT_FLOAT_EQ(t.eM11, c.expected.eM11);
        EXPECT_FLOAT_EQ(t.eM22, c.expected.eM22);
        EXPECT_FLOAT_EQ(t.eDx, c.expected.eDx);
        EXPECT_FLOAT_EQ(t.eDy, c.expected.eDy);
        // No case rotates or shears, so these must stay exactly zero and need no tolerance.
        EXPECT_EQ(t.eM12, 0.0f);
        EXPECT_EQ(t.eM21, 0.0f);
    }
}

// The chain is N-up picture, fast picture, marked leaf. Neither of the upper two knows IMarker, so
// the request has to pass through both.
TEST(PictureAdaptor, ServiceRequestsWalkDownToTheObjectThatAnswers) {
    auto leaf = com::make_object<CMarkedLeaf>();
    ComPtr<IResettablePicture> middle = fast_Over(leaf.Get());
    ComPtr<INUpPicture> nup;
    ASSERT_EQ(CreateNUpPicture(&nup, middle.Get()), S_OK);
    ComPtr<IServiceProvider> provider;
    ASSERT_EQ(nup->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
    ComPtr<IMarker> marker;
    ASSERT_EQ(provider->QueryService(GUID_NULL, IID_PPV_ARGS(&marker)), S_OK);
    // The answer must be the leaf itself, not an object made on the way to stand for it.
    EXPECT_TRUE(com::is_SameObject(marker.Get(), leaf->get_Unknown()));
    // The top answers first what it knows itself.
    ComPtr<INUpPicture> self;
    ASSERT_EQ(provider->QueryService(GUID_NULL, IID_PPV_ARGS(&self)), S_OK);
    EXPECT_EQ(self.Get(), nup.Get());
    // Nobody in the chain answers this.
    ComPtr<IPersistFile> none;
    EXPECT_TRUE(FAILED(provider->QueryService(GUID_NULL, IID_PPV_ARGS(&none))));
    EXPECT_EQ(none, nullptr);
}

class PictureFast : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so the tests may use the
    // members without checking them. The bag is another interface of the fast picture, not a
    // separate object.
    void SetUp() override {
        content = com::make_object<CFakePicture>(1000, 1000);
        ASSERT_EQ(CreateFastPicture(&fast, nullptr), S_OK);
        ASSERT_EQ(fast->reset_Picture(content.Get()), S_OK);
        ASSERT_EQ(fast->QueryInterface(IID_PPV_ARGS(&bag)), S_OK);
    }
    // Takes a copy because Write wants a pointer to a variant that can be changed. The status is
    // returned, not checked, since one test expects a failure.
    HRESULT set_Enabled(com::Variant value) { return bag->Write(u"Enabled", &value); }
    bool enabled() {
        VARIANT v;
        // Read looks at the type already in the variant to choose its answer, so it must be set to
        // empty first. A VT_BOOL result owns no memory and needs no VariantClear.
        VariantInit(&v);
        EXPECT_EQ(bag->Read(u"Enabled", &v, nullptr), S_OK);
        EXPECT_EQ(v.vt, VT_BOOL);
        return v.boolVal != VARIANT_FALSE;
    }

    ComPtr<CFakePicture> content;
    ComPtr<IResettablePicture> fast;
    ComPtr<IPropertyBag> bag;
};

TEST_F(PictureFast, DisabledDrawsTheContentEnabledFillsLightGrey) {
    tavtest::ImageDc img(40, 40);
    EXPECT_FALSE(enabled());
    EXPECT_EQ(fast->Render(img.dc, 5, 5, 20, 20, 0, 1000, 1000, -1000, nullptr), S_OK);
    EXPECT_EQ(content->calls.size(), 1u);
    // This is the colour the fake content paints, which shows that the drawing reached the image
    // and not just the call list.
    EXPECT_EQ(img.pixel(10, 10), RGB(200, 0, 0));

    ASSERT_EQ(set_Enabled(com::Variant(true)), S_OK);
    EXPECT_EQ(fast->Render(img.dc, 5, 5, 20, 20, 0, 1000, 1000, -1000, nullptr), S_OK);
    EXPECT_EQ(content->calls.size(), 1u);  // the content is not asked
    // The rectangle starts at 5 and is 20 wide, so it covers pixels 5 to 24. Both of its corners
    // must be grey and pixel 25 must keep the white background.
    EXPECT_EQ(img.pixel(5, 5), RGB(192, 192, 192));
    EXPECT_EQ(img.pixel(24, 24), RGB(192, 192, 192));
    EXPECT_EQ(img.pixel(25, 25), RGB(255, 255, 255));
}

TEST_F(PictureFast, PropertyBagReadsAndWritesEnabledInAnyCaseAndType) {
    // Read with an empty variant gives VT_BOOL, whatever the case of the name.
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(bag->Read(u"enabled", &v, nullptr), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_FALSE);
    // Read into a text converts the value to the caller's type.
    ASSERT_EQ(set_Enabled(com::Variant(true)), S_OK);
    // An empty text sets the type to VT_BSTR before the call, which is how the caller asks for a
    // text.
    com::Variant asText(u"");
    ASSERT_EQ(bag->Read(u"ENABLED", &asText, nullptr), S_OK);
    EXPECT_EQ(asText.vt, VT_BSTR);
    EXPECT_EQ(text::view(asText.bstrVal), u"True");
    // A text holding zero is converted and clears the flag; other types are converted too.
    EXPECT_EQ(set_Enabled(com::Variant(u"0")), S_OK);
    EXPECT_FALSE(enabled());
    EXPECT_EQ(set_Enabled(com::Variant(static_cast<LONG>(5))), S_OK);
    EXPECT_TRUE(enabled());
    // A text that is no boolean fails and changes nothing.
    EXPECT_TRUE(FAILED(set_Enabled(com::Variant(u"maybe"))));
    // The LONG 5 above left the flag true, so a failed write that cleared it would show here.
    EXPECT_TRUE(enabled());
}

TEST_F(PictureFast, UnknownNamesAndTheSecondBagAreRefused) {
    com::Variant v(true);
    EXPECT_EQ(bag->Write(u"Visible", &v), E_INVALIDARG);
    EXPECT_EQ(bag->Read(u"Visible", &v, nullptr), E_INVALIDARG);
    ComPtr<IPropertyBag2> bag2;
    ASSERT_EQ(fast->QueryInterface(IID_PPV_ARGS(&bag2)), S_OK);
    ULONG count = 0;
    EXPECT_EQ(bag2->CountProperties(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // Null arguments will do because these methods answer E_NOTIMPL whatever they get. Only
    // counting works on the second bag; values go through IPropertyBag.
    EXPECT_EQ(bag2->Read(0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(bag2->Write(0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(bag2->GetPropertyInfo(0, 1, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(bag2->LoadObject(u"Enabled", 0, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace

// The design objects are known to the designer manager by their class ids, and the designers can make
// text fields and picture objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "TavNode/manager/DesignClasses.h"
#include "TavNode/objects/CSolidBackground.h"
#include "TavNode/objects/CTextField.h"

namespace node {
namespace {

// Looks each class up by the value of its id, makes a prototype, and checks that it offers the
// interface of its category and reports the same id. A class missing from the list ends the test
// at the ASSERT, before the end iterator is read.
TEST(ObjectRegistration, EveryObjectClassMakesItsPrototypeInItsCategory) {
    const struct {
        const CLSID* clsid;
        DesignCategory category;
        const IID* face;
    } classes[] = {
        {&CLSID_TransparentBackground, DesignCategory::background, &IID_IBackground},
        {&CLSID_SolidBackground, DesignCategory::background, &IID_IBackground},
        {&CLSID_BitmapBackground, DesignCategory::background, &IID_IBackground},
        {&CLSID_GradientBackground, DesignCategory::background, &IID_IBackground},
        {&CLSID_TextField, DesignCategory::object, &IID_IDrawable},
        {&CLSID_BitmapObj, DesignCategory::object, &IID_IDrawable},
    };
    const auto& registered = registered_DesignClasses();
    for (const auto& expected : classes) {
        const auto found = std::find_if(registered.begin(), registered.end(),
                                        [&](const DesignClass& c) { return *c.clsid == *expected.clsid; });
        ASSERT_NE(found, registered.end());
        EXPECT_EQ(found->category, expected.category);
        com::ComPtr<IUnknown> prototype;
        ASSERT_EQ(found->make_Prototype(&prototype), S_OK);
        com::ComPtr<IUnknown> face;
        // The interface is chosen at run time, so IID_PPV_ARGS cannot supply the id from the type.
        // Holding the result as IUnknown works because each COM interface begins with its methods.
        EXPECT_EQ(prototype->QueryInterface(*expected.face, reinterpret_cast<void**>(face.GetAddressOf())),
                  S_OK);
        com::ComPtr<IClassInfo> info;
        ASSERT_EQ(prototype->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
        EXPECT_EQ(*info->get_ClassId(), *expected.clsid);
        if (*expected.clsid == CLSID_SolidBackground) {
            // The inner cast is valid because face was asked for as IID_IBackground in this row;
            // from there the class can be reached.
            EXPECT_EQ(static_cast<CSolidBackground*>(static_cast<IBackground*>(face.Get()))->get_Color(),
                      0xFEFEFEu);
        }
    }
}

// The designers reach these classes through function pointers, which must be filled in before use,
// hence the checks for null first.
TEST(ObjectRegistration, TheDesignersMakeTextFieldsAndPictureObjects) {
    DesignObjectMakers& makers = design_ObjectMakers();
    ASSERT_NE(makers.text_Field, nullptr);
    ASSERT_NE(makers.picture_Object, nullptr);
    com::ComPtr<IDrawable> text;
    ASSERT_EQ(makers.text_Field(&text, u"Titel", 8), S_OK);
    auto* field = static_cast<CTextField*>(text.Get());
    EXPECT_EQ(field->get_Text(), u"Titel");
    // The size given is a percentage and is kept as a share of 4096: 8 × 4096 / 100 = 327.68,
    // rounded to 328.
    EXPECT_EQ(field->get_FontSize(), 328);
    com::ComPtr<IDrawable> picture;
    ASSERT_EQ(makers.picture_Object(&picture), S_OK);
    com::ComPtr<IClassInfo> info;
    ASSERT_EQ(picture->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(*info->get_ClassId(), CLSID_BitmapObj);
}

}  // namespace
}  // namespace node

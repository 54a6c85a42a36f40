// The faces of shared text values: tear-offs that keep the value alive, and the empty value that outlives
// any number of releases.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/record/values/CTextValue.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

namespace {

TEST(TextValueFaces, EachQueryMakesATearOffThatHoldsTheValueUntilTheLastGoes) {
    IFeature* value = nullptr;
    ASSERT_EQ(create_TextValue(u"Hamburg", &value), S_OK);
    IObjectInfo* first = nullptr;
    IObjectInfo* second = nullptr;
    ASSERT_EQ(value->QueryInterface(IID_PPV_ARGS(&first)), S_OK);
    ASSERT_EQ(value->QueryInterface(IID_PPV_ARGS(&second)), S_OK);
    EXPECT_NE(first, second);
    // A tear-off counts itself alone.
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);

    // The value's own last reference goes; the two tear-offs hold it.
    EXPECT_EQ(value->Release(), 2u);
    const char16_t *kind = nullptr, *display = nullptr;
    ASSERT_EQ(first->get_Caption(&kind, &display), S_OK);
    EXPECT_EQ(text::view(display), u"Hamburg");
    EXPECT_NE(text::view(kind), u"");
    EXPECT_EQ(first->Release(), 0u);

    // The last tear-off still reaches the value and every face of it.
    ComPtr<IFeature> back;
    ASSERT_EQ(second->query_Object(IID_PPV_ARGS(&back)), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(back->get_Text(&text), S_OK);
    EXPECT_EQ(text::view(text), u"Hamburg");
    ComPtr<IUnknown> properties;
    EXPECT_EQ(second->get_Properties(&properties), S_OK);
    EXPECT_FALSE(properties);
    back.Reset();
    EXPECT_EQ(second->Release(), 0u);
}

TEST(TextValueFaces, TheEditFaceChecksAndEmptiesTheValue) {
    ComPtr<IFeature> value;
    ASSERT_EQ(create_TextValue(u"Kiel", &value), S_OK);
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(value->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    EXPECT_EQ(edit->set_Objects(nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(edit->is_Modified(), E_NOTIMPL);
    EXPECT_EQ(edit->apply(), E_NOTIMPL);
    EXPECT_EQ(edit->validate(), 1);
    ComPtr<IText> text;
    ASSERT_EQ(edit->get_Object(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_EQ(edit->reset(), S_OK);
    EXPECT_EQ(edit->validate(), 0);
    EXPECT_EQ(value->has_Text(), E_FAIL);
    ASSERT_EQ(text->put_Text(u"Lübeck"), S_OK);
    EXPECT_EQ(value->has_Text(), S_OK);
    EXPECT_EQ(text->put_Text(nullptr), S_OK);
    EXPECT_EQ(value->is_Filled(), 0);
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(value->QueryInterface(IID_PPV_ARGS(&settings)), S_OK);
    EXPECT_TRUE(settings->load_Settings(nullptr));
    EXPECT_TRUE(settings->save_Settings(nullptr));
    ComPtr<IEditDialog> none;
    EXPECT_EQ(get_EmptyFeature()->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);
}

// The empty value must read as "no text": a merge that asks has_Text would otherwise put nothing over a
// real place.
TEST(TextValueFaces, TheEmptyValueSurvivesAnyReleasesAndStaysEmpty) {
    IFeature* empty = get_EmptyFeature();
    for (int i = 0; i < 1000; ++i)
        empty->Release();
    EXPECT_EQ(empty->has_Text(), E_FAIL);
    EXPECT_EQ(empty->is_Filled(), 0);
    ComPtr<IText> text;
    ASSERT_EQ(empty->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_EQ(text->put_Text(u"Wien"), E_FAIL);
    ComPtr<IStringable> stringable;
    ASSERT_EQ(empty->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    const char16_t* value = nullptr;
    ASSERT_EQ(stringable->get_String(&value), S_OK);
    EXPECT_EQ(text::view(value), u"");
    ComPtr<IFeature> same;
    ASSERT_EQ(stringable->QueryInterface(IID_PPV_ARGS(&same)), S_OK);
    EXPECT_EQ(same.Get(), empty);
}

}  // namespace

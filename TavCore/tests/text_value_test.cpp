// Shared text values and the one empty value of the process.
#include <gtest/gtest.h>

#include "TavCore/record/values/CTextValue.h"
#include "TavCore/tests/identity_checks.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/ComPtr.h"

namespace {

// A null pointer comes back as "(null)", so a test that expects an empty text also proves that
// get_Text handed out a real, empty string.
std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    EXPECT_EQ(feature->get_Text(&text), S_OK);
    return text ? text : u"(null)";
}

}  // namespace

TEST(TextValue, HoldsItsTextAndCountsItsUsers) {
    ComPtr<IFeature> berlin;
    ASSERT_EQ(create_TextValue(u"Berlin", &berlin), S_OK);
    EXPECT_EQ(text_Of(berlin.Get()), u"Berlin");
    EXPECT_EQ(berlin->has_Text(), S_OK);
    EXPECT_EQ(berlin->is_Filled(), 1);
    // The expected answers differ in timing: add_Use gives the count before the call (0, then 1),
    // remove_Use the count after it (two uses less one leaves 1).
    EXPECT_EQ(berlin->add_Use(), 0);
    EXPECT_EQ(berlin->add_Use(), 1);
    EXPECT_EQ(berlin->remove_Use(), 1);

    ComPtr<IFeature> empty;
    // A null text is accepted and reads as an empty one, while a null out pointer is refused
    // below.
    ASSERT_EQ(create_TextValue(nullptr, &empty), S_OK);
    EXPECT_EQ(text_Of(empty.Get()), u"");
    EXPECT_EQ(empty->has_Text(), E_FAIL);
    EXPECT_EQ(empty->is_Filled(), 0);
    EXPECT_EQ(create_TextValue(u"x", nullptr), E_INVALIDARG);
}

TEST(TextValue, TearOffsAreNewEachTimeAndKeepTheValueAlive) {
    // A plain pointer, so that the test can give up the creator's reference by hand; raw must not
    // be used after that Release.
    IFeature* raw = nullptr;
    ASSERT_EQ(create_TextValue(u"Bern", &raw), S_OK);
    ComPtr<IText> first, second;
    ASSERT_EQ(raw->QueryInterface(IID_PPV_ARGS(&first)), S_OK);
    ASSERT_EQ(raw->QueryInterface(IID_PPV_ARGS(&second)), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    raw->Release();
    // The tear-offs hold the value: it lives on and takes a new text through them.
    ASSERT_EQ(first->put_Text(u"Berlin"), S_OK);
    // Reading through the second tear-off what the first one wrote shows that both reach the same
    // value and that neither keeps a copy.
    const char16_t* text = nullptr;
    ASSERT_EQ(second->get_Text(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Berlin");

    ComPtr<IFeature> back;
    ASSERT_EQ(first->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(back->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    EXPECT_EQ(edit->validate(), 1);
    EXPECT_EQ(edit->reset(), S_OK);
    EXPECT_EQ(back->is_Filled(), 0);
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(back->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t* kind = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
    // After the reset the caption must be empty but not null, since a std::u16string cannot be
    // built from a null pointer.
    EXPECT_EQ(std::u16string(text), u"");
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(back->QueryInterface(IID_PPV_ARGS(&settings)), S_OK);
    // The dialog library is not installed here.
    EXPECT_FALSE(settings->Configure(nullptr, nullptr, 0));
}

TEST(TextValue, TheEmptyValueIsSharedAndNeverTakesAText) {
    IFeature* empty = get_EmptyFeature();
    ASSERT_EQ(empty, get_EmptyFeature());
    EXPECT_EQ(text_Of(empty), u"");
    EXPECT_EQ(empty->has_Text(), E_FAIL);
    EXPECT_EQ(empty->is_Filled(), 0);
    // get_EmptyFeature was called twice above, yet AddRef answers 2: the getter adds nothing to
    // the count, so its callers owe no Release.
    EXPECT_EQ(empty->AddRef(), 2u);
    EXPECT_EQ(empty->Release(), 1u);
    ComPtr<IText> text;
    ASSERT_EQ(empty->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_EQ(text->put_Text(u"x"), E_FAIL);
    // The text is read again through the shared pointer, because a text that stuck here would show
    // up for every user of the empty value.
    EXPECT_EQ(text_Of(empty), u"");
}

TEST(TextValue, EveryFaceAndTearOffLeadsBackToTheValue) {
    ComPtr<IFeature> value;
    ASSERT_EQ(create_TextValue(u"Bonn", &value), S_OK);
    coretest::expect_OneIdentity(value.Get(), {{"IStringable", com::iid_of<IStringable>},
                                               {"IFeature", com::iid_of<IFeature>},
                                               {"IText", com::iid_of<IText>},
                                               {"IObjectInfo", com::iid_of<IObjectInfo>},
                                               {"IConfigurable", com::iid_of<IConfigurable>},
                                               {"IEditDialog", com::iid_of<IEditDialog>}});
    // The check queried many faces; a count above 1 would mean that one of them still holds the
    // value.
    EXPECT_EQ(coretest::references(value.Get()), 1u);
    // The empty value is checked for three faces only; it answers E_NOINTERFACE for IEditDialog.
    coretest::expect_OneIdentity(get_EmptyFeature(), {{"IStringable", com::iid_of<IStringable>},
                                                      {"IFeature", com::iid_of<IFeature>},
                                                      {"IText", com::iid_of<IText>}});
}

// The property bag over a property table: lookups without regard to case, write-only and Boolean entries,
// conversions, and the count.
#include <gtest/gtest.h>

#include "TavNode/designers/Designers.h"
#include "TavNode/module/PropertyBag.h"
#include "platform/com/ComPtr.h"

namespace {

using com::Variant;

// A table with a readable flag, for what the picture designer's write-only texts do not show.
struct Flagged {
    HRESULT get_Shown(bool* value) {
        *value = shown;
        return S_OK;
    }
    HRESULT put_Shown(bool value) {
        shown = value;
        return S_OK;
    }
    // Starts as true, so that both the text read from it and the later write of false are visible
    // changes.
    bool shown = true;
};

// Each row gives a name, the variant type, the getter and the setter, here through the setter
// member for flags. The empty row at the end has no name and is not counted as a property.
const node::PropertyEntry<Flagged> kFlagged[] = {
    {u"Shown", VT_BOOL, 1, &Flagged::get_Shown, {.flag = &Flagged::put_Shown}}, {}};
const node::PropertyEntry<Flagged> kEmpty[] = {{}};

TEST(PropertyBag, WritesReachThePictureDesignerRegardlessOfCase) {
    auto designer = com::make_object<node::CPictureDesigner>();
    Variant path(u"c:\\bilder\\haus.jpg");
    EXPECT_EQ(designer->Write(u"picture", &path), S_OK);
    EXPECT_EQ(designer->picture(), u"c:\\bilder\\haus.jpg");
    Variant caption(u"Familie");
    EXPECT_EQ(designer->Write(u"CAPTION", &caption), S_OK);
    EXPECT_EQ(designer->caption(), u"Familie");
    // A name without an entry is refused, even though the variant itself would be a valid text.
    EXPECT_EQ(designer->Write(u"Footer", &caption), E_INVALIDARG);
}

// A write-only entry and an unknown name give the same error, so a caller cannot tell them apart
// by reading.
TEST(PropertyBag, WriteOnlyEntriesCannotBeRead) {
    auto designer = com::make_object<node::CPictureDesigner>();
    Variant value;
    EXPECT_EQ(designer->Read(u"Caption", &value, nullptr), E_INVALIDARG);
    EXPECT_EQ(designer->Read(u"Picture", &value, nullptr), E_INVALIDARG);
    EXPECT_EQ(designer->Read(u"Unknown", &value, nullptr), E_INVALIDARG);
}

TEST(PropertyBag, OtherTypesAreConvertedBeforeTheyAreWritten) {
    auto designer = com::make_object<node::CPictureDesigner>();
    // The entry takes a text, so the integer 42 is converted and arrives as the text 42.
    Variant number(42);
    EXPECT_EQ(designer->Write(u"Caption", &number), S_OK);
    EXPECT_EQ(designer->caption(), u"42");
    // An interface cannot become a text: the conversion's failure is answered and nothing is written.
    Variant object(static_cast<IUnknown*>(static_cast<IDesigner*>(designer.Get())));
    EXPECT_TRUE(FAILED(designer->Write(u"Caption", &object)));
    // Still the text of the first write: the conversion comes before the setter, so its failure
    // cannot leave a half-changed caption.
    EXPECT_EQ(designer->caption(), u"42");
}

TEST(PropertyBag, BooleansAreReadInTheCallersType) {
    Flagged owner;
    // The type already in the variant chooses the type of the answer. This one arrives as a text,
    // so the flag comes back as the word True.
    Variant asText(u"");
    ASSERT_EQ(node::read_Property(owner, kFlagged, u"shown", &asText), S_OK);
    // Must hold before bstrVal is read, since the variant's values share their storage and the
    // type tells which one is valid.
    ASSERT_EQ(asText.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(asText.bstrVal), u"True");

    // A variant without a type of its own receives the entry's type, VT_BOOL.
    Variant own;
    ASSERT_EQ(node::read_Property(owner, kFlagged, u"Shown", &own), S_OK);
    EXPECT_EQ(own.vt, VT_BOOL);
    // VARIANT_TRUE is -1, so a comparison with 1 would fail here.
    EXPECT_EQ(own.boolVal, VARIANT_TRUE);

    // An integer again: 0 is converted to a false flag before put_Shown is called.
    Variant off(0);
    ASSERT_EQ(node::write_Property(owner, kFlagged, u"Shown", &off), S_OK);
    EXPECT_FALSE(owner.shown);
}

TEST(PropertyBag, CountsTheNamedEntries) {
    // Starts at 9, so the 0 below shows that the count is written even for a table without named
    // rows.
    ULONG count = 9;
    EXPECT_EQ(node::count_Properties(kEmpty, &count), S_OK);
    EXPECT_EQ(count, 0u);
    auto designer = com::make_object<node::CPictureDesigner>();
    EXPECT_EQ(designer->CountProperties(&count), S_OK);
    EXPECT_EQ(count, 2u);
    // The overloads that work by index are answered with E_NOTIMPL before their null pointers
    // matter; only access by name is supported.
    EXPECT_EQ(designer->Read(0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(designer->Write(0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(designer->GetPropertyInfo(0, 1, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(designer->LoadObject(u"Caption", 0, nullptr, nullptr), E_NOTIMPL);
}

TEST(PropertyBag, TheBooleanResultHelperLeavesFailuresAlone) {
    Variant value(5);
    // With a failing code the value keeps its type, VT_I4 from the 5 above, and the code is passed
    // through. Only success turns it into a Boolean.
    EXPECT_EQ(node::set_BoolResult(&value, true, E_FAIL), E_FAIL);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(node::set_BoolResult(&value, false, S_OK), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_FALSE);
}

}  // namespace
